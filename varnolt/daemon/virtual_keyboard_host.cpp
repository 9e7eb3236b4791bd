#include "varnolt/daemon/virtual_keyboard_host.h"

#include <iostream>

namespace kovrel::varnolt {

VirtualKeyboardHost::VirtualKeyboardHost(EventLoop& loop, KeyboardSink& sink,
                                         std::unique_ptr<StateStore> store)
    : loop_(loop), sink_(sink), store_(std::move(store)) {
    if (store_) {
        if (auto bytes = store_->Load()) {
            if (!keyboard_.Deserialize(*bytes)) {
                std::cerr << "Varnolt: " << store_->File().string()
                          << " is damaged; the virtual keyboard starts from factory memory\n";
            }
        }
    }
    // A keyboard that comes back powers up: boot mode and open configurations do not survive.
    // It was plugged in from the start, so Plug() would see no change and do nothing.
    keyboard_.Restart();
    savedRevision_ = keyboard_.MemoryRevision();
    // The keyboard calls back on our own thread from inside its calls; only note what happened
    // and act once the call has returned.
    keyboard_.SetNotifier([this](firmware::VirtualKeyboard::Notice notice) {
        if (notice == firmware::VirtualKeyboard::Notice::EventQueued) {
            eventsQueued_ = true;
        } else {
            plugChanged_ = true;
        }
    });
}

VirtualKeyboardHost::~VirtualKeyboardHost() {
    keyboard_.SetNotifier({});
    for (auto id : inFlight_) {
        loop_.CancelTimer(id);
    }
}

void VirtualKeyboardHost::Start() {
    SyncAttached();
}

void VirtualKeyboardHost::SaveNow() {
    Save(platform::Durability::Synced);
}

void VirtualKeyboardHost::SaveChanges() {
    if (keyboard_.MemoryRevision() != savedRevision_) {
        Save(platform::Durability::ProcessCrashSafe);
    }
}

void VirtualKeyboardHost::Save(platform::Durability durability) {
    if (!store_) {
        return;
    }
    // The revision first: a change made after it is read is saved the next time.
    const std::uint64_t revision = keyboard_.MemoryRevision();
    if (store_->Save(keyboard_.Serialize(), durability)) {
        savedRevision_ = revision;
    } else {
        std::cerr << "Varnolt: cannot save the virtual keyboard to " << store_->File().string()
                  << "\n";
    }
}

void VirtualKeyboardHost::SendReport(std::span<const std::uint8_t> report) {
    std::vector<std::uint8_t> bytes(report.begin(), report.end());
    // The report travels to the keyboard, is handled there, and each answer travels back. The
    // answers leave when the report arrived, not when its timer happened to fire, so a late
    // timer is not paid for twice.
    const auto arrival = EventLoop::Clock::now() + Delay();
    auto id = std::make_shared<EventLoop::TimerId>(0);
    *id = loop_.AddTimerAt(arrival, [this, id, arrival, bytes = std::move(bytes)] {
        std::erase(inFlight_, *id);
        if (!bytes.empty() && bytes[0] == firmware::kBankReportId) {
            keyboard_.HandleBankWrite(bytes);
        } else {
            for (auto& reply : keyboard_.HandleReport(bytes)) {
                Deliver(std::move(reply), arrival);
            }
        }
        // The answers are on their way, but their timers run only after this callback: by
        // then the change they acknowledge is in the file.
        AfterKeyboardCall();
    });
    inFlight_.push_back(*id);
}

void VirtualKeyboardHost::Deliver(std::vector<std::uint8_t> report,
                                  EventLoop::Clock::time_point departure) {
    auto id = std::make_shared<EventLoop::TimerId>(0);
    *id = loop_.AddTimerAt(departure + Delay(), [this, id, report = std::move(report)] {
        std::erase(inFlight_, *id);
        // A keyboard that went away in the meantime delivers nothing.
        if (attached_) {
            sink_.OnInput(*this, report);
        }
    });
    inFlight_.push_back(*id);
}

void VirtualKeyboardHost::AfterKeyboardCall() {
    SaveChanges();
    if (eventsQueued_) {
        eventsQueued_ = false;
        for (auto& report : keyboard_.TakeEventReports()) {
            Deliver(std::move(report), EventLoop::Clock::now());
        }
    }
    if (plugChanged_) {
        plugChanged_ = false;
        // Behind the replies already on their way, so a keyboard unplugged right after
        // answering still delivers that answer.
        auto id = std::make_shared<EventLoop::TimerId>(0);
        *id = loop_.AddTimer(Delay(), [this, id] {
            std::erase(inFlight_, *id);
            SyncAttached();
        });
        inFlight_.push_back(*id);
    }
}

void VirtualKeyboardHost::SyncAttached() {
    const bool plugged = keyboard_.IsPlugged();
    if (plugged == attached_) {
        return;
    }
    attached_ = plugged;
    if (plugged) {
        sink_.OnAttached(*this);
    } else {
        sink_.OnDetached(*this);
    }
}

void VirtualKeyboardHost::Plug() {
    keyboard_.Plug();
    plugChanged_ = false;
    SyncAttached();
    AfterKeyboardCall();
}

void VirtualKeyboardHost::Unplug() {
    keyboard_.Unplug();
    plugChanged_ = false;
    SyncAttached();
    AfterKeyboardCall();
}

bool VirtualKeyboardHost::RaiseEvent(std::uint16_t code) {
    const bool raised = keyboard_.RaiseEvent(code);
    AfterKeyboardCall();
    return raised;
}

void VirtualKeyboardHost::SetDelay(std::chrono::microseconds delay) {
    keyboard_.SetRoundTripDelay(delay);
}

} // namespace kovrel::varnolt
