#pragma once

#include <optional>
#include <string>

namespace velmora {

// A variable of the process's environment as UTF-8, read as the system keeps it (UTF-16 on
// Windows, where the narrow copy would turn every character outside the code page into another
// or into "?"); none when it is not set or empty.
std::optional<std::string> environmentVariable(const char* name);

} // namespace velmora
