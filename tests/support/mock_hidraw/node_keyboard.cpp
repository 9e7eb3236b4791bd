/*
 * Serves a device node's test end from a thread started in the constructor. Serve polls the fd and
 * a stop pipe and appends what it reads to a stream buffer. Consume cuts complete reports off that
 * buffer and hands them to the virtual keyboard. Replies and queued event reports go back through
 * Write, which sizes each to 64 bytes under writeMutex_, so reports from the serving thread and
 * from RaiseEvent callers never interleave. The destructor writes to the pipe to stop the thread,
 * then joins it.
 */
#include "node_keyboard.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kovrel::testing {
namespace {

constexpr std::size_t kReportBytes = 64;
constexpr std::size_t kBankBytes = 2;
constexpr std::uint8_t kBankId = 0x05;

} // namespace

NodeKeyboard::NodeKeyboard(int fd, firmware::VirtualKeyboard& keyboard)
    : fd_(fd), keyboard_(keyboard) {
    // On failure both ends are -1; poll ignores a negative fd, and the destructor then skips its
    // stop write.
    if (::pipe2(stop_, O_CLOEXEC) != 0) {
        stop_[0] = stop_[1] = -1;
    }
    // Started last, once fd_, keyboard_ and the pipe are set, since Serve uses all three.
    thread_ = std::thread([this] { Serve(); });
}

NodeKeyboard::~NodeKeyboard() {
    if (stop_[1] >= 0) {
        [[maybe_unused]] auto n = ::write(stop_[1], "x", 1);
    }
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
}

// Runs on the caller's thread; Write's mutex keeps its reports whole beside the serving thread's.
// Returns false, sending nothing, when the keyboard refuses the event.
bool NodeKeyboard::RaiseEvent(std::uint16_t code) {
    if (!keyboard_.RaiseEvent(code)) {
        return false;
    }
    SendEvents();
    return true;
}

void NodeKeyboard::Serve() {
    std::vector<std::uint8_t> stream;
    std::uint8_t buffer[512];
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        // A signal restarts the wait; any other poll error ends the thread.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // A stop request is checked before any pending input.
        if (fds[1].revents != 0) {
            return;
        }
        if (fds[0].revents & (POLLNVAL | POLLERR)) {
            return;
        }
        if (fds[0].revents & POLLIN) {
            // Bytes may arrive split or merged. They accumulate in stream, and Consume keeps any
            // incomplete tail for the next read.
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                stream.insert(stream.end(), buffer, buffer + n);
                Consume(stream);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
        }
        // The other end is closed: wait for the stop request without spinning.
        if (fds[0].revents & POLLHUP) {
            pollfd stop{stop_[0], POLLIN, 0};
            ::poll(&stop, 1, -1);
            return;
        }
    }
}

// The first byte of each report decides its length: 0x05 takes 2 bytes, any other id 64. For
// example, 70 buffered bytes starting with 0x04 give one report and keep 6 bytes.
void NodeKeyboard::Consume(std::vector<std::uint8_t>& stream) {
    std::size_t used = 0;
    while (used < stream.size()) {
        const std::size_t size = stream[used] == kBankId ? kBankBytes : kReportBytes;
        if (stream.size() - used < size) {
            break;
        }
        const std::span<const std::uint8_t> report(stream.data() + used, size);
        used += size;
        ++taken_;
        // The delay is read once per report and applied before handling and before each reply.
        const auto delay = delay_.load();
        if (delay.count() > 0) {
            std::this_thread::sleep_for(delay);
        }
        if (report[0] == kBankId) {
            keyboard_.HandleBankWrite(report);
        } else {
            for (auto& reply : keyboard_.HandleReport(report)) {
                if (delay.count() > 0) {
                    std::this_thread::sleep_for(delay);
                }
                Write(std::move(reply));
            }
        }
        // Event reports the keyboard queued while handling go out after that report's replies.
        SendEvents();
    }
    stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(used));
}

void NodeKeyboard::SendEvents() {
    for (auto& report : keyboard_.TakeEventReports()) {
        Write(std::move(report));
    }
}

// Each report is padded with zeros or cut to 64 bytes. A write that returns 0, or fails other than
// by EINTR, drops the rest of the report.
void NodeKeyboard::Write(std::vector<std::uint8_t> report) {
    report.resize(kReportBytes);
    std::lock_guard lock(writeMutex_);
    std::size_t done = 0;
    while (done < report.size()) {
        const ssize_t n = ::write(fd_, report.data() + done, report.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace kovrel::testing
