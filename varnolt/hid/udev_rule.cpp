#include "varnolt/hid/udev_rule.h"

#include <set>
#include <utility>

namespace kovrel::varnolt {

std::string UdevRuleLine(const KeyboardModel& model) {
    // ATTRS{idVendor} and ATTRS{idProduct} both live on the USB device, so udev matches them on
    // the same parent; an interface number lives on another parent and cannot be added here.
    return "SUBSYSTEM==\"hidraw\", KERNEL==\"hidraw*\", ATTRS{idVendor}==\"" + HexId(model.vendor) +
           "\", ATTRS{idProduct}==\"" + HexId(model.product) + "\", TAG+=\"uaccess\"";
}

std::string UdevRule(const std::vector<KeyboardModel>& models) {
    std::string rule =
        "# Kovrel: lets the user logged in at the seat open the hidraw nodes of the keyboards in\n"
        "# the keyboard list, and no other hidraw node. Generated from the keyboard list.\n"
        "# Install: sudo install -m 644 " +
        std::string(kUdevRuleFileName) + " /etc/udev/rules.d/\n" +
        "#          sudo udevadm control --reload && sudo udevadm trigger "
        "--subsystem-match=hidraw\n";
    std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
    for (const auto& model : models) {
        if (!seen.insert({model.vendor, model.product}).second) {
            continue;
        }
        rule += "# " + model.name + "\n" + UdevRuleLine(model) + "\n";
    }
    if (seen.empty()) {
        rule +=
            "# The keyboard list names no keyboard yet, so this rule gives access to nothing.\n";
    }
    return rule;
}

} // namespace kovrel::varnolt
