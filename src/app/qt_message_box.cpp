/*
 * Shows an OK box or a Yes/No question on this object's thread and returns the answer. Show runs
 * RunBox at once on that thread, and from any other thread it goes through calls_, which queues
 * the work into this object's event loop. RunBox keeps each running box in open_ so that Close can
 * reject it. Every path that is closed or unanswered returns the DefaultOf fallback.
 */
#include "app/qt_message_box.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace kovrel::app {

using platform::MessageAnswer;
using platform::MessageButtons;

namespace {

// The answer used when no button is taken: Ok for an OK box. For a question it is No only when No
// was asked for and Yes otherwise, so YesNo with Ok as the default gives Yes.
MessageAnswer DefaultOf(MessageButtons buttons, MessageAnswer defaultAnswer) {
    if (buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    return defaultAnswer == MessageAnswer::No ? MessageAnswer::No : MessageAnswer::Yes;
}

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtMessageBox::QtMessageBox(QObject* parent)
    : QObject(parent), calls_([this](std::function<void()> work) {
          QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
      }) {}

QtMessageBox::~QtMessageBox() {
    Close();
}

void QtMessageBox::SetOwner(QWidget* owner) {
    owner_ = owner;
}

void QtMessageBox::Close() {
    calls_.Close();
    // QPointer entries turn null when their box is gone, so only boxes still alive are rejected;
    // each rejected exec then returns inside RunBox.
    for (const QPointer<QMessageBox>& box : open_) {
        if (box != nullptr) {
            box->reject();
        }
    }
}

MessageAnswer QtMessageBox::Show(const std::u16string& text, const std::u16string& caption,
                                 MessageButtons buttons, MessageAnswer defaultAnswer) {
    const MessageAnswer fallback = DefaultOf(buttons, defaultAnswer);
    if (calls_.Closed()) {
        return fallback;
    }
    if (QThread::currentThread() == thread()) {
        return RunBox(text, caption, buttons, defaultAnswer);
    }
    // When calls_ yields no answer, the caller gets the fallback.
    return calls_
        .Call([this, text, caption, buttons, defaultAnswer] {
            return RunBox(text, caption, buttons, defaultAnswer);
        })
        .value_or(fallback);
}

MessageAnswer QtMessageBox::RunBox(const std::u16string& text, const std::u16string& caption,
                                   MessageButtons buttons, MessageAnswer defaultAnswer) {
    const MessageAnswer fallback = DefaultOf(buttons, defaultAnswer);
    if (calls_.Closed()) {
        return fallback;
    }
    QMessageBox box(owner_);
    box.setWindowTitle(caption.empty() ? QGuiApplication::applicationDisplayName()
                                       : ToQString(caption));
    box.setText(ToQString(text));
    if (buttons == MessageButtons::YesNo) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(fallback == MessageAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    open_.emplace_back(&box);
    emit boxShown(&box);
    // exec spins a local event loop, so queued calls can open further boxes meanwhile; this is why
    // open_ can hold several.
    const int clicked = box.exec();
    // Removes this box and any entries whose box is already gone.
    std::erase_if(
        open_, [&](const QPointer<QMessageBox>& open) { return open == nullptr || open == &box; });
    if (calls_.Closed()) {
        return fallback; // closed at shutdown, not answered
    }
    if (buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    if (clicked == QMessageBox::Yes) {
        return MessageAnswer::Yes;
    }
    if (clicked == QMessageBox::No) {
        return MessageAnswer::No;
    }
    return fallback; // closed from outside
}

} // namespace kovrel::app
