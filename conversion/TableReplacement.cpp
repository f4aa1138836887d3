#include "conversion/TableReplacement.h"

#include "formats/ExchangeFolderTidy.h"
#include "services/Error.h"
#include "services/files/ExchangeFolder.h"
#include "services/files/FileSystem.h"
#include "services/text/Text.h"

namespace velmora {

namespace {

// A table's files: the table, its index, and the .cpg file that GIS programs leave beside a
// table to name its code page. Readers believe a .cpg over the table's header, so one left
// beside an old table would misread the new one, which is Windows-1252 as its header says: it
// goes with the table it described. Two names of one of them stop the run (TableNamedTwice)
// rather than both being replaced, and one lost without a word.
std::vector<std::filesystem::path> oldFilesOf(const FolderListing& folder,
                                              const std::string& table) {
    std::vector<std::filesystem::path> files;
    for (const char* extension : {".DBF", ".MDX", ".CPG"}) {
        if (const auto file = folder.findOnly(table + extension, table)) {
            files.push_back(*file);
        }
    }
    return files;
}

// A table file found a moment ago and gone now is being replaced by another program, or by
// another run of Velmora: it is as good as held.
LockedFile hold(const std::filesystem::path& file, const std::string& table) {
    // Someone may have marked it so to keep it: it is not Velmora's to replace, nor, on
    // Windows, to remove.
    if (isMarkedReadOnly(file)) {
        throw Error(ErrorKind::TableReadOnly, {.file = file, .table = table});
    }
    try {
        if (std::optional<LockedFile> lock =
                LockedFile::tryOpenWaiting(file, LockedFile::Lock::Exclusive)) {
            return std::move(*lock);
        }
    } catch (const Error& error) {
        if (error.kind() != ErrorKind::FileNotFound) {
            throw;
        }
    }
    throw Error(ErrorKind::TableInUse, {.file = file, .table = table});
}

} // namespace

OldTables::OldTables(const std::filesystem::path& exchangeFolder,
                     const std::vector<std::string>& tables)
    : folder_(exchangeFolder) {
    const FolderListing listing(exchangeFolder);
    for (const std::string& table : tables) {
        ReplacedFile replaced{pathToUtf8(newTableFile({}, table).filename()), {}};
        std::vector<LockedFile>& locks = held_[table];
        for (const std::filesystem::path& file : oldFilesOf(listing, table)) {
            locks.push_back(hold(file, table));
            replaced.oldNames.push_back(pathToUtf8(file.filename()));
        }
        files_.push_back(std::move(replaced));
    }
}

bool OldTables::read(const std::string& table, const std::function<void(DbfReader& reader)>& use) {
    const auto found = held_.find(table);
    if (found == held_.end() || found->second.empty() ||
        text::asciiUpper(pathToUtf8(found->second.front().path().extension())) != ".DBF") {
        return false;
    }
    LockedFile* cpg = nullptr;
    for (LockedFile& file : found->second) {
        if (text::asciiUpper(pathToUtf8(file.path().extension())) == ".CPG") {
            cpg = &file;
        }
    }
    DbfReader reader = DbfReader::over(found->second.front(), table, cpg);
    use(reader);
    return true;
}

ReplacementLeftovers OldTables::replaceWith(const std::filesystem::path& workFolder,
                                            const ReplacementHooks& hooks) {
    ReplacementLeftovers left =
        replaceTogether(folder_, workFolder, files_, isReplaceableTableFile,
                        {.beforeFinal = hooks.beforeFinal, .onceFinal = [this, &hooks] {
                             held_.clear();
                             if (hooks.onceFinal) {
                                 hooks.onceFinal();
                             }
                         }});
    return left;
}

} // namespace velmora
