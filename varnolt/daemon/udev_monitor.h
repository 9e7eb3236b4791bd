#pragma once
// The udev side of hot-plug for the daemon: one libudev context, a monitor of hidraw devices
// watched by the event loop, and the enumeration of the nodes present. The monitor listens to
// udev's own events (sent after udev's rules ran, so a new node already has its permissions).

#include "varnolt/daemon/event_loop.h"
#include "varnolt/hid/hidraw_node.h"

#include <functional>
#include <string>
#include <vector>

struct udev;
struct udev_monitor;

namespace kovrel::varnolt {

class UdevMonitor {
public:
    struct Handlers {
        std::function<void(const HidrawNode&)> added;
        // The syspath of the hidraw device that went away.
        std::function<void(const std::string&)> removed;
    };

    UdevMonitor(EventLoop& loop, Handlers handlers);
    ~UdevMonitor();
    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    // Starts monitoring, then enumerates, so no node that comes in between is missed (one seen
    // twice is the owner's to ignore). False, after a line on stderr, when udev cannot be used;
    // the daemon then serves no real keyboard.
    bool Start();

    // The nodes present now (the enumeration Start runs).
    std::vector<HidrawNode> Scan();

private:
    void OnEvent();

    EventLoop& loop_;
    Handlers handlers_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int fd_ = -1;
};

} // namespace kovrel::varnolt
