#pragma once
// The virtual keyboard as one of the daemon's keyboards. Reports reach it and its answers come
// back after the simulated transfer time per report each way, on timers of the event loop, so a
// slow virtual keyboard never holds up other clients.
//
// Like a keyboard's flash, its memories outlive the daemon: every change is in the state file
// before the reply that acknowledges it can leave, so a write the keyboard acknowledged survives
// even a kill -9 of the daemon. Those saves are not fsync'd (an fsync per command would cost far
// more than the command); the one when the daemon stops is.

#include "varnolt/daemon/event_loop.h"
#include "varnolt/daemon/keyboard.h"
#include "varnolt/daemon/state_store.h"

#include "firmware/virtual_keyboard.h"

#include <chrono>
#include <memory>

namespace kovrel::varnolt {

class VirtualKeyboardHost : public Keyboard {
public:
    // Loads the saved memories (a fresh keyboard when there are none or they are damaged) and
    // powers the keyboard up, which leaves boot mode and closes any open configuration: a
    // keyboard whose host restarts starts again too.
    VirtualKeyboardHost(EventLoop& loop, KeyboardSink& sink, std::unique_ptr<StateStore> store);
    ~VirtualKeyboardHost() override;

    // Announces the keyboard to the sink when it is plugged in.
    void Start();
    // Writes the memories now, fsync'd, if they differ from the file.
    void SaveNow();

    std::string Name() const override { return "Virtual keyboard"; }
    void SendReport(std::span<const std::uint8_t> report) override;

    // Test controls. False when the keyboard cannot do it (e.g. an event while unplugged).
    void Plug();
    void Unplug();
    bool RaiseEvent(std::uint16_t code);
    void SetDelay(std::chrono::microseconds delay);
    bool IsAttached() const { return attached_; }
    firmware::VirtualKeyboard& Device() { return keyboard_; }

private:
    // Runs after every call into the keyboard: sends queued event reports and follows plug
    // changes, both after the transfer time, so they keep their order behind earlier replies.
    void AfterKeyboardCall();
    // Sends an input report on its way back, leaving the keyboard at `departure`.
    void Deliver(std::vector<std::uint8_t> report, EventLoop::Clock::time_point departure);
    void SyncAttached();
    // Writes the memories (not fsync'd) if they changed since the last save.
    void SaveChanges();
    void Save(platform::Durability durability);
    std::chrono::microseconds Delay() const { return keyboard_.RoundTripDelay(); }

    EventLoop& loop_;
    KeyboardSink& sink_;
    std::unique_ptr<StateStore> store_;
    firmware::VirtualKeyboard keyboard_;
    bool attached_ = false;
    bool eventsQueued_ = false;
    bool plugChanged_ = false;
    std::uint64_t savedRevision_ = 0;
    // Timers of reports in flight; cancelled when the host goes, so none fires into it.
    std::vector<EventLoop::TimerId> inFlight_;
};

} // namespace kovrel::varnolt
