#pragma once

#include "conversion/ConversionTables.h"
#include "conversion/TableReplacement.h"
#include "formats/RunNotes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// How a table changed from the one it replaces, counted by the Sauce key of its rows.
struct TableChange {
    std::string table;
    std::size_t added = 0;
    std::size_t removed = 0;
};

// Compares the old tables, as they are held until they are replaced, with the new ones, row by
// row by each row's Sauce key (a teacher's employee key, a group's key...), and notes the rows
// added and removed and every code that now names another teacher, room, group or subject:
// Horadia's own timetable knows them by their codes, and would silently move their lessons. A
// missing old table has nothing to compare; one that cannot be read as the table it should be
// (damaged, of another layout or code page) is noted as not compared, and why; one the disk
// fails to read fails the run, which has changed nothing yet.
std::vector<TableChange> compareWithOldTables(OldTables& old, const ConversionTables& tables,
                                              RunNotes& notes);

} // namespace velmora
