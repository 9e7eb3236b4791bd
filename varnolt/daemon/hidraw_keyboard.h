#pragma once
// A keyboard behind an open hidraw node. Output reports are written to the node as they stand
// (report id first); every read of the node is one input report, cut to kMaxReportBytes. The
// node is non-blocking and watched by the event loop: a report that cannot be written at once
// waits for the node to take it. A node that hangs up or fails a read or write is detached: the
// sink hears OnDetached once, later, from the event loop, and the keyboard takes no more
// reports.
//
// The keyboard owns whatever descriptor it is given, so tests hand it one end of a socket pair
// with the virtual keyboard on the other.

#include "varnolt/daemon/event_loop.h"
#include "varnolt/daemon/keyboard.h"
#include "varnolt/protocol/unix_socket.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kovrel::varnolt {

class HidrawKeyboard : public Keyboard {
public:
    // `onDetached` runs after the sink heard OnDetached. The keyboard may still be on the call
    // stack then: its owner destroys it later (from a timer), never inside the callback.
    HidrawKeyboard(EventLoop& loop, KeyboardSink& sink, UniqueFd node, std::string name,
                   std::function<void(HidrawKeyboard&)> onDetached = {});
    ~HidrawKeyboard() override;
    HidrawKeyboard(const HidrawKeyboard&) = delete;
    HidrawKeyboard& operator=(const HidrawKeyboard&) = delete;

    // Watches the node and announces the keyboard to the sink.
    void Start();
    // Stops serving the node now (the device went away): OnDetached, then the owner's callback.
    void Detach();
    bool Attached() const { return attached_; }

    std::string Name() const override { return name_; }
    void SendReport(std::span<const std::uint8_t> report) override;

private:
    void OnIo(short revents);
    void ReadReports();
    void WritePending();
    void UpdateInterest();
    // Detaches from a timer, so no sink call is made from inside SendReport.
    void FailLater();

    EventLoop& loop_;
    KeyboardSink& sink_;
    UniqueFd node_;
    std::string name_;
    std::function<void(HidrawKeyboard&)> onDetached_;
    bool attached_ = false;
    std::deque<std::vector<std::uint8_t>> outgoing_;
    // Bytes of the front report already written (a stream node may take part of one).
    std::size_t frontWritten_ = 0;
    EventLoop::TimerId failTimer_ = 0;
};

} // namespace kovrel::varnolt
