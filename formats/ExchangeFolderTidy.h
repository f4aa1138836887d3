#pragma once

#include "services/files/FileReplacement.h"

#include <filesystem>
#include <string>

namespace velmora {

// The files a replacement of the exchange tables may move, and so the only names its journal
// may hold: the eight tables a conversion writes and their companions, NAME.DBF, NAME.MDX and
// NAME.CPG, in any letter case. SOLUC, Horadia's own, is never one of them.
bool isReplaceableTableFile(const std::string& name);

// What every run and command does before it reads or writes the exchange folder: a replacement
// of the tables that a crash left half done is finished or undone, and the work folders of runs
// that no longer live are removed. What could not be tidied is returned, for the run to say.
ReplacementLeftovers tidyExchangeFolder(const std::filesystem::path& folder);

} // namespace velmora
