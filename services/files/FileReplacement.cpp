#include "services/files/FileReplacement.h"

#include "services/Error.h"
#include "services/files/FileSystem.h"
#include "services/files/LockedFile.h"
#include "services/files/NativeFiles.h"
#include "services/files/WholeFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>

namespace velmora {

namespace {

constexpr const char* kJournal = ".velmora-diario";
constexpr const char* kSwap = ".velmora-cambio";
constexpr const char* kOld = "anteriores";
constexpr const char* kReady = "listo";
constexpr const char* kLeftovers = ".velmora-restos";
constexpr std::string_view kJournalHeader = "velmora replacement 2";
constexpr std::string_view kChecksumWord = "sum ";
// A journal names a few tables with their indexes: anything larger is not one of ours.
constexpr std::uint64_t kMaxJournalBytes = 64 * 1024;
constexpr std::size_t kMaxNameLength = 64;

// FNV-1a: enough to tell a journal that was cut short, written over or edited from one this
// program wrote; what the journal may name is checked on its own.
std::string checksumOf(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int digit = 15; digit >= 0; --digit, hash >>= 4) {
        hex[static_cast<std::size_t>(digit)] = kDigits[hash & 0xF];
    }
    return hex;
}

std::string journalText(const std::vector<ReplacedFile>& files) {
    std::string text = std::string(kJournalHeader) + "\n";
    for (const ReplacedFile& file : files) {
        text += "new " + file.newName + "\n";
        for (const std::string& old : file.oldNames) {
            text += "old " + old + "\n";
        }
    }
    text += "end\n";
    return text + std::string(kChecksumWord) + checksumOf(text) + "\n";
}

bool namesAreSound(const std::vector<ReplacedFile>& files, const ReplaceableName& replaceable) {
    std::set<std::string> seen;
    const auto sound = [&](const std::string& role, const std::string& name) {
        return isPlainFileName(name) && replaceable(name) && seen.insert(role + name).second;
    };
    for (const ReplacedFile& file : files) {
        if (!sound("new ", file.newName)) {
            return false;
        }
        for (const std::string& old : file.oldNames) {
            if (!sound("old ", old)) {
                return false;
            }
        }
    }
    return !files.empty();
}

// The files a journal names; nothing when it is not, byte for byte, a journal this program
// wrote: its checksum, its form and every name are checked.
std::optional<std::vector<ReplacedFile>> parseJournal(std::string_view text,
                                                      const ReplaceableName& replaceable) {
    if (text.empty() || text.back() != '\n') {
        return std::nullopt;
    }
    const std::size_t sumLine = text.rfind('\n', text.size() - 2);
    if (sumLine == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view body = text.substr(0, sumLine + 1);
    const std::string_view sum = text.substr(sumLine + 1, text.size() - sumLine - 2);
    if (!sum.starts_with(kChecksumWord) || sum.substr(kChecksumWord.size()) != checksumOf(body)) {
        return std::nullopt;
    }
    std::vector<ReplacedFile> files;
    bool header = false;
    bool ended = false;
    for (std::size_t at = 0; at < body.size();) {
        const std::size_t end = body.find('\n', at);
        const std::string_view line = body.substr(at, end - at);
        at = end + 1;
        if (ended) {
            return std::nullopt;
        }
        if (!header) {
            if (line != kJournalHeader) {
                return std::nullopt;
            }
            header = true;
        } else if (line == "end") {
            ended = true;
        } else if (line.starts_with("new ")) {
            files.push_back({std::string(line.substr(4)), {}});
        } else if (line.starts_with("old ") && !files.empty()) {
            files.back().oldNames.emplace_back(line.substr(4));
        } else {
            return std::nullopt;
        }
    }
    if (!ended || !namesAreSound(files, replaceable)) {
        return std::nullopt;
    }
    return files;
}

bool isThere(const std::filesystem::path& path) {
    return native::entryKind(path) != native::EntryKind::None;
}

bool isFolder(const std::filesystem::path& path) {
    return native::entryKind(path) == native::EntryKind::Folder;
}

// The plain files directly in a real folder; none when it is not one.
std::vector<std::filesystem::path> plainFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (!isFolder(folder)) {
        return files;
    }
    std::vector<std::filesystem::path> names;
    if (const std::error_code error = native::listFolder(folder, names)) {
        throw Error(ErrorKind::FolderUnreadable, {.file = folder, .system = error});
    }
    for (const std::filesystem::path& name : names) {
        if (native::entryKind(folder / name) == native::EntryKind::File) {
            files.push_back(folder / name);
        }
    }
    return files;
}

// Which set the folder holds, as far as the disk shows it without a journal to go by: the
// files set aside and those waiting to go in say how far a replacement got, since every old
// file is set aside before the first new one goes in.
ErrorReason setLeftInFolder(const std::filesystem::path& folder) {
    const std::filesystem::path swap = swapFolder(folder);
    const std::filesystem::path old = oldFilesFolder(folder);
    const native::EntryKind oldKind = native::entryKind(old);
    if (native::entryKind(swap) == native::EntryKind::None) {
        return ErrorReason::NothingMoved;
    }
    if (!isFolder(swap) || (oldKind != native::EntryKind::None && !isFolder(old))) {
        return ErrorReason::None;
    }
    std::vector<std::filesystem::path> waiting = plainFilesIn(swap);
    std::erase_if(waiting, [](const auto& file) { return file.filename() == kReady; });
    const std::vector<std::filesystem::path> setAside = plainFilesIn(old);
    if (setAside.empty()) {
        return ErrorReason::OldSetInPlace;
    }
    if (waiting.empty()) {
        return ErrorReason::NewSetInPlace;
    }
    // While old files are still being set aside, the new ones all wait, and some of their names
    // are still taken in the folder; once the new ones go in, every name they wait for is free.
    const bool namesFree = std::none_of(waiting.begin(), waiting.end(), [&](const auto& file) {
        return isThere(folder / file.filename());
    });
    return namesFree ? ErrorReason::NewSetHalfIn : ErrorReason::OldSetHalfAside;
}

[[noreturn]] void journalDamaged(const std::filesystem::path& folder) {
    throw Error(ErrorKind::ReplacementJournalDamaged,
                {.file = folder, .reason = setLeftInFolder(folder)});
}

// Where a file goes that cannot be removed from the swap folder: out of the way of the next
// replacement, under a name only this program makes, to be removed by a later run.
class Leftovers {
public:
    explicit Leftovers(const std::filesystem::path& folder) : folder_(leftoversFolder(folder)) {}

