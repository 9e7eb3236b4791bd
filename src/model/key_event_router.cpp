/*
 * Converts a key's Windows view and its transition into the event one of the two keyboard hooks
 * would deliver, then hands it to a sink. HeldKeys tracks which physical keys are down, so a
 * second press without a release is reported as a repeat. MacroRecordingHooks forwards both hook
 * paths to the macro editor, passing its stored time.
 */
#include "model/key_event_router.h"

#include "model/macro_editor.h"
#include "model/media_keys.h"

#include <algorithm>

namespace kovrel {

namespace {

constexpr std::uint32_t kRepeatCountOne = 1;
constexpr int kScanCodeShift = 16;
constexpr std::uint32_t kExtendedBit = 1u << 24;
constexpr std::uint32_t kPreviousStateBit = 1u << 30;
constexpr std::uint32_t kReleaseBit = 1u << 31;

constexpr std::uint8_t kVkLeftWindows = 0x5B;
constexpr std::uint8_t kVkRightWindows = 0x5C;
constexpr std::uint8_t kVkApplication = 0x5D;

// Both Windows keys always take the low-level path; the Application key does so only while a
// single key is captured.
bool TakesLowLevelPath(std::uint8_t virtualKey, CaptureMode mode) {
    if (virtualKey == kVkLeftWindows || virtualKey == kVkRightWindows) {
        return true;
    }
    return mode == CaptureMode::SingleKey && virtualKey == kVkApplication;
}

} // namespace

std::uint32_t ThreadHookFlags(const WindowsKey& key, KeyTransition transition) {
    // Repeat count 1 sits in the low bits, the scan code in bits 16 to 23, and the extended flag
    // at bit 24. Example: releasing extended key 0x148 gives 0xC1480001.
    std::uint32_t flags = kRepeatCountOne;
    flags |= static_cast<std::uint32_t>(key.scanCode) << kScanCodeShift;
    if (key.extended) {
        flags |= kExtendedBit;
    }
    // Repeat and release both set the previous-state bit; only a release also sets bit 31.
    if (transition != KeyTransition::Press) {
        flags |= kPreviousStateBit;
    }
    if (transition == KeyTransition::Release) {
        flags |= kReleaseBit;
    }
    return flags;
}

HookEvent RouteKeyEvent(const WindowsKey& key, KeyTransition transition, CaptureMode mode) {
    HookEvent event;
    // Keys without an id, and media keys, return the default event, which produces no hook call.
    if (key.key == kNoKey || IsMediaKey(key.key)) {
        return event;
    }
    // Keys that NeedsSyntheticPress produce no event on press or repeat; only their release is
    // routed.
    if (NeedsSyntheticPress(key.key) && transition != KeyTransition::Release) {
        return event;
    }
    if (TakesLowLevelPath(key.lowLevelVirtualKey, mode)) {
        event.path = HookEvent::Path::LowLevel;
        event.virtualKey = key.lowLevelVirtualKey;
        // A repeat counts as the key being down.
        event.keyDown = transition != KeyTransition::Release;
        return event;
    }
    event.path = HookEvent::Path::Thread;
    event.virtualKey = key.virtualKey;
    event.flags = ThreadHookFlags(key, transition);
    return event;
}

// A press of a key already held becomes Repeat, a repeat of an unknown key records it as down, and
// a release removes it. Example: pressing A twice gives Press, then Repeat.
KeyTransition HeldKeys::Classify(std::uint32_t physicalKey, KeyTransition reported) {
    const auto found = std::find(down_.begin(), down_.end(), physicalKey);
    switch (reported) {
    case KeyTransition::Release:
        if (found != down_.end()) {
            down_.erase(found);
        }
        return KeyTransition::Release;
    case KeyTransition::Repeat:
        if (found == down_.end()) {
            down_.push_back(physicalKey);
        }
        return KeyTransition::Repeat;
    case KeyTransition::Press:
        if (found != down_.end()) {
            return KeyTransition::Repeat;
        }
        down_.push_back(physicalKey);
        return KeyTransition::Press;
    }
    // Reached only for a value outside the three transitions, which is returned unchanged.
    return reported;
}

bool HeldKeys::IsDown(std::uint32_t physicalKey) const {
    return std::find(down_.begin(), down_.end(), physicalKey) != down_.end();
}

bool DeliverHookEvent(const HookEvent& event, HookEventSink& sink) {
    switch (event.path) {
    case HookEvent::Path::Thread:
        return sink.OnThreadHookEvent(event.virtualKey, event.flags);
    case HookEvent::Path::LowLevel:
        return sink.OnLowLevelHookEvent(event.virtualKey, event.keyDown);
    case HookEvent::Path::None:
        break;
    }
    // An event on the None path is not swallowed.
    return false;
}

bool MacroRecordingHooks::OnThreadHookEvent(std::uint32_t virtualKey, std::uint32_t flags) {
    // now_ is passed as the event's time to the macro editor.
    return editor_.OnKeyEvent(virtualKey, flags, now_);
}

bool MacroRecordingHooks::OnLowLevelHookEvent(std::uint32_t virtualKey, bool keyDown) {
    return editor_.OnLowLevelKeyEvent(virtualKey, keyDown, now_);
}

} // namespace kovrel
