#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// How every message of messages/ writes the pieces it is made of, so that all say them alike.
namespace velmora::messages::wording {

// How long a value a message shows may be, counted as it is shown.
constexpr std::size_t kShownValueLength = 200;

// A value as a message shows it: a control character, or a byte that is not UTF-8, as \xNN,
// so that what a file or a document holds can neither break a message's lines nor drive the
// terminal; cut after kShownValueLength characters, with "…", as a value that long is
// garbage or is known by its start.
std::string shownValue(std::string_view value);
// A path's text as a message shows it: escaped as a value, never cut, so that it can be found.
std::string shownPath(std::string_view path);

// "\"valor\"", shown as shownValue.
std::string quoted(const std::string& value);
// A path with the system's own separators, as the user sees it, quoted and shown as shownPath.
std::string quotedFile(std::filesystem::path file);
// "A, B y C"
std::string joinedWithY(const std::vector<std::string>& values);
// " (what the system said)", or nothing when it said nothing.
std::string because(const std::error_code& system);

} // namespace velmora::messages::wording
