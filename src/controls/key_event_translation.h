#pragma once
// From a Qt key event to what the Windows keyboard hooks deliver (see model/key_event_router.h
// for the rules and model/evdev_keys.h for the key codes). The editor calls one of the two entry
// points from its key-event handlers, press and release alike:
//
//     void DlgComposite::keyPressEvent(QKeyEvent* event) {   // and keyReleaseEvent
//         if (recording)
//             handled = controls::RecordKeyEvent(*event, m_macroEditor, NowMs());
//         else if (singleKeyPage)
//             handled = controls::RouteKeyEvent(*event, CaptureMode::SingleKey, m_keyCapture);
//         ...
//     }
//
// Both return true when the event was swallowed by its hook (the caller accepts it and does not
// pass it on), false when it passes on (media keys, keys without a key id, the press of a
// synthetic-press key, an event the hook ignored).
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
// A key held down: Qt marks the repeats as auto-repeat; the presses become repeats (previous
// state bit), and the releases X11 sends between them are dropped, as Windows sends none.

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

// The two entry points of the editor (see above).
bool RouteKeyEvent(const QKeyEvent& event, CaptureMode mode, HookEventSink& hooks);
bool RecordKeyEvent(const QKeyEvent& event, MacroEditor& editor, std::uint64_t nowMs);

} // namespace kovrel::controls
