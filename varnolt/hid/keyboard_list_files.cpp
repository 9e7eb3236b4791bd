/*
 * Gathers every keyboard list into one KeyboardLists. LoadKeyboardLists visits the program file,
 * then the system folder, then the user folder, and LoadFolder passes each .list file to LoadFile.
 * LoadFile parses the file and appends its models and problems after those already gathered, so
 * models keep the order in which they were read.
 */
#include "varnolt/hid/keyboard_list_files.h"

#include "platform/paths.h"

#include <algorithm>
#include <fstream>

namespace kovrel::varnolt {
namespace {

constexpr std::size_t kMaxListFiles = 64;

void LoadFile(const std::filesystem::path& file, KeyboardLists& lists) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return;
    }
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        lists.problems.push_back(file.string() + ": cannot be read; check its permissions");
        return;
    }
    // One byte past the limit is enough for the parser to refuse the file.
    std::string text(std::min<std::uintmax_t>(size, kMaxListFileBytes + 1), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount gives the bytes actually read, so a file that shrank after file_size leaves no
    // trailing zero bytes in the text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    auto parsed = ParseKeyboardList(text, file.string());
    lists.files.push_back(file);
    for (auto& model : parsed.models) {
        lists.models.push_back(std::move(model));
    }
    for (auto& problem : parsed.problems) {
        lists.problems.push_back(std::move(problem));
    }
}

void LoadFolder(const std::filesystem::path& folder, KeyboardLists& lists) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // Only regular files ending in .list count; a folder named x.list or a file foo.list.bak
        // is passed over.
        if (entry.path().extension() == ".list" && entry.is_regular_file(ec)) {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        lists.problems.push_back(folder.string() + ": cannot be read; check its permissions");
    }
    // Paths compare name by name as text, so 10-extra.list is read before 9-base.list.
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxListFiles) {
        lists.problems.push_back(folder.string() + ": more than " + std::to_string(kMaxListFiles) +
                                 " list files; only the first are read");
        // The cut comes after sorting, so the files kept are the first 64 in name order.
        files.resize(kMaxListFiles);
    }
    for (const auto& file : files) {
        LoadFile(file, lists);
    }
}

} // namespace

KeyboardListLocations DefaultKeyboardListLocations() {
    KeyboardListLocations locations;
    // With no known program folder the program file stays empty, and LoadKeyboardLists then skips
    // it.
    if (!platform::ProgramFolder().empty()) {
        locations.programFile = platform::ProgramFolder() / "keyboards.list";
    }
    locations.systemFolder = "/etc/kovrel/keyboards.d";
    locations.userFolder = platform::UserConfigFolder() / "Kovrel_Ostrel" / "keyboards.d";
    return locations;
}

KeyboardLists LoadKeyboardLists(const KeyboardListLocations& locations) {
    KeyboardLists lists;
    if (!locations.programFile.empty()) {
        LoadFile(locations.programFile, lists);
    }
    LoadFolder(locations.systemFolder, lists);
    LoadFolder(locations.userFolder, lists);
    return lists;
}

} // namespace kovrel::varnolt
