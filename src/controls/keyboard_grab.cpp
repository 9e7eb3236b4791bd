#include "controls/keyboard_grab.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>
// The XKB header names a field "explicit"; keep the C++ keyword out of its way.
#define explicit xcb_explicit_field
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

namespace kovrel::controls {

namespace {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Qt sends the release to the X server when its event loop next runs; a guard released on the
// way out of a handler (or while unwinding) must let go at once, before anything else happens.
void SendPendingRequests() {
    if (xcb_connection_t* connection = X11Connection()) {
        xcb_flush(connection);
    }
}

// Changes the X server's detectable auto-repeat for this client (with it a held key repeats as
// presses only, without the releases that a recording could take for real ones). Returns the
// setting before the change, or -1 when the server does not support it.
int SetDetectableAutoRepeat(bool on) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) {
        return -1;
    }
    constexpr std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    const auto ask = [connection](std::uint32_t change, std::uint32_t value) {
        return std::unique_ptr<xcb_xkb_per_client_flags_reply_t, Free>(
            xcb_xkb_per_client_flags_reply(connection,
                                           xcb_xkb_per_client_flags(connection,
                                                                    XCB_XKB_ID_USE_CORE_KBD, change,
                                                                    value, 0, 0, 0),
                                           nullptr));
    };
    const auto before = ask(0, 0);
    if (!before || !(before->supported & flag)) {
        return -1;
    }
    ask(flag, on ? flag : 0);
    return (before->value & flag) != 0 ? 1 : 0;
}

} // namespace

KeyboardGrab::KeyboardGrab(QWidget* widget) : m_widget(widget) {
    if (!widget || !widget->isVisible()) {
        return;
    }
    m_window = widget->window();
    widget->grabKeyboard();
    m_held = QWidget::keyboardGrabber() == widget;
    if (!m_held) {
        return;
    }
    // QWidget::grabKeyboard does not say whether the window system agreed; asking again does
    // (an owner asking twice is granted again).
    if (QWindow* handle = m_window->windowHandle()) {
        m_systemWide = handle->setKeyboardGrabEnabled(true);
    }
    if (m_systemWide) {
        m_detectableAutoRepeatBefore = SetDetectableAutoRepeat(true);
    }
    m_window->installEventFilter(this);
    if (widget != m_window) {
        widget->installEventFilter(this);
    }
    connect(widget, &QObject::destroyed, this, &KeyboardGrab::Lose);
}

KeyboardGrab::~KeyboardGrab() {
    Release();
}

void KeyboardGrab::Release() {
    if (!m_held) {
        return;
    }
    m_held = false;
    if (m_window) {
        m_window->removeEventFilter(this);
    }
    if (m_widget) {
        m_widget->removeEventFilter(this);
        disconnect(m_widget, nullptr, this, nullptr);
        if (QWidget::keyboardGrabber() == m_widget) {
            m_widget->releaseKeyboard();
        }
    }
    if (m_detectableAutoRepeatBefore == 0) {
        SetDetectableAutoRepeat(false);
    }
    m_detectableAutoRepeatBefore = -1;
    SendPendingRequests();
}

void KeyboardGrab::Lose() {
    if (!m_held) {
        return;
    }
    Release();
    emit lost();
}

bool KeyboardGrab::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        if (watched == m_window || watched == m_widget) {
            Lose();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kovrel::controls
