#pragma once
// KeyboardGrab: the keyboard belongs to one widget while the guard holds it, so that Alt+Tab, the
// Super keys and the desktop's shortcuts reach that widget (the macro recording) instead of the
// desktop. The editor holds one only while recording.
//
//     m_grab = std::make_unique<controls::KeyboardGrab>(this);  // Record
//     connect(m_grab.get(), &controls::KeyboardGrab::lost, this, &Editor::StopRecording);
//     ...
//     m_grab.reset();                                            // Stop
//
// It lets go on every way out:
// - destruction of the guard, including unwinding from an exception;
// - Release();
// - the widget's window losing the focus (another window activated, the application
//   deactivated), the widget or its window hidden (closing hides), the widget destroyed: then it
//   sends `lost` once.
// A released guard stays released; take a new one to grab again.
//
// Two levels of grab: within the application (every key event goes to the widget, whichever
// control has the focus), and in the window system, which is what keeps the desktop from seeing
// the keys. X11 grants the latter (an active keyboard grab: another client's grab fails while it
// is held, and the desktop's own key bindings, media keys included, are not triggered). Wayland
// and the offscreen platform do not: there IsSystemWide() is false, the keys the compositor
// keeps for itself (Alt+Tab, Super, media keys) never reach the application, and the recording
// gets what the window is given.
//
// On X11 the guard also turns on detectable auto-repeat for the application while it holds the
// keyboard: a held key then repeats as presses only, never as a release and a press (which Qt
// cannot always pair, so a recording would see the key go up and down again). See
// KeyEventTranslator for how presses of a key already down become repeats.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kovrel::controls {

class KeyboardGrab : public QObject {
    Q_OBJECT
public:
    // Grabs the keyboard for `widget` at once; nothing is held when the widget is null or not
    // shown (a hidden window cannot hold the keyboard).
    explicit KeyboardGrab(QWidget* widget);
    ~KeyboardGrab() override;
    KeyboardGrab(const KeyboardGrab&) = delete;
    KeyboardGrab& operator=(const KeyboardGrab&) = delete;

    // Every key event of the application goes to the widget.
    bool IsHeld() const { return m_held; }
    // The window system gave the keyboard to the widget's window.
    bool IsSystemWide() const { return m_held && m_systemWide; }

    // Lets go (no `lost`); nothing happens when already released.
    void Release();

signals:
    // The grab ended without Release(): focus loss, the window hidden, the widget gone.
    void lost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Lose();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    bool m_held = false;
    bool m_systemWide = false;
    int m_detectableAutoRepeatBefore = -1; // X11: the setting to restore; -1 none
};

} // namespace kovrel::controls
