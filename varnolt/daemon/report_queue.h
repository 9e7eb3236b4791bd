#pragma once
// The output reports waiting for one keyboard. A keyboard works on one command at a time, so
// one command is outstanding and the rest wait in arrival order. The outstanding slot is freed
// by the keyboard's reply to it (a keyboard event does not free it), after kSlotHold without
// one, and at once for reports the keyboard never answers (the boot-mode report, bank writes).
// A client has at most one report of each kind waiting: a newer one replaces it in place.
//
// A reply goes only to the client whose report it answers. The slot is held longer than a
// client waits for its reply, so a slow reply the client can still use reaches it. A command
// whose slot ran out is kept as abandoned: its reply may still come, after the next command is
// out. The keyboard answers in order, so a reply answers the first abandoned or outstanding
// command it can answer (same command code and, once the keyboard is seen to echo them, the
// same length and address); abandoned ones before that lost their replies. A reply to an
// abandoned command is dropped.

#include "varnolt/daemon/event_loop.h"
#include "varnolt/daemon/keyboard.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace kovrel::varnolt {

using ClientId = std::uint64_t;

// Longer than the client's 1000 ms reply wait: a reply that comes within that wait always goes
// to its own client. A client's retry after a lost reply waits at most the difference.
inline constexpr std::chrono::milliseconds kSlotHold{1100};
// Abandoned commands remembered at most; the oldest is forgotten first.
inline constexpr std::size_t kMaxAbandoned = 8;

// Byte 0 0x04, bytes 3 and 4 0xEE: the report that restarts the keyboard into its updater.
bool IsBootModeReport(std::span<const std::uint8_t> report);

class ReportQueue {
public:
    enum class Kind { Command, BankWrite };

    struct Status {
        std::size_t queued = 0;
        bool outstanding = false;
        std::uint64_t sent = 0;
        std::uint64_t timedOut = 0;
        std::uint64_t lateDropped = 0; // replies to abandoned commands
    };

    ReportQueue(EventLoop& loop, Keyboard& keyboard,
                std::chrono::milliseconds slotHold = kSlotHold);
    ~ReportQueue();
    ReportQueue(const ReportQueue&) = delete;
    ReportQueue& operator=(const ReportQueue&) = delete;

    void Submit(ClientId client, Kind kind, std::vector<std::uint8_t> report);

    // The keyboard replied: names the client the reply belongs to, if any (none for a stray or
    // late reply, or when that client has gone), and frees the slot when it answers the
    // outstanding command.
    std::optional<ClientId> TakeReply(std::span<const std::uint8_t> reply);

    // The client went away: its waiting reports are dropped; a reply to its outstanding report
    // is discarded when it comes.
    void ForgetClient(ClientId client);

    Status GetStatus() const;

private:
    struct Pending {
        ClientId client;
        Kind kind;
        std::vector<std::uint8_t> report;
    };
    // A command handed to the keyboard whose reply has not come.
    struct Sent {
        std::optional<ClientId> owner;
        std::vector<std::uint8_t> report;
    };

    void Pump();
    void FreeSlot();
    void Abandon();
    bool Answers(std::span<const std::uint8_t> reply, const Sent& sent) const;
    void LearnEcho(std::span<const std::uint8_t> reply);

    EventLoop& loop_;
    Keyboard& keyboard_;
    std::chrono::milliseconds slotHold_;
    std::deque<Pending> waiting_;
    std::optional<Sent> outstanding_;
    std::deque<Sent> abandoned_; // oldest first
    // Whether this keyboard's replies echo the length and address of their command; until a
    // reply shows it, replies are told apart by their command code alone.
    bool echoes_ = false;
    EventLoop::TimerId timer_ = 0;
    std::uint64_t sent_ = 0;
    std::uint64_t timedOut_ = 0;
    std::uint64_t lateDropped_ = 0;
};

} // namespace kovrel::varnolt
