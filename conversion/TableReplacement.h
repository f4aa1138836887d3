#pragma once

#include "services/dbf/DbfReader.h"
#include "services/files/FileReplacement.h"
#include "services/files/LockedFile.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmora {

// The old tables of the exchange folder, every file of theirs (NAME.DBF, its index NAME.MDX
// and its code-page file NAME.CPG, whatever the letter case of their names) held exclusively
// from before the new tables are compared with them until they are replaced: no other run or
// program can change them in between, so that what a conversion says it changed is what it
// replaced. A table that another program holds open, or that someone marked read-only, stops
// the conversion before anything is moved (TableInUse, TableReadOnly).
class OldTables {
public:
    OldTables(const std::filesystem::path& exchangeFolder, const std::vector<std::string>& tables);

    // Reads an old table through its hold; false when the folder has no such table. The
    // reader's errors are DbfReader's.
    bool read(const std::string& table, const std::function<void(DbfReader& reader)>& use);

    // Moves the freshly built tables NAME.DBF of the work folder in, in place of the old files,
    // all together or not at all, across a crash too. The holds are let go once the
    // replacement is final, so that the old files can go.
    ReplacementLeftovers replaceWith(const std::filesystem::path& workFolder,
                                     const ReplacementHooks& hooks = {});

private:
    std::filesystem::path folder_;
    std::vector<ReplacedFile> files_;
    std::map<std::string, std::vector<LockedFile>> held_; // by table: its .DBF first
};

} // namespace velmora
