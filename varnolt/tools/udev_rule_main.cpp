// Build-time generator: the udev rule of a keyboard list.
//     kovrel_udev_rule LIST RULE
// Writes RULE from the entries of LIST; a faulty entry fails the build with its message.

#include "varnolt/hid/keyboard_list.h"
#include "varnolt/hid/udev_rule.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kovrel_udev_rule LIST RULE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "kovrel_udev_rule: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto list = kovrel::varnolt::ParseKeyboardList(text.str(), argv[1]);
    for (const auto& problem : list.problems) {
        std::cerr << problem << "\n";
    }
    if (!list.problems.empty()) {
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << kovrel::varnolt::UdevRule(list.models);
    out.close();
    if (!out) {
        std::cerr << "kovrel_udev_rule: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
