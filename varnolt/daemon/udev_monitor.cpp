/*
 * Follows hidraw devices through libudev. Start creates the context, subscribes a netlink monitor
 * to hidraw events, registers the monitor's fd with the event loop, and then reports each present
 * node through handlers_.added. OnEvent turns monitor events into added or removed calls. If only
 * the monitor fails, Start still enumerates and returns true; it returns false only when no udev
 * context can be made.
 */
#include "varnolt/daemon/udev_monitor.h"

#include <cstring>
#include <iostream>
#include <libudev.h>
#include <poll.h>

namespace kovrel::varnolt {
namespace {

// Events taken per wake-up, so a storm of uevents cannot starve the clients.
constexpr int kMaxEventsPerWake = 64;

} // namespace

UdevMonitor::UdevMonitor(EventLoop& loop, Handlers handlers)
    : loop_(loop), handlers_(std::move(handlers)) {}

UdevMonitor::~UdevMonitor() {
    if (fd_ >= 0) {
        loop_.Unwatch(fd_);
    }
    if (monitor_) {
        udev_monitor_unref(monitor_);
    }
    if (udev_) {
        udev_unref(udev_);
    }
}

bool UdevMonitor::Start() {
    udev_ = udev_new();
    if (!udev_) {
        std::cerr << "Varnolt: cannot use udev; real keyboards are not served\n";
        return false;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        std::cerr << "Varnolt: cannot follow udev events; keyboards plugged in later are not "
                     "served until Varnolt restarts\n";
        // Released and nulled so the destructor does not unref it again; fd_ stays -1, so nothing
        // is unwatched.
        if (monitor_) {
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    } else {
        fd_ = udev_monitor_get_fd(monitor_);
        loop_.Watch(fd_, POLLIN, [this](short) { OnEvent(); });
    }
    // Without an added handler, the scan is skipped.
    if (handlers_.added) {
        for (const auto& node : Scan()) {
            handlers_.added(node);
        }
    }
    return true;
}

std::vector<HidrawNode> UdevMonitor::Scan() {
    return udev_ ? ScanHidraw(udev_) : std::vector<HidrawNode>{};
}

void UdevMonitor::OnEvent() {
    // Events beyond the cap stay pending on the monitor socket until the next wake-up.
    for (int i = 0; i < kMaxEventsPerWake; ++i) {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (!device) {
            return;
        }
        const char* action = udev_device_get_action(device);
        const char* syspath = udev_device_get_syspath(device);
        // A removal is identified by syspath alone, since the node's attributes are gone.
        if (action && syspath && std::strcmp(action, "remove") == 0) {
            if (handlers_.removed) {
                handlers_.removed(syspath);
            }
        } else if (action &&
                   (std::strcmp(action, "add") == 0 || std::strcmp(action, "change") == 0)) {
            if (auto node = DescribeHidraw(device); node && handlers_.added) {
                handlers_.added(*node);
            }
        }
        // Each received device is released, whether it was used or not.
        udev_device_unref(device);
    }
}

} // namespace kovrel::varnolt
