#pragma once
// What kovrelctl doctor finds between the user and the keyboard, gathered without changing
// anything: the keyboard lists, the hidraw nodes udev knows (read from sysfs; a device not in
// the lists is never opened), the daemon, and whether a keyboard answers.

#include <string>
#include <vector>

namespace kovrel::kovrelctl {

struct Finding {
    enum class Level { Ok, Note, Problem };
    Level level = Level::Ok;
    // A short name a script can match: "daemon", "list", "keyboard", "permission", "candidate",
    // "no-keyboard", "virtual", "answer".
    std::string topic;
    std::string text;
    // What to do; empty when nothing is to be done.
    std::string action;
};

struct DoctorReport {
    std::vector<Finding> findings;
    // A keyboard answered ReadInfoBlock.
    bool answered = false;
    // No keyboard is served (the exit status says so).
    bool noKeyboard = false;
};

DoctorReport Diagnose();

const char* LevelName(Finding::Level level);

} // namespace kovrel::kovrelctl
