/*
 * Finds the exchange folder and looks up files in it without regard to ASCII letter case.
 * defaultExchangeFolder prefers VELMORA_EXCHANGE_DIR and otherwise uses HTEMP at the current root,
 * and requireExchangeFolder turns a missing path or a non-folder into an Error. FolderListing
 * lists a folder once into a multimap keyed by upper-case name. Its find returns every case
 * variant of a name, and findOnly refuses more than one. findTableFile builds on findOnly and also
 * requires the entry to be a plain file. findFilesIgnoringCase lists the folder itself and does
 * not throw when the listing fails.
 */
#include "services/files/ExchangeFolder.h"

#include "services/Error.h"
#include "services/files/FileSystem.h"
#include "services/files/NativeFiles.h"
#include "services/system/Environment.h"
#include "services/text/Text.h"

#include <algorithm>

namespace velmora {

std::filesystem::path defaultExchangeFolder() {
    // A set variable wins even when the drive root holds an HTEMP folder.
    if (const std::optional<std::string> configured = environmentVariable("VELMORA_EXCHANGE_DIR")) {
        return pathFromUtf8(*configured);
    }
    // The root of the current drive, as the timetable program expects it.
    return native::currentRoot() / "HTEMP";
}

void requireExchangeFolder(const std::filesystem::path& folder) {
    // Any kind other than a folder or nothing, such as a file or a device, is reported as
    // ExchangeFolderIsFile.
    switch (native::reachedKind(folder)) {
    case native::EntryKind::Folder:
        return;
    case native::EntryKind::None:
        throw Error(ErrorKind::ExchangeFolderMissing, {.file = folder});
    default:
        throw Error(ErrorKind::ExchangeFolderIsFile, {.file = folder});
    }
}

std::vector<std::filesystem::path> findFilesIgnoringCase(const std::filesystem::path& folder,
                                                         const std::string& fileName) {
    std::vector<std::filesystem::path> names;
    native::listFolder(folder, names);
    const std::string wanted = text::asciiUpper(fileName);
    std::vector<std::filesystem::path> found;
    for (const std::filesystem::path& name : names) {
        // Both sides are upper-cased, so "Soluc.dbf" matches a request for "SOLUC.DBF".
        if (text::asciiUpper(pathToUtf8(name)) == wanted) {
            found.push_back(folder / name);
        }
    }
    return found;
}

FolderListing::FolderListing(const std::filesystem::path& folder) : folder_(folder) {
    // A folder that cannot be listed is not an empty one: its tables would look absent.
    std::vector<std::filesystem::path> names;
    // A listing error throws instead of yielding an empty listing.
    if (const std::error_code error = native::listFolder(folder, names)) {
        throw Error(ErrorKind::FolderUnreadable, {.file = folder, .system = error});
    }
    for (const std::filesystem::path& name : names) {
        // A multimap keeps both "PROFT.DBF" and "proft.dbf" under the same key, which is what
        // findOnly needs to see a duplicate.
        byUpperName_.emplace(text::asciiUpper(pathToUtf8(name)), folder / name);
    }
}

std::vector<std::filesystem::path> FolderListing::find(const std::string& fileName) const {
    std::vector<std::filesystem::path> found;
    const auto [first, last] = byUpperName_.equal_range(text::asciiUpper(fileName));
    for (auto it = first; it != last; ++it) {
        found.push_back(it->second);
    }
    return found;
}

std::optional<std::filesystem::path> FolderListing::findOnly(const std::string& fileName,
                                                             const std::string& table) const {
    const std::vector<std::filesystem::path> found = find(fileName);
    if (found.size() > 1) {
        std::vector<std::string> names;
        for (const std::filesystem::path& file : found) {
            names.push_back(pathToUtf8(file.filename()));
        }
        // The names are sorted so the error lists them in the same order on every run.
        std::sort(names.begin(), names.end());
        throw Error(ErrorKind::TableNamedTwice,
                    {.file = folder_, .table = table, .choices = std::move(names)});
    }
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

std::optional<std::filesystem::path> findTableFile(const std::filesystem::path& folder,
                                                   const std::string& table) {
    // "SOLUC" is looked up as "SOLUC.DBF", which also matches "soluc.dbf". A folder or other
    // non-file under that name counts as no table.
    const auto file = FolderListing(folder).findOnly(table + ".DBF", table);
    if (!file || native::reachedKind(*file) != native::EntryKind::File) {
        return std::nullopt;
    }
    return file;
}

std::filesystem::path newTableFile(const std::filesystem::path& folder, const std::string& table) {
    // The name is upper-cased, so a new table is written as "SOLUC.DBF" even when asked for as
    // "soluc".
    return folder / (text::asciiUpper(table) + ".DBF");
}

} // namespace velmora
