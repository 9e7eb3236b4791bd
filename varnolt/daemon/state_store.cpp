/*
 * Loads and saves the virtual keyboard's state file, skipping a write that would change nothing,
 * and works out the file's default location from the environment. last_ and lastSynced_ record
 * what the file holds and whether it was synced, so a Save of unchanged bytes right after Load
 * writes nothing.
 */
#include "varnolt/daemon/state_store.h"

#include "platform/atomic_file.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace kovrel::varnolt {

std::optional<std::vector<std::uint8_t>> StateStore::Load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // Hitting the end of the file sets eof and fail, but only a real read error sets bad.
    if (in.bad()) {
        return std::nullopt;
    }
    last_ = bytes;
    return bytes;
}

bool StateStore::Save(const std::vector<std::uint8_t>& bytes, platform::Durability durability) {
    const bool sync = durability == platform::Durability::Synced;
    // Example: bytes last saved ProcessCrashSafe and now saved again Synced are rewritten, so that
    // the sync actually happens.
    if (bytes == last_ && (lastSynced_ || !sync)) {
        return true;
    }
    std::error_code ec;
    // A failure here is ignored; it then shows up as WriteFileAtomically returning false.
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (!platform::WriteFileAtomically(file_, bytes, durability)) {
        return false;
    }
    last_ = bytes;
    lastSynced_ = sync;
    return true;
}

std::filesystem::path DefaultStateFile() {
    std::filesystem::path base;
    // A relative XDG_STATE_HOME is ignored, and the next choice is tried.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        base = std::filesystem::path(home) / ".local" / "state";
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        base = std::filesystem::path(pw->pw_dir) / ".local" / "state";
    } else {
        base = "/tmp";
    }
    return base / "Kovrel_Ostrel" / "virtual-keyboard.kvkb";
}

} // namespace kovrel::varnolt
