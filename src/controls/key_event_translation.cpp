/*
 * Turns Qt key events into key codes and press, repeat or release transitions for the hook
 * routing. A native scan code is preferred and read as an evdev code together with the keyboard
 * state. Without one, the Qt key goes through a virtual-key table. KeyEventTranslator adds a
 * per-physical-key classification through m_held and routes the result to a hook sink, such as the
 * macro recorder.
 */
#include "controls/key_event_translation.h"

#include "model/macro_editor.h"

namespace kovrel::controls {

namespace {

// X11 and Wayland number keys from 8 up: the kernel's code + 8.
constexpr quint32 kNativeCodeOffset = 8;

// Used to decide Num Lock: only these keys on the pad count as typed with Num Lock on.
bool IsKeypadDigitOrPoint(int qtKey) {
    return (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || qtKey == Qt::Key_Period ||
           qtKey == Qt::Key_Comma;
}

std::uint32_t KeypadVirtualKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Pad digits map to 0x60 onward; for example, the pad's 7 gives 0x67.
        return 0x60 + (qtKey - Qt::Key_0);
    }
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 0x6A;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 0x6E;
    case Qt::Key_Slash:
        return 0x6F;
    case Qt::Key_Clear:
        return 0x0C; // the pad's 5 with Num Lock off
    default:
        return 0; // the pad's navigation keys are the ordinary ones below
    }
}

} // namespace

std::uint32_t EvdevCodeOf(const QKeyEvent& event) {
    const quint32 native = event.nativeScanCode();
    // Codes of 8 or less, including a missing scan code of 0, give 0, which callers read as no
    // code; a native 38 gives 30.
    return native > kNativeCodeOffset ? native - kNativeCodeOffset : 0;
}

KeyboardState KeyboardStateOf(const QKeyEvent& event) {
    KeyboardState state;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // A pad key that gives no digit or point is read with Num Lock off.
    state.numLock = !(modifiers & Qt::KeypadModifier) || IsKeypadDigitOrPoint(event.key());
    // Qt::Key_SysReq counts as Alt held even without the Alt modifier.
    state.alt = (modifiers & Qt::AltModifier) || event.key() == Qt::Key_SysReq;
    state.control = (modifiers & Qt::ControlModifier) != 0;
    return state;
}

std::uint32_t VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier) {
        // A pad key without an entry in the pad table falls through to the ordinary mappings
        // below.
        if (const std::uint32_t pad = KeypadVirtualKey(qtKey)) {
            return pad;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        // Example: Qt::Key_C gives 0x41 + 2 = 0x43.
        return 0x41 + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return 0x30 + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // F1 gives 0x70 and F24 gives 0x87.
        return 0x70 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_Print:
    case Qt::Key_SysReq:
        return 0x2C;
    case Qt::Key_Clear:
        return 0x0C;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return 0x12;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return 0x5B;
    case Qt::Key_Super_R:
        return 0x5C;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_ScrollLock:
        return 0x91;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Semicolon:
        return 0xBA;
    case Qt::Key_Equal:
        return 0xBB;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Minus:
        return 0xBD;
    case Qt::Key_Period:
        return 0xBE;
    case Qt::Key_Slash:
        return 0xBF;
    case Qt::Key_QuoteLeft:
        return 0xC0;
    case Qt::Key_BracketLeft:
        return 0xDB;
    case Qt::Key_Backslash:
        return 0xDC;
    case Qt::Key_BracketRight:
        return 0xDD;
    case Qt::Key_Apostrophe:
        return 0xDE;
    default:
        // Any other key gives 0.
        return 0;
    }
}

std::optional<TranslatedKeyEvent> TranslateKeyEvent(const QKeyEvent& event) {
    const bool release = event.type() == QEvent::KeyRelease;
    // Only presses and releases are translated; other event types give no result.
    if (!release && event.type() != QEvent::KeyPress) {
        return std::nullopt;
    }
    // Auto-repeat releases are dropped, so a held key yields a press, repeats and a single
    // release.
    if (release && event.isAutoRepeat()) {
        return std::nullopt;
    }
    TranslatedKeyEvent translated;
    translated.transition = release                ? KeyTransition::Release
                            : event.isAutoRepeat() ? KeyTransition::Repeat
                                                   : KeyTransition::Press;
    // A usable scan code wins; otherwise the Qt key and modifiers are mapped through
    // VirtualKeyOfQtKey.
    if (const std::uint32_t code = EvdevCodeOf(event)) {
        translated.key = WindowsKeyOfEvdev(code, KeyboardStateOf(event));
    } else {
        translated.key = WindowsKeyOfVirtualKey(VirtualKeyOfQtKey(event.key(), event.modifiers()));
    }
    return translated;
}

std::optional<TranslatedKeyEvent> KeyEventTranslator::Translate(const QKeyEvent& event) {
    std::optional<TranslatedKeyEvent> translated = TranslateKeyEvent(event);
    // The physical identity is the scan code, or the Qt key with the top bit set so that it stays
    // apart from scan codes below that bit. m_held's classification then replaces the transition.
    if (translated) {
        // Without a scan code, the Qt key stands for the physical key.
        const quint32 physical = event.nativeScanCode() != 0
                                     ? event.nativeScanCode()
                                     : 0x80000000u | static_cast<quint32>(event.key());
        translated->transition = m_held.Classify(physical, translated->transition);
    }
    return translated;
}

bool KeyEventTranslator::Route(const QKeyEvent& event, CaptureMode mode, HookEventSink& hooks) {
    const std::optional<TranslatedKeyEvent> translated = Translate(event);
    // No result means the event was not translated, and Route reports false; otherwise the outcome
    // of DeliverHookEvent is returned.
    if (!translated) {
        return false;
    }
    return DeliverHookEvent(RouteKeyEvent(translated->key, translated->transition, mode), hooks);
}

bool KeyEventTranslator::Record(const QKeyEvent& event, MacroEditor& editor, std::uint64_t nowMs) {
    // The recording hooks are built per event with the given time, and the event is routed in
    // macro-recording mode.
    MacroRecordingHooks hooks(editor, nowMs);
    return Route(event, CaptureMode::MacroRecording, hooks);
}

} // namespace kovrel::controls
