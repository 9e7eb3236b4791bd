#pragma once
// Recording and single-key capture were written against the two Windows keyboard hooks: a
// thread hook that gets (virtual key, flags word) and a low-level hook that gets (virtual key,
// down or up). Here key events come from the editor window instead (with the keyboard grabbed
// while recording); this router turns one of them into what those hooks would have been given,
// so that the macro editing model and the single-key capture keep their rules unchanged:
//
// - the press of the four synthetic-press keys (Print Screen, Sys Req, KL, KR) is not delivered
//   (Windows keeps it), only their release; recording then adds the press itself;
// - a key held down repeats as presses with the previous-state bit (bit 30) set; releases carry
//   bits 30 and 31;
// - while recording, the Windows keys take the low-level path and the Application key the
//   thread path; in single-key capture the Windows and Application keys take the low-level path,
//   on press and on release;
// - media keys are never delivered: they are neither captured nor recorded;
// - keys without a key id are not delivered.
//
// How the editor uses it (one line per mode, from its key-event handler; see
// controls/key_event_translation.h for the Qt side):
//
//     // recording: the macro editing model is the sink
//     return m_keys.Record(*event, macroEditor, NowMs());  // a controls::KeyEventTranslator
//     // single-key capture: the capture page implements HookEventSink
//     return m_keys.Route(*event, CaptureMode::SingleKey, capturePage);
//
// No Qt here: the core gets a WindowsKey (model/evdev_keys.h) and what the key did.

#include "model/evdev_keys.h"

#include <cstdint>
#include <vector>

namespace kovrel {

class MacroEditor;

enum class KeyTransition { Press, Repeat, Release };
enum class CaptureMode { MacroRecording, SingleKey };

// The flags word of a thread-hook event as Windows fills it: bits 0-15 repeat count (1), 16-23
// scan code, 24 extended key, 30 previous state (set for repeats and releases), 31 release.
std::uint32_t ThreadHookFlags(const WindowsKey& key, KeyTransition transition);

struct HookEvent {
    enum class Path { None, Thread, LowLevel };
    Path path = Path::None;
    std::uint32_t virtualKey = 0;
    std::uint32_t flags = 0; // thread path: the flags word
    bool keyDown = false;    // low-level path: a press or a repeat
};

// Which hook gets a key event in a capture mode, and what it gets.
HookEvent RouteKeyEvent(const WindowsKey& key, KeyTransition transition, CaptureMode mode);

// Which keys are down, so that a press of a key that is already down is a repeat (what Windows
// marks with the previous-state bit), whatever the window system says about auto-repeat: X11
// with detectable auto-repeat sends repeats as plain presses, and without it a repeat can come as
// a release and a press that the toolkit failed to pair. Keys are told apart by any number that
// stands for the physical key (the native scan code). Forget them (Clear) when the window may
// have missed releases: recording starts, the window lost the focus.
class HeldKeys {
public:
    KeyTransition Classify(std::uint32_t physicalKey, KeyTransition reported);
    void Clear() { down_.clear(); }
    bool IsDown(std::uint32_t physicalKey) const;

private:
    std::vector<std::uint32_t> down_;
};

// The receiver of hook events: the macro editing model while recording (MacroRecordingHooks),
// the single-key capture on its page. Each call returns true when the event is swallowed (it must
// not reach any other control), false when it passes on.
class HookEventSink {
public:
    virtual ~HookEventSink() = default;
    virtual bool OnThreadHookEvent(std::uint32_t virtualKey, std::uint32_t flags) = 0;
    virtual bool OnLowLevelHookEvent(std::uint32_t virtualKey, bool keyDown) = 0;
};

// Hands a routed event to its hook; false for Path::None (the event passes on).
bool DeliverHookEvent(const HookEvent& event, HookEventSink& sink);

// The macro editing model as the hooks of a recording, for events at one moment.
class MacroRecordingHooks : public HookEventSink {
public:
    MacroRecordingHooks(MacroEditor& editor, std::uint64_t nowMs) : editor_(editor), now_(nowMs) {}
    bool OnThreadHookEvent(std::uint32_t virtualKey, std::uint32_t flags) override;
    bool OnLowLevelHookEvent(std::uint32_t virtualKey, bool keyDown) override;

private:
    MacroEditor& editor_;
    std::uint64_t now_;
};

} // namespace kovrel
