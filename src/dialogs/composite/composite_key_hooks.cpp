/*
 * Filters the whole application's events so that key presses and releases aimed at one window and
 * its controls reach a handler first. Install registers the filter and stores the window, handler
 * and fault handler. eventFilter calls the handler once per key event, and remembers the event and
 * its receiver so that the same event bubbling up to a parent gets the same answer. Remove
 * unregisters the filter and forgets all three.
 */
#include "dialogs/composite/composite_key_hooks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtDebug>

#include <exception>

namespace kovrel::dialogs::composite {

CompositeKeyHooks::~CompositeKeyHooks() {
    Remove();
}

void CompositeKeyHooks::Install(QWidget* window, Handler handler, FaultHandler fault) {
    // The filter is registered only while no handler is held, so replacing the handler keeps a
    // single registration.
    if (!handler_) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    window_ = window;
    handler_ = std::move(handler);
    fault_ = std::move(fault);
    lastEvent_ = nullptr;
}

void CompositeKeyHooks::Remove() {
    // The application object may already be gone at destruction, and then there is no filter list
    // left to leave.
    if (handler_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    handler_ = nullptr;
    fault_ = nullptr;
    lastEvent_ = nullptr;
}

bool CompositeKeyHooks::IsSameEventBubbling(const QObject* watched, const QEvent* event) const {
    if (event != lastEvent_ || !lastReceiver_) {
        return false;
    }
    // A key event the receiver ignores goes on to its parents, so the same event reaching an
    // ancestor of the last receiver is one bubbling up. For example, a press ignored by a line
    // edit is then seen at its group box.
    for (const QObject* up = lastReceiver_->parent(); up; up = up->parent()) {
        if (up == watched) {
            return true;
        }
    }
    return false;
}

bool CompositeKeyHooks::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only widgets whose top-level window is the hooked one count; window_ turns null once that
    // window is destroyed, which stops all filtering.
    if (!handler_ || !watched->isWidgetType() || !window_ ||
        static_cast<QWidget*>(watched)->window() != window_) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Accepted: the key goes on as a key press, to the handler, instead of to a shortcut.
        event->accept();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    if (IsSameEventBubbling(watched, event)) {
        lastReceiver_ = watched;
        return lastSwallowed_;
    }
    lastEvent_ = event;
    lastReceiver_ = watched;
    lastSwallowed_ = false;
    try {
        lastSwallowed_ = handler_(static_cast<QKeyEvent&>(*event));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Kovrel: key handling failed: %1")
                                    .arg(QString::fromLocal8Bit(error.what()));
        // Taken before Remove, which clears fault_.
        FaultHandler fault = std::move(fault_);
        Remove();
        if (fault) {
            fault();
        }
        return true;
    }
    return lastSwallowed_;
}

} // namespace kovrel::dialogs::composite
