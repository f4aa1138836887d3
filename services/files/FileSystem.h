#pragma once

#include "services/files/NativeFiles.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora {

// True when a file (not a folder) exists at path; a link counts when its target is a file.
bool documentExists(const std::filesystem::path& path);

// The folder or file the system reaches when given this path: on Windows without the trailing
// spaces and dots of its last name, as Windows reads it; on Linux the path as it stands.
std::filesystem::path reachedPath(const std::filesystem::path& path);

// Whether a file is marked read-only (Windows' attribute, or no write permission for anyone on
// Linux): whoever marked it may have meant to keep it, and Windows will not remove it.
bool isMarkedReadOnly(const std::filesystem::path& path);

// What tells a file or folder from every other while it exists (device and inode, or volume
// and file index); none where nothing can be reached. Links are followed.
using FileIdentity = native::FileIdentity;
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// Whether two names of entries in one folder name the same entry as the system compares them:
// letter case ignored on Windows, byte for byte on Linux.
bool sameEntryName(const std::filesystem::path& a, const std::filesystem::path& b);

// The names of a folder's entries; an error when it cannot be read, never an empty list.
std::error_code folderEntryNames(const std::filesystem::path& folder,
                                 std::vector<std::filesystem::path>& names);

// Paths and UTF-8 text. The core holds text as UTF-8, but on Windows a path built from a
// std::string reads it in the ANSI code page and path::string() is not what Windows' narrow
// calls expect: every path that comes from text or goes into text passes through these.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const std::filesystem::path& path);

} // namespace velmora
