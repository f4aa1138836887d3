/*
 * Decides which names a replacement of the exchange tables may move, and tidies the folder at the
 * start of a run: an interrupted replacement is recovered by that same rule before abandoned work
 * folders are removed.
 */
#include "formats/ExchangeFolderTidy.h"

#include "formats/ExchangeTables.h"
#include "services/files/WorkFolder.h"
#include "services/text/Text.h"

#include <string_view>

namespace velmora {

bool isReplaceableTableFile(const std::string& name) {
    // The name is upper-cased before the comparison, so proft.dbf and PROFT.DBF both match.
    const std::string upper = text::asciiUpper(name);
    for (const TableLayout& table : convertedTables()) {
        for (const std::string_view extension : {".DBF", ".MDX", ".CPG"}) {
            if (upper == std::string(table.name) + std::string(extension)) {
                return true;
            }
        }
    }
    return false;
}

ReplacementLeftovers tidyExchangeFolder(const std::filesystem::path& folder) {
    ReplacementLeftovers left = recoverReplacement(folder, isReplaceableTableFile);
    WorkFolder::removeAbandoned(folder);
    return left;
}

} // namespace velmora
