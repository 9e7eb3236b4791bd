/*
 * Serves local clients of the daemon over a listening socket. It accepts same-user peers, decodes
 * their frames, and sends reports and bank writes to the ReportQueue of the first attached
 * keyboard, while control requests are answered directly. Keyboard input with report id 0x04 goes
 * back to the client whose command it answers, and input with id 0x06 is broadcast to every
 * client. A client is never erased while a caller may still hold a reference to it: Drop marks it
 * in dropped_ and unwatches it, and a zero-delay timer runs Sweep later to erase it. Keyboard
 * arrivals and departures come in through OnAttached and OnDetached, and each change is broadcast
 * as a fresh keyboard list.
 */
#include "varnolt/daemon/server.h"

#include "varnolt/daemon/virtual_controls.h"
#include "varnolt/daemon/virtual_keyboard_host.h"

#include <algorithm>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace kovrel::varnolt {

// The lambda captures this, so the destructor must unwatch the listener before the Server goes
// away.
Server::Server(EventLoop& loop, UniqueFd listener) : loop_(loop), listener_(std::move(listener)) {
    loop_.Watch(listener_.Get(), POLLIN, [this](short) { Accept(); });
}

Server::~Server() {
    loop_.Unwatch(listener_.Get());
    for (auto& [id, client] : clients_) {
        loop_.Unwatch(client->Fd());
    }
    // A nonzero sweepTimer_ means a sweep is pending; its callback captures this, so it must not
    // outlive the Server.
    if (sweepTimer_ != 0) {
        loop_.CancelTimer(sweepTimer_);
    }
}

void Server::Accept() {
    // Takes every waiting connection in one wake-up and stops at the first accept4 failure.
    for (;;) {
        // A nonblocking client socket keeps reads and writes from stalling the loop, and CLOEXEC
        // keeps the fd out of child processes.
        UniqueFd fd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd.Valid()) {
            return;
        }
        // The socket's mode already keeps other users out; the peer check holds even if the
        // socket file's mode were changed.
        if (!PeerIsSameUser(fd.Get())) {
            continue;
        }
        // Ids only increase, so a callback that is still queued for a dropped id never reaches a
        // newer client.
        const ClientId id = nextClient_++;
        auto client = std::make_unique<ClientConnection>(id, std::move(fd));
        // The reference is taken before the unique_ptr moves into the map; the object itself does
        // not move.
        auto& ref = *client;
        clients_.emplace(id, std::move(client));
        loop_.Watch(ref.Fd(), POLLIN, [this, id](short revents) { OnClientIo(id, revents); });
        // A new client learns the keyboard list at once instead of waiting for the next change.
        // Send may drop it again if the frame cannot be queued.
        Send(ref, WelcomeMessage{CurrentList()});
    }
}

void Server::OnClientIo(ClientId id, short revents) {
    auto it = clients_.find(id);
    // A dropped client stays in clients_ until Sweep runs, so its handler can still be called in
    // the meantime.
    if (it == clients_.end() || dropped_.contains(id)) {
        return;
    }
    auto& client = *it->second;
    if (revents & POLLOUT) {
        if (!client.Flush()) {
            Drop(client);
            return;
        }
        // Once the output queue drains, POLLOUT is removed so poll stops waking for writability.
        UpdateWriteInterest(client);
    }
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        const bool open = client.ReadAvailable();
        // Frames that arrived before a hang-up are still served.
        Message message;
        for (;;) {
            // Handle, or a Send inside it, may have just dropped this client; it must be checked
            // before the next frame.
            if (dropped_.contains(id)) {
                return;
            }
            const auto next = client.NextMessage(message);
            if (next == ClientConnection::Next::NeedMore) {
                break;
            }
            if (next == ClientConnection::Next::Malformed) {
                // malformed_ only grows; StatusText reports it.
                ++malformed_;
                Drop(client);
                return;
            }
            Handle(client, message);
        }
        // The peer is dropped only after every complete frame it sent has been handled.
        if (!open) {
            Drop(client);
        }
    }
}

void Server::Handle(ClientConnection& client, const Message& message) {
    if (const auto* report = std::get_if<ReportMessage>(&message)) {
        // With no keyboard attached, the report is discarded and the client gets nothing back.
        if (!keyboards_.empty()) {
            // The client id travels with the command so that OnInput can route the keyboard's
            // answer back to this client.
            keyboards_.front().queue->Submit(
                client.Id(), ReportQueue::Kind::Command,
                std::vector<std::uint8_t>(report->bytes.begin(), report->bytes.end()));
        }
    } else if (const auto* bank = std::get_if<BankWriteMessage>(&message)) {
        if (!keyboards_.empty() && !bank->bytes.empty()) {
            keyboards_.front().queue->Submit(client.Id(), ReportQueue::Kind::BankWrite,
                                             bank->bytes);
        }
    } else if (const auto* control = std::get_if<ControlRequest>(&message)) {
        HandleControl(client, *control);
    } else {
        // Messages only the daemon sends have no business arriving here.
        ++malformed_;
        Drop(client);
    }
}

void Server::HandleControl(ClientConnection& client, const ControlRequest& request) {
    switch (request.op) {
    case ControlOp::Status:
        // Echoing request.seq lets the client match the result to its request.
        Send(client, ControlResultMessage{request.seq, kControlOk, StatusText()});
        return;
    case ControlOp::Shutdown:
        Send(client, ControlResultMessage{request.seq, kControlOk, {}});
        // The acknowledgment is queued before the loop is asked to stop.
        loop_.Stop();
        return;
    default:
        Send(client, HandleVirtualControl(virtual_, request));
        return;
    }
}

