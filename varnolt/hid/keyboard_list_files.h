#pragma once
// Where the keyboard lists are and reading them all: the list shipped in the program folder,
// then every *.list file of the system folder, then of the user's own folder (each folder in
// name order). Later entries for a vendor and product already listed add another match; none
// replaces an earlier one.

#include "varnolt/hid/keyboard_list.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kovrel::varnolt {

struct KeyboardListLocations {
    std::filesystem::path programFile;  // <program folder>/keyboards.list
    std::filesystem::path systemFolder; // /etc/kovrel/keyboards.d
    std::filesystem::path userFolder;   // $XDG_CONFIG_HOME/Kovrel_Ostrel/keyboards.d
};

KeyboardListLocations DefaultKeyboardListLocations();

struct KeyboardLists {
    std::vector<KeyboardModel> models;
    // The files read, in order.
    std::vector<std::filesystem::path> files;
    std::vector<std::string> problems;
};

// A missing file or folder is no problem; an unreadable one is.
KeyboardLists LoadKeyboardLists(const KeyboardListLocations& locations);

} // namespace kovrel::varnolt
