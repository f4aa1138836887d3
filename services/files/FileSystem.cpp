/*
 * Gives the rest of the program its file-system questions by handing each one straight to the
 * native layer, and turns paths to and from UTF-8 text.
 */
#include "services/files/FileSystem.h"

#include "services/files/NativeFiles.h"

namespace velmora {

bool documentExists(const std::filesystem::path& path) {
    // An empty path is answered false here, before the native layer is asked about it.
    if (path.empty()) {
        return false;
    }
    // Only an entry of kind File counts, so a folder or any other kind gives false.
    return native::reachedKind(path) == native::EntryKind::File;
}

std::filesystem::path reachedPath(const std::filesystem::path& path) {
    return native::effectivePath(path);
}

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    return native::identityOf(path);
}

bool sameEntryName(const std::filesystem::path& a, const std::filesystem::path& b) {
    return native::sameEntryName(a, b);
}

std::error_code folderEntryNames(const std::filesystem::path& folder,
                                 std::vector<std::filesystem::path>& names) {
    return native::listFolder(folder, names);
}

bool isMarkedReadOnly(const std::filesystem::path& path) {
    return native::isReadOnly(path);
}

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    // Passing a u8string makes the bytes read as UTF-8, not in the narrow native encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    // The UTF-8 bytes are copied unchanged into a plain std::string.
    return std::string(text.begin(), text.end());
}

} // namespace velmora
