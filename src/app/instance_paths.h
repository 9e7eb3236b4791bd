#pragma once
// Where the running instance can be found: a per-user folder holding the single-instance lock
// file and the local socket. Header-only and free of Qt, so kovrelctl can include it as it is.
//
// The folder is platform::RuntimeFolder(), shared with the configuration writer's lock.

#include "platform/runtime_folder.h"

#include <filesystem>

namespace kovrel::app::instance {

inline constexpr const char* kLockFileName = "Brennock.lock";
inline constexpr const char* kSocketFileName = "Brennock.socket";

inline std::filesystem::path InstanceFolder() {
    return platform::RuntimeFolder();
}

// Creates the folder if needed; true when it is usable (platform/runtime_folder.h).
inline bool PrepareInstanceFolder(const std::filesystem::path& folder) {
    return platform::PrepareRuntimeFolder(folder);
}

inline std::filesystem::path InstanceLockPath() {
    return InstanceFolder() / kLockFileName;
}

inline std::filesystem::path InstanceSocketPath() {
    return InstanceFolder() / kSocketFileName;
}

} // namespace kovrel::app::instance