    // Removes a file a replacement set aside. Windows refuses to remove a read-only file and
    // keeps one that another program holds until it lets go: the file is first moved here,
    // where a name that lingers blocks nothing, then removed. False when it could be neither
    // moved nor removed.
    bool discard(const std::filesystem::path& file) {
        native::clearReadOnly(file);
        if (const std::optional<std::filesystem::path> aside = moveHere(file)) {
            native::removeFile(*aside);
            return true;
        }
        return !native::removeFile(file);
    }

    // Removes what this run and earlier ones left here, and the folder once it is empty; what
    // cannot be removed yet.
    std::vector<std::filesystem::path> tidy() {
        std::vector<std::filesystem::path> left;
        for (const std::filesystem::path& file : plainFilesIn(folder_)) {
            if (isOwnName(pathToUtf8(file.filename()))) {
                native::clearReadOnly(file);
                if (native::removeFile(file)) {
                    left.push_back(file);
                }
            }
        }
        if (isFolder(folder_)) {
            native::removeEmptyFolder(folder_);
        }
        return left;
    }

private:
    static constexpr std::string_view kPrefix = "velmora-";

    static bool isOwnName(const std::string& name) {
        return name.starts_with(kPrefix) && name.size() > kPrefix.size() + 17 &&
               name[kPrefix.size() + 16] == '-' &&
               std::all_of(name.begin() + kPrefix.size(), name.begin() + kPrefix.size() + 16,
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    }

    std::optional<std::filesystem::path> moveHere(const std::filesystem::path& file) {
        if (native::entryKind(folder_) == native::EntryKind::None) {
            native::makeFolder(folder_);
        }
        if (!isFolder(folder_)) {
            return std::nullopt;
        }
        std::random_device random;
        for (int attempt = 0; attempt < 10; ++attempt) {
            const std::filesystem::path aside =
                folder_ / pathFromUtf8(std::string(kPrefix) + hex(random(), random()) + "-" +
                                       pathToUtf8(file.filename()));
            const std::error_code error = native::renameNoReplace(file, aside);
            if (!error) {
                return aside;
            }
            if (error != std::errc::file_exists) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    static std::string hex(std::uint32_t high, std::uint32_t low) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::uint64_t value = (std::uint64_t{high} << 32) | low;
        std::string text(16, '0');
        for (int digit = 15; digit >= 0; --digit, value >>= 4) {
            text[static_cast<std::size_t>(digit)] = kDigits[value & 0xF];
        }
        return text;
    }

    std::filesystem::path folder_;
};

// The moves of a replacement and what makes them durable, shared by the run that replaces and
// by the recovery that finishes or undoes what a crash left. Every path it touches is the
// folder, the swap folder or the folder of old files inside it, joined to a replaceable file
// name; the two folders must be real folders, never links, or nothing is done.
//
// Which way a replacement goes is read from the disk alone: no mark in the swap folder while
// the new files gather there; the mark "listo" once they all have, after which old files may be
// set aside; every new file in the folder and none waiting once it is final. The tidying keeps
// each of these readings true until the last of its files is gone: after a final replacement
// the mark stays until every old file is removed, after an undone one it goes first. A crash at
// any moment leaves a state the next run reads the same way and takes on from there.
class Replacement {
public:
    Replacement(std::filesystem::path folder, std::vector<ReplacedFile> files)
        : folder_(std::move(folder)), swap_(swapFolder(folder_)), old_(oldFilesFolder(folder_)),
          files_(std::move(files)), leftovers_(folder_) {}

    // The run's own steps, in order.
    void prepareSwap(const std::filesystem::path& work) {
        require(native::makeFolder(swap_));
        ownsSwap_ = true;
        require(native::makeFolder(old_));
        for (const ReplacedFile& file : files_) {
            require(native::renameNoReplace(work / pathFromUtf8(file.newName), inSwap(file)));
        }
        require(native::syncFolder(work));
        markReady();
    }

    void moveOldOut() {
        requireRealFolders();
        for (const ReplacedFile& file : files_) {
            for (const std::string& old : file.oldNames) {
                require(native::renameNoReplace(inFolder(old), inOld(old)));
            }
        }
        require(native::syncFolder(folder_));
        require(native::syncFolder(old_));
    }

    void moveNewIn() {
        requireRealFolders();
        for (const ReplacedFile& file : files_) {
            require(native::renameNoReplace(inSwap(file), inFolder(file.newName)));
        }
        require(native::syncFolder(folder_));
        require(native::syncFolder(swap_));
    }

    // What a crash left, put right: finished when every new file had gone in, undone otherwise.
    // Whether it was final is what the tidying that follows needs to know.
    bool recover() {
        switch (native::entryKind(swap_)) {
        case native::EntryKind::None:
            return false; // the journal was all there was: nothing was moved
        case native::EntryKind::Folder:
            break;
        default:
            journalDamaged(folder_);
        }
        const native::EntryKind old = native::entryKind(old_);
        if (old != native::EntryKind::None && old != native::EntryKind::Folder) {
            journalDamaged(folder_);
        }
        ownsSwap_ = true;
        if (!isThere(swap_ / kReady)) {
            // The new files were gathering, or the replacement was undone: no old file is away.
            if (anyOldFileMovedOut()) {
                journalDamaged(folder_);
            }
            return false;
        }
        if (everyNewFileInPlace()) {
            return true;
        }
        undo();
        return false;
    }

    // Puts back whatever was moved, as the files on disk show it: a new file that is in the
    // folder and no longer in the swap folder goes back there, then every old file in the swap
    // folder goes back into the folder. Each move is checked against the disk again, so this
    // can be interrupted and done again.
    void undo() {
        if (!ownsSwap_) {
            return;
        }
        requireRealFolders();
        for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
            if (!isThere(inSwap(*file)) && isThere(inFolder(file->newName)) &&
                everyOldFileOf(*file,
                               [this](const std::string& old) { return isThere(inOld(old)); })) {
                require(native::renameNoReplace(inFolder(file->newName), inSwap(*file)));
            }
        }
        for (const ReplacedFile& file : files_) {
            for (const std::string& old : file.oldNames) {
                if (isThere(inOld(old))) {
                    require(native::renameNoReplace(inOld(old), inFolder(old)));
                }
            }
        }
        require(native::syncFolder(folder_));
        require(native::syncFolder(swap_));
    }

    // After a final replacement: the old files go, and only then the mark that says the
    // replacement is final. True when nothing of the replacement is left.
    bool tidyFinal() {
        if (!ownsSwap_ || !isFolder(swap_)) {
            return true;
        }
        if (isFolder(old_)) {
            for (const ReplacedFile& file : files_) {
                for (const std::string& old : file.oldNames) {
                    discardIfThere(inOld(old));
                }
            }
            if (blocking_ || removed(old_, native::removeEmptyFolder(old_))) {
                return false;
            }
        }
        return tidySwap();
    }

    // After a replacement that was undone, or whose new files were still gathering: the mark
    // goes first, so that the swap folder reads as holding nothing of the folder's, then the
    // new files. True when nothing of the replacement is left.
    bool tidyAbandoned() {
        if (!ownsSwap_ || !isFolder(swap_)) {
            return true;
        }
        if (isThere(swap_ / kReady) &&
            (removed(swap_ / kReady, native::removeFile(swap_ / kReady)) ||
             native::syncFolder(swap_))) {
            return false;
        }
        if (isFolder(old_) && removed(old_, native::removeEmptyFolder(old_))) {
            return false;
        }
        return tidySwap();
    }

    // What could not be tidied.
    ReplacementLeftovers leftovers() { return {leftovers_.tidy(), blocking_}; }

    [[noreturn]] void fail(const std::error_code& error) const {
        throw Error(ErrorKind::ReplacementFailed, {.file = folder_, .system = error});
    }

    // A replacement that could not be undone is left to its journal: the old files wait in the
    // swap folder for the next run to put back.
    [[noreturn]] void failUndone(const Error& why) const {
        throw Error(
            ErrorKind::ReplacementFailed,
            {.file = folder_, .reason = ErrorReason::UndoFailed, .system = why.details().system});
    }

private:
    std::filesystem::path inFolder(const std::string& name) const {
        return folder_ / pathFromUtf8(name);
    }
    std::filesystem::path inSwap(const ReplacedFile& file) const {
        return swap_ / pathFromUtf8(file.newName);
    }
    std::filesystem::path inOld(const std::string& name) const { return old_ / pathFromUtf8(name); }

    template <typename Test> static bool everyOldFileOf(const ReplacedFile& file, Test test) {
        return std::all_of(file.oldNames.begin(), file.oldNames.end(), test);
    }

    bool anyOldFileMovedOut() const {
        return std::any_of(files_.begin(), files_.end(), [this](const ReplacedFile& file) {
            return !everyOldFileOf(file,
                                   [this](const std::string& old) { return !isThere(inOld(old)); });
        });
    }

    bool everyNewFileInPlace() const {
        return std::all_of(files_.begin(), files_.end(), [this](const ReplacedFile& file) {
            return !isThere(inSwap(file)) && isThere(inFolder(file.newName));
        });
    }

    void discardIfThere(const std::filesystem::path& file) {
        if (isThere(file) && !leftovers_.discard(file) && !blocking_) {
            blocking_ = file;
        }
    }

    // Whether a removal failed, the first one that did kept as what blocks the tidying.
    bool removed(const std::filesystem::path& path, const std::error_code& error) {
        if (error && !blocking_) {
            blocking_ = path;
        }
        return static_cast<bool>(error);
    }

    // The new files still waiting, the mark, and the swap folder itself.
    bool tidySwap() {
        for (const ReplacedFile& file : files_) {
            discardIfThere(inSwap(file));
        }
        if (blocking_ ||
            (isThere(swap_ / kReady) &&
             removed(swap_ / kReady, native::removeFile(swap_ / kReady))) ||
            removed(swap_, native::removeEmptyFolder(swap_))) {
            return false;
        }
        native::syncFolder(folder_);
        return true;
    }

    // From here on the old files may be moved: a recovery finds them by this mark.
    void markReady() {
        std::error_code error;
        native::OpenOptions options;
        options.write = true;
        options.creation = native::Creation::New;
        options.followLink = false;
        native::File mark = native::File::open(swap_ / kReady, options, error);
        require(error);
        require(mark.syncToDisk());
        require(mark.close());
        require(native::syncFolder(swap_));
    }

    // Looked at again before each phase: a folder that became a link since must not lead a move
    // elsewhere.
    void requireRealFolders() const {
        if (!isFolder(swap_) || !isFolder(old_)) {
            journalDamaged(folder_);
        }
    }

    void require(const std::error_code& error) const {
        if (error) {
            fail(error);
        }
    }

    std::filesystem::path folder_;
    std::filesystem::path swap_;
    std::filesystem::path old_;
    std::vector<ReplacedFile> files_;
    Leftovers leftovers_;
    std::optional<std::filesystem::path> blocking_;
    // Whether the swap folder is this replacement's: made by it, or named by its journal.
    bool ownsSwap_ = false;
};

// The journal of the run that replaces: written whole beside its place, put there only when no
// other run's journal is, and held (locked) until the replacement is over, which tells every
// other run that its owner lives.
class OwnJournal {
public:
    OwnJournal(const std::filesystem::path& folder, const std::vector<ReplacedFile>& files)
        : folder_(folder), draft_(journalFile(folder), ErrorKind::ReplacementFailed) {
        draft_.write(journalText(files));
        std::error_code notSynced;
        try {
            notSynced = draft_.putInPlace(
                {.replace = false, .folderSyncRequired = false, .keepHeld = true});
        } catch (const Error& error) {
            if (error.details().system == std::errc::file_exists) {
                throw Error(ErrorKind::ReplacementInProgress, {.file = folder});
            }
            throw;
        }
        if (notSynced) {
            forget();
            throw Error(ErrorKind::ReplacementFailed, {.file = folder, .system = notSynced});
        }
    }