std::string Server::StatusText() const {
    std::ostringstream out;
    out << "pid=" << ::getpid() << "\n";
    out << "keyboards=" << keyboards_.size() << "\n";
    out << "clients=" << ClientCount() << "\n";
    out << "malformed=" << malformed_ << "\n";
    if (!keyboards_.empty()) {
        const auto s = keyboards_.front().queue->GetStatus();
        out << "queued=" << s.queued << "\n";
        out << "outstanding=" << (s.outstanding ? 1 : 0) << "\n";
        out << "sent=" << s.sent << "\n";
        out << "timed_out=" << s.timedOut << "\n";
        out << "late_dropped=" << s.lateDropped << "\n";
    } else {
        // Without a keyboard, only queued and outstanding appear, both as 0; the other queue
        // counters are left out.
        out << "queued=0\noutstanding=0\n";
    }
    out << "virtual="
        << (!virtual_                ? "off"
            : virtual_->IsAttached() ? "plugged"
                                     : "unplugged")
        << "\n";
    return out.str();
}

void Server::OnInput(Keyboard& keyboard, std::span<const std::uint8_t> report) {
    // The first byte is the report id, so an empty report cannot be routed.
    if (report.empty()) {
        return;
    }
    if (report[0] == 0x04) {
        auto* queue = QueueOf(keyboard);
        if (!queue) {
            return;
        }
        // TakeReply gives no owner when the report answers no command it is tracking; the report
        // is then discarded.
        const auto owner = queue->TakeReply(report);
        if (!owner) {
            return;
        }
        auto it = clients_.find(*owner);
        // The reply is discarded if its owner has disconnected since sending the command.
        if (it != clients_.end() && !dropped_.contains(*owner)) {
            Send(*it->second, ReplyMessage{{report.begin(), report.end()}});
        }
    } else if (report[0] == 0x06) {
        // Longer reports are cut to their first kMaxReportBytes bytes before broadcasting.
        const auto n = std::min(report.size(), kMaxReportBytes);
        Broadcast(EventMessage{{report.begin(), report.begin() + static_cast<std::ptrdiff_t>(n)}});
    }
}

void Server::OnAttached(Keyboard& keyboard) {
    // A keyboard announced twice keeps its single queue, and no list is broadcast.
    if (QueueOf(keyboard)) {
        return;
    }
    keyboards_.push_back(Attached{&keyboard, std::make_unique<ReportQueue>(loop_, keyboard)});
    Broadcast(KeyboardsChangedMessage{CurrentList()});
}

void Server::OnDetached(Keyboard& keyboard) {
    const auto before = keyboards_.size();
    // Erasing destroys that keyboard's queue. Clients hear about it only if something was actually
    // removed.
    std::erase_if(keyboards_, [&](const Attached& a) { return a.keyboard == &keyboard; });
    if (keyboards_.size() != before) {
        Broadcast(KeyboardsChangedMessage{CurrentList()});
    }
}

void Server::Send(ClientConnection& client, const Message& message) {
    const auto frame = EncodeFrame(message);
    // If the connection refuses the frame, the client is dropped rather than kept waiting.
    if (!client.Queue(frame)) {
        Drop(client);
        return;
    }
    UpdateWriteInterest(client);
}

void Server::Broadcast(const Message& message) {
    const auto frame = EncodeFrame(message);
    // Drop does not erase from clients_, so this iteration stays valid while clients are dropped.
    for (auto& [id, client] : clients_) {
        if (dropped_.contains(id)) {
            continue;
        }
        if (!client->Queue(frame)) {
            Drop(*client);
            continue;
        }
        UpdateWriteInterest(*client);
    }
}

void Server::UpdateWriteInterest(ClientConnection& client) {
    loop_.SetEvents(client.Fd(), client.WantsWrite() ? POLLIN | POLLOUT : POLLIN);
}

void Server::Drop(ClientConnection& client) {
    const ClientId id = client.Id();
    // insert fails for an id that is already dropped, which makes repeated drops harmless.
    if (!dropped_.insert(id).second) {
        return;
    }
    loop_.Unwatch(client.Fd());
    for (auto& attached : keyboards_) {
        // Each keyboard's queue is told that this id is gone.
        attached.queue->ForgetClient(id);
    }
    // One zero-delay timer serves any number of drops, and the erasing happens from the loop
    // rather than inside this call.
    if (sweepTimer_ == 0) {
        sweepTimer_ = loop_.AddTimer(std::chrono::milliseconds(0), [this] {
            // Cleared before sweeping so that the next Drop schedules a new timer.
            sweepTimer_ = 0;
            Sweep();
        });
    }
}

void Server::Sweep() {
    for (auto id : dropped_) {
        clients_.erase(id);
    }
    dropped_.clear();
}

KeyboardList Server::CurrentList() const {
    KeyboardList list;
    list.daemonPid = static_cast<std::uint32_t>(::getpid());
    for (const auto& attached : keyboards_) {
        list.names.push_back(attached.keyboard->Name());
    }
    return list;
}

// Compares by address, because that is how OnAttached and OnDetached identify a keyboard.
ReportQueue* Server::QueueOf(Keyboard& keyboard) {
    for (auto& attached : keyboards_) {
        if (attached.keyboard == &keyboard) {
            return attached.queue.get();
        }
    }
    return nullptr;
}

} // namespace kovrel::varnolt
