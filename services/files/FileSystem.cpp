#include "services/files/FileSystem.h"

#include "services/files/NativeFiles.h"

namespace velmora {

bool documentExists(const std::filesystem::path& path) {
    if (path.empty()) {
        return false;
    }
    return native::reachedKind(path) == native::EntryKind::File;
}

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace velmora
