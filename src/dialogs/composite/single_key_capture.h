#pragma once
// The single-key page's capture: while the page is shown, every key event goes here first, as the
// two keyboard hooks of the editor's thread deliver it (thread hook: virtual key and flags word;
// low-level hook: the Windows and Application keys by virtual key, on press and on release).
//
// Thread hook: a key without a key id, and a media key, pass on (the media key does what it does
// on the desktop). Releases and repeats are swallowed without effect, except for Print Screen,
// whose press never reaches the hook and which is taken on any event. Any other key becomes the
// captured key and is swallowed.
// Low-level hook: the virtual keys 0x5B, 0x5C and 0x5D are the keys 0x15B, 0x15C and 0x15D
// (Win, Right Win, App), taken as above and swallowed; everything else passes on.

#include "model/key_event_router.h"
#include "model/key_table.h"

#include <cstdint>
#include <functional>

namespace kovrel::dialogs::composite {

class SingleKeyCapture final : public HookEventSink {
public:
    using Captured = std::function<void(KeyId key)>;

    explicit SingleKeyCapture(Captured captured) : captured_(std::move(captured)) {}

    // True when the event is swallowed.
    bool OnThreadHookEvent(std::uint32_t virtualKey, std::uint32_t flags) override;
    bool OnLowLevelHookEvent(std::uint32_t virtualKey, bool keyDown) override;

private:
    Captured captured_;
};

} // namespace kovrel::dialogs::composite
