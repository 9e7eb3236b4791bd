#include "controls/keyboard_grab.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace kovrel::controls {

namespace {

// Qt sends the release to the X server when its event loop next runs; a guard released on the
// way out of a handler (or while unwinding) must let go at once, before anything else happens.
void SendPendingRequests() {
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t* connection = x11->connection()) {
            xcb_flush(connection);
        }
    }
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
