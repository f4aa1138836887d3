#include "formats/RunFiles.h"

#include "formats/ExchangeFolderTidy.h"
#include "formats/ExchangeTables.h"
#include "services/files/FileSystem.h"
#include "services/text/Text.h"

#include <string_view>
#include <utility>

namespace velmora {

namespace {

using Picker = std::function<std::optional<std::string>(const std::string& name)>;

// Every name this program gives its own files and folders in the exchange folder (the journal,
// the swap folder, the leftovers, the work folders) begins so; the journal's draft has a dot
// before it.
constexpr std::string_view kOwnPrefix = ".velmora-";

std::optional<std::string> tableFile(const std::string& name) {
    if (!isReplaceableTableFile(name)) {
        return std::nullopt;
    }
    return text::asciiUpper(name.substr(0, name.rfind('.')));
}

std::optional<std::string> solutionFile(const std::string& name) {
    const std::string upper = text::asciiUpper(name);
    const std::string table(tables::SOLUC::layout.name);
    if (upper == table + ".DBF" || upper == table + ".CPG") {
        return table;
    }
    return std::nullopt;
}

std::optional<std::string> ownFile(const std::string& name) {
    const std::string lower = text::asciiLower(name);
    if (lower.starts_with(kOwnPrefix) ||
        (lower.starts_with('.') && lower.substr(1).starts_with(kOwnPrefix))) {
        return std::string();
    }
    return std::nullopt;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// Where a path leads: what is there, if anything, and the folder its name is in.
struct Place {
    std::filesystem::path path;
    std::filesystem::path name;
    std::optional<FileIdentity> identity;
    std::optional<FileIdentity> folder;
};

Place placeOf(const std::filesystem::path& path) {
    return {path, path.filename(), fileIdentity(path), fileIdentity(folderOf(path))};
}

bool sameName(const Place& a, const Place& b) {
    return a.folder && b.folder && *a.folder == *b.folder && sameEntryName(a.name, b.name);
}

// A folder that does not exist holds nothing, and nothing can be written into it.
bool sameFile(const Place& a, const Place& b) {
    if (a.identity && b.identity) {
        return *a.identity == *b.identity;
    }
    return sameName(a, b);
}

// A file of a folder that a rule picks, as the disk holds it now.
struct PickedFile {
    std::filesystem::path path;
    std::string table;
    FileIdentity identity;
};

std::vector<PickedFile> pickedFiles(const std::filesystem::path& folder, const Picker& picks) {
    std::vector<PickedFile> files;
    // A folder that is not there holds nothing to land on; one that cannot be read is not
    // taken for empty.
    std::vector<std::filesystem::path> names;
    const std::error_code error = folderEntryNames(folder, names);
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory && error != std::errc::invalid_argument) {
        throw Error(ErrorKind::FolderUnreadable, {.file = folder, .system = error});
    }
    for (const std::filesystem::path& name : names) {
        const std::filesystem::path path = folder / name;
        if (const auto table = picks(pathToUtf8(name))) {
            if (const auto identity = fileIdentity(path)) {
                files.push_back({path, *table, *identity});
            }
        }
    }
    return files;
}

// How a file is one of the files a rule picks in a folder: by its name there (ErrorReason
// None), by what it is on the disk (ReachedOtherwise: `reached` is the picked file), or by lying
// in a picked folder (InsideFolder: `reached` is that folder).
struct Membership {
    ErrorReason how;
    std::filesystem::path reached;
    std::string table;
};

std::optional<Membership> membership(const Place& file, const Place& folder,
                                     const std::vector<PickedFile>& picked, const Picker& picks) {
    if (!folder.identity) {
        return std::nullopt;
    }
    if (file.folder && *file.folder == *folder.identity) {
        if (const auto table = picks(pathToUtf8(file.name))) {
            return Membership{ErrorReason::None, file.path, *table};
        }
    }
    if (file.identity) {
        for (const PickedFile& one : picked) {
            if (one.identity == *file.identity) {
                return Membership{ErrorReason::ReachedOtherwise, one.path, one.table};
            }
        }
    }
    // The folders it lies in as the disk has them, links resolved: the one directly in the
    // folder is the one that may be picked.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folderOf(file.path), error);
    for (std::filesystem::path inner = real; !error && inner.has_relative_path();
         inner = inner.parent_path()) {
        if (fileIdentity(inner.parent_path()) == folder.identity) {
            if (const auto table = picks(pathToUtf8(inner.filename()))) {
                return Membership{ErrorReason::InsideFolder, inner, *table};
            }
            break;
        }
    }
    return std::nullopt;
}

// An entry as the disk shows it now.
struct Resolved {
    FileRole role;
    bool written;
    Place place;
    const Picker* picks;
    std::vector<PickedFile> picked;
};

// Where `output` would land on `other`: the path it would be written at, how that path reaches
// the other file, and the table of either.
struct Clash {
    std::filesystem::path file;
    ErrorReason how;
    std::filesystem::path reached;
    std::string table;
};

std::optional<Clash> clash(const Resolved& output, const Resolved& other) {
    if (!output.picks && !other.picks) {
        if (!sameFile(output.place, other.place)) {
            return std::nullopt;
        }
        return Clash{output.place.path,
                     sameName(output.place, other.place) ? ErrorReason::None
                                                         : ErrorReason::ReachedOtherwise,
                     other.place.path,
                     {}};
    }
    if (output.picks && other.picks) {
        return std::nullopt; // the rules pick names apart
    }
    if (!output.picks) {
        const auto found = membership(output.place, other.place, other.picked, *other.picks);
        if (!found) {
            return std::nullopt;
        }
        return Clash{output.place.path, found->how, found->reached, found->table};
    }
    // The output is one of a folder's files: where the other file stands among them.
    const auto found = membership(other.place, output.place, output.picked, *output.picks);
    if (!found) {
        return std::nullopt;
    }
    if (found->how == ErrorReason::ReachedOtherwise) {
        return Clash{found->reached, ErrorReason::ReachedOtherwise, other.place.path, found->table};
    }
    return Clash{other.place.path, ErrorReason::None, {}, found->table};
}

} // namespace

RunFiles::RunFiles(const std::filesystem::path& document,
                   const std::filesystem::path& exchangeFolder) {
    entries_.push_back({FileRole::Document, false, document, {}});
    // Both runs may finish a replacement of the tables that a crash left half done.
    entries_.push_back({FileRole::ExchangeTable, true, exchangeFolder, tableFile});
    entries_.push_back({FileRole::OwnFile, true, exchangeFolder, ownFile});
}

RunFiles RunFiles::ofConversion(const std::filesystem::path& document,
                                const std::filesystem::path& exchangeFolder) {
    // The conversion does not read Horadia's solution, but it lies in the same folder, and a
    // report written over it would lose the timetable Horadia made.
    RunFiles files(document, exchangeFolder);
    files.entries_.push_back({FileRole::Solution, false, exchangeFolder, solutionFile});
    return files;
}

RunFiles RunFiles::ofResults(const std::filesystem::path& document,
                             const std::filesystem::path& exchangeFolder,
                             const std::filesystem::path& result) {
    RunFiles files(document, exchangeFolder);
    files.entries_.push_back({FileRole::Solution, false, exchangeFolder, solutionFile});
    files.entries_.push_back({FileRole::ResultDocument, true, result, {}});
    return files;
}

void RunFiles::addOutput(const std::filesystem::path& file, FileRole role) {
    entries_.push_back({role, true, file, {}});
    try {
        requireApart();
    } catch (...) {
        entries_.pop_back();
        throw;
    }
}

void RunFiles::requireApart() const {
    std::vector<Resolved> resolved;
    for (const Entry& entry : entries_) {
        Resolved one{entry.role,
                     entry.written,
                     placeOf(entry.file),
                     entry.picks ? &entry.picks : nullptr,
                     {}};
        if (entry.picks) {
            one.picked = pickedFiles(entry.file, entry.picks);
        }
        resolved.push_back(std::move(one));
    }
    for (std::size_t later = 1; later < resolved.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            // Of two files written, the later is the one that would land on the other: the
            // run's own come first, the files asked of it after.
            const Resolved& output = resolved[later].written ? resolved[later] : resolved[earlier];
            const Resolved& other = resolved[later].written ? resolved[earlier] : resolved[later];
            if (!output.written) {
                continue;
            }
            if (const auto found = clash(output, other)) {
                throw Error(ErrorKind::OutputClash,
                            {.file = found->file,
                             .table = found->table,
                             .value = found->how == ErrorReason::None ? std::string()
                                                                      : pathToUtf8(found->reached),
                             .reason = found->how,
                             .role = output.role,
                             .otherRole = other.role});
            }
        }
    }
}

} // namespace velmora
