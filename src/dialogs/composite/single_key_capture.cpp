/*
 * Implements the single-key page's two hook handlers, turning each accepted event into one call of
 * the capture callback and reporting whether it is swallowed.
 */
#include "dialogs/composite/single_key_capture.h"

#include "model/media_keys.h"
#include "model/virtual_keys.h"

namespace kovrel::dialogs::composite {
namespace {

constexpr std::uint32_t kPreviousStateBit = 1u << 30;
constexpr std::uint32_t kReleaseBit = 1u << 31;
constexpr KeyId kPrintScreen = 0x137;

} // namespace

bool SingleKeyCapture::OnThreadHookEvent(std::uint32_t virtualKey, std::uint32_t flags) {
    const KeyId key = KeyFromHookEvent(virtualKey, flags);
    if (key == kNoKey || IsMediaKey(key)) {
        return false;
    }
    // Bit 31 marks a release and bit 30 a key already down, so either bit means this is not a
    // fresh press.
    const bool releaseOrRepeat = (flags & (kReleaseBit | kPreviousStateBit)) != 0;
    if (releaseOrRepeat && key != kPrintScreen) {
        return true;
    }
    captured_(key);
    return true;
}

bool SingleKeyCapture::OnLowLevelHookEvent(std::uint32_t virtualKey, bool) {
    if (virtualKey != 0x5B && virtualKey != 0x5C && virtualKey != 0x5D) {
        return false;
    }
    // Adding 0x100 gives the extended key id, for example 0x5B becomes 0x15B.
    captured_(static_cast<KeyId>(0x100 + virtualKey));
    return true;
}

} // namespace kovrel::dialogs::composite
