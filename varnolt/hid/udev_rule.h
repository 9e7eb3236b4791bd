#pragma once
// The udev rule that lets the logged-in user open the keyboards of the keyboard list: a hidraw
// node whose USB device has a listed vendor and product id gets TAG+="uaccess", and no other
// hidraw node gets anything. Std only: the build generates the shipped rule with it, and
// kovrelctl doctor prints the rule for the lists a user has.

#include "varnolt/hid/keyboard_list.h"

#include <string>
#include <vector>

namespace kovrel::varnolt {

// The file name the rule is installed under; below 73 so that systemd-logind's uaccess step
// sees the tag.
inline constexpr const char* kUdevRuleFileName = "70-kovrel-keyboards.rules";

// The whole rule file: a header saying where it came from and how to install it, then one line
// per vendor and product id (a model listed twice gives one line).
std::string UdevRule(const std::vector<KeyboardModel>& models);

// The rule line of one model.
std::string UdevRuleLine(const KeyboardModel& model);

} // namespace kovrel::varnolt
