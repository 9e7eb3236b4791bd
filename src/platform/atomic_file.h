#pragma once
// The one way user data reaches the disk: a temporary file in the same folder, written, flushed
// and (unless asked otherwise) fsync'd, then renamed over the target, so a crash never leaves
// half a file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace kovrel::platform {

// How far a finished write must have gone. Synced: on the disk itself, surviving a power loss.
// ProcessCrashSafe: handed to the system (written and renamed, not fsync'd), surviving the end
// of the writing process, kill -9 included, but not a crash of the machine; for files written
// so often that an fsync each time would cost more than the data is worth.
enum class Durability { Synced, ProcessCrashSafe };

// True when the whole content is under `target` (with the durability asked for). On failure the
// target is unchanged and no temporary file is left behind.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         Durability durability = Durability::Synced);
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         Durability durability = Durability::Synced);

} // namespace kovrel::platform
