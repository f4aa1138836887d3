/*
 * Reads an environment variable through the wide Windows call, growing the buffer until the value
 * fits, and returns it as UTF-8.
 */
#include "services/system/Environment.h"

#include "services/files/FileSystem.h"

#include <vector>
#include <windows.h>

namespace velmora {

std::optional<std::string> environmentVariable(const char* name) {
    const std::wstring wideName = pathFromUtf8(name).native();
    std::vector<wchar_t> value(256);
    for (;;) {
        const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                       static_cast<DWORD>(value.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A value that fit comes back as its length without the null, so 255 characters fit the
        // first 256-slot buffer.
        if (length < value.size()) {
            return pathToUtf8(std::filesystem::path(std::wstring(value.data(), length)));
        }
        // Too small: the length asked for counts the closing null.
        value.resize(length);
    }
}

} // namespace velmora
