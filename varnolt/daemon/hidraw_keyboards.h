#pragma once
// The real keyboards the daemon serves: every hidraw node the keyboard list names, found at
// start and followed as devices come and go. A node the list does not name is never opened. A
// listed node that cannot be opened (no permission) is reported on stderr once per node and
// left alone; kovrelctl doctor explains the fix.
//
// The lists are read again for every device that comes or changes, so a model added to a list is
// served once the keyboard is plugged in again (or udev is triggered), without a restart.
//
// Several listed keyboards are served side by side; each is one keyboard of the daemon's list,
// so the count clients see is the number of them (plus the virtual keyboard when it is on), and
// commands go to the keyboard that has been served longest (see Server).

#include "varnolt/daemon/event_loop.h"
#include "varnolt/daemon/hidraw_keyboard.h"
#include "varnolt/daemon/keyboard.h"
#include "varnolt/daemon/udev_monitor.h"
#include "varnolt/hid/keyboard_list.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kovrel::varnolt {

class HidrawKeyboards {
public:
    using ListReader = std::function<std::vector<KeyboardModel>()>;

    HidrawKeyboards(EventLoop& loop, KeyboardSink& sink, ListReader readLists);
    ~HidrawKeyboards();
    HidrawKeyboards(const HidrawKeyboards&) = delete;
    HidrawKeyboards& operator=(const HidrawKeyboards&) = delete;

    // Follows udev and serves the listed keyboards present now.
    void Start();

    std::size_t Count() const { return keyboards_.size(); }

private:
    void Added(const HidrawNode& node);
    void Removed(const std::string& syspath);

    EventLoop& loop_;
    KeyboardSink& sink_;
    ListReader readLists_;
    std::vector<KeyboardModel> models_;
    UdevMonitor monitor_;
    // The enumeration at start reads the lists once for all nodes.
    bool starting_ = false;
    // By syspath of the hidraw device.
    std::map<std::string, std::unique_ptr<HidrawKeyboard>> keyboards_;
    // Detached keyboards, destroyed from a timer once no call of theirs is on the stack.
    std::vector<std::unique_ptr<HidrawKeyboard>> detached_;
    EventLoop::TimerId buryTimer_ = 0;
    // Nodes already reported as unopenable, so a node re-announced is not reported again.
    std::set<std::string> reported_;
};

} // namespace kovrel::varnolt