    // The replacement is over (done or undone) once its journal is gone.
    void forget() { removeJournal(folder_); }

    static void removeJournal(const std::filesystem::path& folder) {
        native::removeFile(journalFile(folder));
        native::syncFolder(folder);
    }

private:
    std::filesystem::path folder_;
    FileDraft draft_;
};

// A swap folder without a journal is what a replacement left once it was over, when it could
// not remove it, unless a person removed the journal: it is removed only when it holds nothing.
void tidySwapFolderWithoutJournal(const std::filesystem::path& folder) {
    const std::filesystem::path swap = swapFolder(folder);
    if (native::entryKind(swap) == native::EntryKind::None) {
        return;
    }
    native::removeEmptyFolder(oldFilesFolder(folder));
    native::removeFile(swap / kReady);
    if (native::removeEmptyFolder(swap) && isThere(swap)) {
        journalDamaged(folder);
    }
}

// The journal of a replacement a crash left, held while it is acted on; nothing when it has
// gone meanwhile (its run has just finished).
std::optional<LockedFile> holdLeftJournal(const std::filesystem::path& folder) {
    try {
        std::optional<LockedFile> journal = LockedFile::tryOpen(
            journalFile(folder), LockedFile::Lock::Exclusive, LockedFile::Links::Refuse);
        if (!journal) {
            throw Error(ErrorKind::ReplacementInProgress, {.file = folder});
        }
        return journal;
    } catch (const Error& error) {
        if (error.kind() == ErrorKind::FileNotFound) {
            return std::nullopt;
        }
        if (error.kind() == ErrorKind::ReplacementInProgress) {
            throw;
        }
        journalDamaged(folder);
    }
}

std::vector<ReplacedFile> readLeftJournal(const std::filesystem::path& folder, LockedFile& journal,
                                          const ReplaceableName& replaceable) {
    if (journal.size() > kMaxJournalBytes) {
        journalDamaged(folder);
    }
    std::string text(static_cast<std::size_t>(kMaxJournalBytes) + 1, '\0');
    try {
        text.resize(journal.read(text.data(), text.size()));
    } catch (const Error&) {
        journalDamaged(folder);
    }
    std::optional<std::vector<ReplacedFile>> files = parseJournal(text, replaceable);
    if (!files) {
        journalDamaged(folder);
    }
    return std::move(*files);
}

} // namespace

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) {
        return false;
    }
    const std::size_t dot = name.find('.');
    if (dot == 0 || name.find('.', dot + 1) != std::string::npos || dot + 1 == name.size()) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

