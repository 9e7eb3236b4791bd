#pragma once
// From a Qt key event to what the Windows keyboard hooks deliver (see model/key_event_router.h
// for the rules and model/evdev_keys.h for the key codes). The editor keeps one
// KeyEventTranslator and calls it from its key-event handling, press and release alike; take the
// events in event() rather than keyPressEvent(), or Tab moves the focus instead of being recorded:
//
//     bool DlgComposite::event(QEvent* e) {
//         if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
//             auto& key = static_cast<QKeyEvent&>(*e);
//             if (recording && m_keys.Record(key, m_macroEditor, NowMs()))
//                 return true;
//             if (singleKeyPage && m_keys.Route(key, CaptureMode::SingleKey, m_keyCapture))
//                 return true;
//         }
//         return QDialog::event(e);
//     }
//
// Both return true when the event was swallowed by its hook (the caller accepts it and does not
// pass it on), false when it passes on (media keys, keys without a key id, the press of a
// synthetic-press key, an event the hook ignored). Call Reset() when recording starts and when
// the window loses the focus: a key released elsewhere must not count as held.
//
// Where the key comes from: the native scan code, which on Linux is the kernel's key code + 8
// with X11 (xcb) and Wayland alike, so the key is the same whatever the user's keyboard layout.
// The Num Lock state comes from what the numeric pad produced (a digit or point, or a
// navigation key), Alt and Ctrl from the event's modifiers.
//
// A native scan code of 0 (synthetic events: QTest, input methods, events a program sends
// without a key) carries no key: the event is taken the way Windows takes an event injected with
// a virtual key and no scan code. The virtual key then comes from the Qt key where it names a key
// (letters, digits, function, editing, navigation, modifier and numeric-pad keys, the US
// punctuation); the scan code is 0 and KeyFromHookEvent resolves the key from the virtual key
// alone. That key follows the layout, as with Windows. Other Qt keys give no key (passed on).
//
// A key held down: a press of a key that is already down is a repeat (previous-state bit), and
// the releases that X11 sends between repeats (marked auto-repeat by Qt) are dropped, as Windows
// sends none. While a KeyboardGrab holds the keyboard, the X server sends no such releases at all
// (detectable auto-repeat), so a repeat can never look like a release and a new press.

#include "model/evdev_keys.h"
#include "model/key_event_router.h"

#include <QKeyEvent>

#include <cstdint>
#include <optional>

namespace kovrel {
class MacroEditor;
}

namespace kovrel::controls {

struct TranslatedKeyEvent {
    WindowsKey key;
    KeyTransition transition = KeyTransition::Press;
};

// The kernel's key code of an event (native scan code - 8), or 0 when it has none.
std::uint32_t EvdevCodeOf(const QKeyEvent& event);
// The keyboard state Windows would use for the key: Num Lock, Alt, Ctrl.
KeyboardState KeyboardStateOf(const QKeyEvent& event);
// The virtual-key code a Qt key stands for (keypad keys with Qt::KeypadModifier), or 0.
std::uint32_t VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The Windows key and what it did; nothing for events Windows would not deliver (the releases
// of auto-repeat) and for events that are not key presses or releases. The key may be 0.
std::optional<TranslatedKeyEvent> TranslateKeyEvent(const QKeyEvent& event);

// The editor's entry points (see above), with the keys it has seen go down.
class KeyEventTranslator {
public:
    // The event as the hooks see it, a press of a key already down made a repeat.
    std::optional<TranslatedKeyEvent> Translate(const QKeyEvent& event);
    // Hands the event to the hook of its path in `mode`; true when swallowed.
    bool Route(const QKeyEvent& event, CaptureMode mode, HookEventSink& hooks);
    // Recording: the macro editing model is the sink, at the time `nowMs`.
    bool Record(const QKeyEvent& event, MacroEditor& editor, std::uint64_t nowMs);
    // Forgets which keys are down.
    void Reset() { m_held.Clear(); }

private:
    HeldKeys m_held;
};

} // namespace kovrel::controls
