#pragma once

#include "services/files/LockedFile.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace velmora {

// What a small file that another program leaves beside a table holds (a .cpg naming the
// table's code page). Such a file is opened as the table is, but never through a link, and
// only a plain file is read, never more than a few hundred bytes of it: a pipe, a device or a
// huge file under that name must neither stop a run nor fill its memory.
struct CompanionText {
    enum class State {
        Read,     // bytes holds the whole file
        TooLong,  // bytes holds its first `limit` bytes; the rest was not read
        NotAFile, // a link, a folder, a pipe or a device: nothing was read
    };
    std::filesystem::path file;
    State state = State::Read;
    std::string bytes;
};

// Opens the file at its own name, without following a link or waiting, under a shared lock.
// Another program holding it exclusively is TableInUse for `table`; a failure to open or read
// a plain file is FileUnreadable naming it.
CompanionText readCompanionFile(const std::filesystem::path& file, const std::string& table,
                                std::size_t limit);

// The same through a file the caller holds already, read from its start. The hold may have
// been taken through a link: the name is checked again, so that a link is never read.
CompanionText readCompanionFile(LockedFile& held, std::size_t limit);

} // namespace velmora