std::filesystem::path swapFolder(const std::filesystem::path& folder) {
    return folder / kSwap;
}

std::filesystem::path oldFilesFolder(const std::filesystem::path& folder) {
    return swapFolder(folder) / kOld;
}

std::filesystem::path leftoversFolder(const std::filesystem::path& folder) {
    return folder / kLeftovers;
}

std::filesystem::path journalFile(const std::filesystem::path& folder) {
    return folder / kJournal;
}

ReplacementLeftovers replaceTogether(const std::filesystem::path& folder,
                                     const std::filesystem::path& workFolder,
                                     const std::vector<ReplacedFile>& files,
                                     const ReplaceableName& replaceable,
                                     const ReplacementHooks& hooks) {
    if (!namesAreSound(files, replaceable)) {
        throw std::logic_error("a replacement of files that are not its own, distinct names");
    }
    OwnJournal journal(folder, files);
    Replacement replacement(folder, files);
    try {
        replacement.prepareSwap(workFolder);
        replacement.moveOldOut();
        replacement.moveNewIn();
        if (hooks.beforeFinal) {
            hooks.beforeFinal();
        }
    } catch (...) {
        try {
            replacement.undo();
        } catch (const Error& why) {
            replacement.failUndone(why);
        }
        if (replacement.tidyAbandoned()) {
            journal.forget();
        }
        // What could not be removed is left for a later run to say; the failure says enough.
        replacement.leftovers();
        throw;
    }
    // The replacement stands: what is left over is tidied now, or by the next run.
    if (hooks.onceFinal) {
        hooks.onceFinal();
    }
    if (replacement.tidyFinal()) {
        journal.forget();
    }
    return replacement.leftovers();
}

ReplacementLeftovers recoverReplacement(const std::filesystem::path& folder,
                                        const ReplaceableName& replaceable) {
    // A run killed while it wrote its journal left only the draft: nothing was moved yet.
    removeAbandonedDrafts(journalFile(folder));
    if (!isThere(journalFile(folder))) {
        tidySwapFolderWithoutJournal(folder);
        return {Leftovers(folder).tidy(), std::nullopt};
    }
    std::optional<LockedFile> journal = holdLeftJournal(folder);
    if (!journal) {
        return {};
    }
    Replacement replacement(folder, readLeftJournal(folder, *journal, replaceable));
    bool final = false;
    try {
        final = replacement.recover();
    } catch (const Error& why) {
        if (why.kind() == ErrorKind::ReplacementJournalDamaged) {
            throw;
        }
        replacement.failUndone(why);
    }
    if (final ? replacement.tidyFinal() : replacement.tidyAbandoned()) {
        OwnJournal::removeJournal(folder);
    }
    return replacement.leftovers();
}

} // namespace velmora
