#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One file a replacement moves into the folder, and the files there it takes the place of. All
// are plain file names (letters, digits, '_' and '-', one extension) of the kind the caller
// replaces: nothing else is ever written into, or believed from, a journal.
struct ReplacedFile {
    std::string newName;               // in the work folder; the same name in the folder
    std::vector<std::string> oldNames; // in the folder: the file of the same name, its index...
};

// Whether a name may stand in a journal at all: a plain file name.
bool isPlainFileName(const std::string& name);

// The files a caller replaces (the exchange tables and their companions): a journal that names
// any other file, whoever wrote it, is not acted on.
using ReplaceableName = std::function<bool(const std::string& name)>;

struct ReplacementHooks {
    // Called once every new file is in place, before the replacement is made final: what must
    // change together with the files changes here, and an exception from it puts the old files
    // back as any failure does.
    std::function<void()> beforeFinal;
    // Called once the replacement is final, before the old files are removed: what the caller
    // held of them (a lock, which on Windows keeps a file from going) is let go here.
    std::function<void()> onceFinal;
};

// What tidying up after a replacement could not do, that a person should hear of.
struct ReplacementLeftovers {
    // Files that could not be removed (another program held them), left in the leftovers
    // folder, where they block nothing, for a later run to remove.
    std::vector<std::filesystem::path> files;
    // A file of a replacement that could not be moved out of the swap folder: its journal stays
    // until it goes, and no other replacement can begin. The folder's tables are whole.
    std::optional<std::filesystem::path> blocking;
};

// Moves the new files of a work folder into `folder` all together or not at all, across a
// crash or a power cut too. A journal in the folder, held by this run while it works, names the
// files; the new files wait in the swap folder of fixed name, the old ones are moved into it,
// then the new ones into the folder, each phase written to the disk before the next begins.
// A failure undoes what was moved and throws (ReplacementFailed; ReplacementInProgress when
// another run is replacing the folder's files); a crash, or an undo that fails too (reason
// UndoFailed), leaves the journal and the swap folder, from which recoverReplacement puts the
// folder back together. Once every new file is in place the replacement stands: what is left
// to tidy up then never fails it, and the journal says so until it is tidied, here or by the
// next run.
ReplacementLeftovers replaceTogether(const std::filesystem::path& folder,
                                     const std::filesystem::path& workFolder,
                                     const std::vector<ReplacedFile>& files,
                                     const ReplaceableName& replaceable,
                                     const ReplacementHooks& hooks = {});

// What every run and command does before it reads or writes the folder: a replacement a crash
// left half done is finished (when every new file was already in place) or undone, and its
// files tidied away. Nothing is believed that the folder does not prove: a journal that is not
// a plain file of the expected form with a right checksum, names that are not replaceable, a
// swap folder that is a link or anything but a folder, all stop the run
// (ReplacementJournalDamaged, its reason saying which set the folder holds) with nothing moved
// or removed. A replacement whose run still lives is left to it: ReplacementInProgress.
ReplacementLeftovers recoverReplacement(const std::filesystem::path& folder,
                                        const ReplaceableName& replaceable);

// Where a replacement keeps the files it moves, inside the folder: the new files waiting to go
// in, and the old files it moved out; where it leaves a file it could not remove; for the words
// that tell a person where their tables are when a replacement cannot be finished.
std::filesystem::path swapFolder(const std::filesystem::path& folder);
std::filesystem::path oldFilesFolder(const std::filesystem::path& folder);
std::filesystem::path leftoversFolder(const std::filesystem::path& folder);
std::filesystem::path journalFile(const std::filesystem::path& folder);

} // namespace velmora
