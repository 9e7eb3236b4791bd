#include "varnolt/daemon/report_queue.h"

#include <algorithm>

namespace kovrel::varnolt {
namespace {

// Bytes of a command report and of its reply.
constexpr std::size_t kCodeOffset = 3;
constexpr std::size_t kEchoEnd = 7; // code, length and the two address bytes

} // namespace

bool IsBootModeReport(std::span<const std::uint8_t> report) {
    return report.size() >= 5 && report[0] == 0x04 && report[3] == 0xEE && report[4] == 0xEE;
}

ReportQueue::ReportQueue(EventLoop& loop, Keyboard& keyboard, std::chrono::milliseconds slotHold)
    : loop_(loop), keyboard_(keyboard), slotHold_(slotHold) {}

ReportQueue::~ReportQueue() {
    if (timer_ != 0) {
        loop_.CancelTimer(timer_);
    }
}

void ReportQueue::Submit(ClientId client, Kind kind, std::vector<std::uint8_t> report) {
    auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Pending& p) {
        return p.client == client && p.kind == kind;
    });
    if (same != waiting_.end()) {
        same->report = std::move(report);
    } else {
        waiting_.push_back(Pending{client, kind, std::move(report)});
    }
    Pump();
}

bool ReportQueue::Answers(std::span<const std::uint8_t> reply, const Sent& sent) const {
    if (reply.size() < kEchoEnd || sent.report.size() < kEchoEnd) {
        return false;
    }
    const std::size_t end = echoes_ ? kEchoEnd : kCodeOffset + 1;
    return std::equal(reply.begin() + kCodeOffset, reply.begin() + end,
                      sent.report.begin() + kCodeOffset);
}

void ReportQueue::LearnEcho(std::span<const std::uint8_t> reply) {
    if (reply.size() < kEchoEnd) {
        return;
    }
    const auto echoed = [&](const Sent& sent) {
        return sent.report.size() >= kEchoEnd &&
               std::equal(reply.begin() + kCodeOffset, reply.begin() + kEchoEnd,
                          sent.report.begin() + kCodeOffset);
    };
    if (abandoned_.empty()) {
        // The reply can only be the outstanding command's: whether it repeats that command's
        // length and address settles it.
        if (outstanding_ && reply[kCodeOffset] == outstanding_->report[kCodeOffset]) {
            echoes_ = echoed(*outstanding_);
        }
        return;
    }
    // Among several candidates, a reply that repeats a non-zero length or address of one of
    // them shows the echo; zeros could repeat by chance.
    const auto nonZeroEcho = [&] {
        return std::any_of(reply.begin() + kCodeOffset + 1, reply.begin() + kEchoEnd,
                           [](std::uint8_t b) { return b != 0; });
    };
    if (!echoes_ && nonZeroEcho() &&
        (std::any_of(abandoned_.begin(), abandoned_.end(), echoed) ||
         (outstanding_ && echoed(*outstanding_)))) {
        echoes_ = true;
    }
}

std::optional<ClientId> ReportQueue::TakeReply(std::span<const std::uint8_t> reply) {
    LearnEcho(reply);
    const auto late = std::find_if(abandoned_.begin(), abandoned_.end(),
                                   [&](const Sent& sent) { return Answers(reply, sent); });
    if (late != abandoned_.end()) {
        Sent answered = std::move(*late);
        abandoned_.erase(abandoned_.begin(), late + 1); // those before it lost their replies
        if (outstanding_ && outstanding_->owner && answered.owner == outstanding_->owner &&
            answered.report == outstanding_->report) {
            // The client sent that command again after its wait: the reply answers the copy
            // just as well. The copy's own reply may still come; it is abandoned in turn.
            const auto owner = outstanding_->owner;
            Abandon();
            abandoned_.back().owner.reset();
            Pump();
            return owner;
        }
        ++lateDropped_;
        return std::nullopt;
    }
    abandoned_.clear(); // none of them answered before this reply: their replies are lost
    if (!outstanding_) {
        return std::nullopt;
    }
    const auto owner = outstanding_->owner;
    FreeSlot();
    Pump();
    return owner;
}

void ReportQueue::ForgetClient(ClientId client) {
    std::erase_if(waiting_, [&](const Pending& p) { return p.client == client; });
    if (outstanding_ && outstanding_->owner == client) {
        outstanding_->owner.reset();
    }
    for (Sent& sent : abandoned_) {
        if (sent.owner == client) {
            sent.owner.reset();
        }
    }
}

ReportQueue::Status ReportQueue::GetStatus() const {
    return Status{waiting_.size(), outstanding_.has_value(), sent_, timedOut_, lateDropped_};
}

void ReportQueue::FreeSlot() {
    outstanding_.reset();
    if (timer_ != 0) {
        loop_.CancelTimer(timer_);
        timer_ = 0;
    }
}

void ReportQueue::Abandon() {
    abandoned_.push_back(std::move(*outstanding_));
    if (abandoned_.size() > kMaxAbandoned) {
        abandoned_.pop_front();
    }
    FreeSlot();
}

void ReportQueue::Pump() {
    while (!outstanding_ && !waiting_.empty()) {
        Pending next = std::move(waiting_.front());
        waiting_.pop_front();
        ++sent_;
        if (next.kind == Kind::BankWrite || IsBootModeReport(next.report)) {
            keyboard_.SendReport(next.report);
            continue;
        }
        outstanding_ = Sent{next.client, next.report};
        timer_ = loop_.AddTimer(slotHold_, [this] {
            timer_ = 0;
            ++timedOut_;
            Abandon();
            Pump();
        });
        keyboard_.SendReport(next.report);
    }
}

} // namespace kovrel::varnolt
