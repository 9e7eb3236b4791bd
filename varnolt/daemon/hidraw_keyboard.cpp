/*
 * Serves one hidraw node through the event loop: input reports read from it go to the sink, and
 * output reports queue in outgoing_ and drain as the node takes them. OnIo hands poll events to
 * ReadReports and WritePending, and WritePending turns POLLOUT interest on only while reports
 * wait. Every way the device can end leads to Detach, which drops the node and the queue, then
 * tells the sink and the owner. Write failures reach Detach through a zero-delay timer set by
 * FailLater.
 */
#include "varnolt/daemon/hidraw_keyboard.h"

#include "varnolt/protocol/messages.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace kovrel::varnolt {
namespace {

// Reads per wake-up, so a chattering keyboard cannot starve the clients.
constexpr int kMaxReadsPerWake = 32;
// Reports waiting for a node that does not take them; past this the keyboard is taken as hung.
constexpr std::size_t kMaxOutgoing = 64;

} // namespace

// Nothing is watched until Start.
HidrawKeyboard::HidrawKeyboard(EventLoop& loop, KeyboardSink& sink, UniqueFd node, std::string name,
                               std::function<void(HidrawKeyboard&)> onDetached)
    : loop_(loop), sink_(sink), node_(std::move(node)), name_(std::move(name)),
      onDetached_(std::move(onDetached)) {}

// Detach resets the node, so only a keyboard that never detached still has a watch to remove here.
HidrawKeyboard::~HidrawKeyboard() {
    if (failTimer_ != 0) {
        loop_.CancelTimer(failTimer_);
    }
    if (node_.Valid()) {
        loop_.Unwatch(node_.Get());
    }
}

void HidrawKeyboard::Start() {
    // Also a no-op after Detach, since the node was reset there.
    if (attached_ || !node_.Valid()) {
        return;
    }
    attached_ = true;
    loop_.Watch(node_.Get(), POLLIN, [this](short revents) { OnIo(revents); });
    sink_.OnAttached(*this);
}

void HidrawKeyboard::Detach() {
    if (!attached_) {
        return;
    }
    // Cleared first, so any call reached from the sink or owner callbacks below returns at once.
    attached_ = false;
    if (failTimer_ != 0) {
        loop_.CancelTimer(failTimer_);
        failTimer_ = 0;
    }
    // Unwatched while the fd number is still known; Reset closes it afterwards.
    loop_.Unwatch(node_.Get());
    node_.Reset();
    outgoing_.clear();
    sink_.OnDetached(*this);
    // Called last, because the owner may move this keyboard away to be destroyed.
    if (onDetached_) {
        onDetached_(*this);
    }
}

void HidrawKeyboard::SendReport(std::span<const std::uint8_t> report) {
    if (!attached_ || report.empty()) {
        return;
    }
    // With 64 reports already waiting, the next one fails the keyboard instead of growing the
    // queue.
    if (outgoing_.size() >= kMaxOutgoing) {
        FailLater();
        return;
    }
    outgoing_.emplace_back(report.begin(), report.end());
    WritePending();
}

void HidrawKeyboard::OnIo(short revents) {
    if (!attached_) {
        return;
    }
    if (revents & POLLIN) {
        ReadReports();
    }
    // A read that hit end of file or an error has already detached.
    if (!attached_) {
        return;
    }
    if (revents & POLLOUT) {
        WritePending();
    }
    // A hang-up after the last input: the reports read above were delivered first.
    if (attached_ && (revents & (POLLHUP | POLLERR | POLLNVAL)) && !(revents & POLLIN)) {
        Detach();
    }
}

void HidrawKeyboard::ReadReports() {
    std::array<std::uint8_t, kMaxReportBytes> buffer{};
    // Data left after 32 reads keeps the node readable, so the next poll pass carries on reading.
    for (int i = 0; i < kMaxReadsPerWake && attached_; ++i) {
        const ssize_t n = ::read(node_.Get(), buffer.data(), buffer.size());
        if (n > 0) {
            sink_.OnInput(*this, std::span(buffer.data(), static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        // End of file or an error (EIO, ENODEV): the device is gone.
        Detach();
        return;
    }
}

void HidrawKeyboard::WritePending() {
    // Once a failure is pending, nothing more is written.
    while (attached_ && !outgoing_.empty() && failTimer_ == 0) {
        const auto& front = outgoing_.front();
        const ssize_t n =
            ::write(node_.Get(), front.data() + frontWritten_, front.size() - frontWritten_);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            break;
        }
        // A zero-byte write or any other error counts as a failed node.
        if (n <= 0) {
            FailLater();
            break;
        }
        // For a 9-byte report taken 4 bytes at a time, frontWritten_ goes 4, 8, then 9 and the
        // report is popped; each write resumes at that offset.
        frontWritten_ += static_cast<std::size_t>(n);
        if (frontWritten_ == front.size()) {
            outgoing_.pop_front();
            frontWritten_ = 0;
        }
    }
    UpdateInterest();
}

void HidrawKeyboard::UpdateInterest() {
    if (attached_) {
        // POLLOUT only while reports wait; otherwise a writable node would wake the loop on every
        // pass.
        loop_.SetEvents(node_.Get(), outgoing_.empty() ? POLLIN : POLLIN | POLLOUT);
    }
}

void HidrawKeyboard::FailLater() {
    // One pending timer is enough; further failures before it fires add nothing.
    if (failTimer_ != 0) {
        return;
    }
    failTimer_ = loop_.AddTimer(std::chrono::milliseconds(0), [this] {
        failTimer_ = 0;
        Detach();
    });
}

} // namespace kovrel::varnolt
