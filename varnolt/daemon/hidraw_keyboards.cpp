/*
 * Turns udev announcements into HidrawKeyboard objects. Added matches a hidraw node against the
 * keyboard lists, opens it and keeps the keyboard by syspath, while Removed detaches it. A
 * detaching keyboard calls back here, and the callback moves it from keyboards_ to detached_. The
 * callback also arms one zero-delay timer that destroys the detached keyboards, since the
 * keyboard's own call may still be on the stack. reported_ limits the open-failure message to one
 * per syspath until the node opens or is removed.
 */
#include "varnolt/daemon/hidraw_keyboards.h"

#include "varnolt/hid/hidraw_node.h"
#include "varnolt/protocol/messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrel::varnolt {
namespace {

// For a 15-byte suffix such as " (/dev/hidraw3)" and a limit of 32, the model name is cut to 17
// bytes; a suffix longer than the limit leaves the name empty.
std::string KeyboardName(const KeyboardModel& model, const HidrawNode& node) {
    const std::string suffix = " (" + node.devnode + ")";
    std::string name = model.name;
    if (name.size() + suffix.size() > kMaxNameBytes) {
        name.resize(kMaxNameBytes > suffix.size() ? kMaxNameBytes - suffix.size() : 0);
    }
    return name + suffix;
}

} // namespace

HidrawKeyboards::HidrawKeyboards(EventLoop& loop, KeyboardSink& sink, ListReader readLists)
    : loop_(loop), sink_(sink), readLists_(std::move(readLists)),
      monitor_(loop, UdevMonitor::Handlers{[this](const HidrawNode& n) { Added(n); },
                                           [this](const std::string& s) { Removed(s); }}) {}

HidrawKeyboards::~HidrawKeyboards() {
    if (buryTimer_ != 0) {
        loop_.CancelTimer(buryTimer_);
    }
    // Going down with the daemon: the server hears of each keyboard leaving, so it keeps no
    // pointer to one.
    auto keyboards = std::move(keyboards_);
    // A moved-from map is valid but unspecified; clear makes it empty.
    keyboards_.clear();
    for (auto& [syspath, keyboard] : keyboards) {
        keyboard->Detach();
    }
}

void HidrawKeyboards::Start() {
    models_ = readLists_();
    // While monitor_.Start runs, Added reuses the lists just read instead of reading them for each
    // node.
    starting_ = true;
    monitor_.Start();
    starting_ = false;
}

void HidrawKeyboards::Added(const HidrawNode& node) {
    // A node already served is not opened a second time.
    if (keyboards_.contains(node.syspath)) {
        return;
    }
    if (!starting_) {
        models_ = readLists_();
    }
    const KeyboardModel* model = MatchKeyboard(models_, node);
    if (!model) {
        return;
    }
    // Non-blocking because the event loop serves the node; read-write for both input and output
    // reports.
    UniqueFd fd(::open(node.devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.Valid()) {
        if (reported_.insert(node.syspath).second) {
            std::cerr << "Varnolt: cannot open " << node.devnode << " (" << model->name
                      << "): " << std::strerror(errno)
                      << "; run kovrelctl doctor to see what to do\n";
        }
        return;
    }
    struct stat st {};
    // The fd is closed as it goes out of scope, and reported_ is left as it was.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISCHR(st.st_mode)) {
        std::cerr << "Varnolt: " << node.devnode << " is not a device node; left alone\n";
        return;
    }
    reported_.erase(node.syspath);
    auto keyboard = std::make_unique<HidrawKeyboard>(
        loop_, sink_, std::move(fd), KeyboardName(*model, node),
        [this, syspath = node.syspath](HidrawKeyboard&) {
            auto it = keyboards_.find(syspath);
            if (it != keyboards_.end()) {
                // Kept alive rather than destroyed, because this callback runs inside the
                // keyboard's own Detach.
                detached_.push_back(std::move(it->second));
                keyboards_.erase(it);
                if (buryTimer_ == 0) {
                    buryTimer_ = loop_.AddTimer(std::chrono::milliseconds(0), [this] {
                        buryTimer_ = 0;
                        detached_.clear();
                    });
                }
            }
        });
    // Started only after it is in the map, so the owner callback finds its entry if the keyboard
    // detaches while starting.
    auto& ref = *keyboard;
    keyboards_.emplace(node.syspath, std::move(keyboard));
    ref.Start();
}

void HidrawKeyboards::Removed(const std::string& syspath) {
    // A node that comes back and still cannot be opened is reported again.
    reported_.erase(syspath);
    auto it = keyboards_.find(syspath);
    if (it != keyboards_.end()) {
        it->second->Detach();
    }
}

} // namespace kovrel::varnolt
