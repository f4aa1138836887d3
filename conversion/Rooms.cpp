/*
 * Rebuilds the AULAT table from empty, one row per usable AULAS record: the record's third value
 * gives ABREV through shortCode, its second the name and its first DEPCENTRO.
 */
#include "conversion/Builders.h"

namespace velmora {

using tables::AULAT;

void fillAulat(ConversionContext& context) {
    auto& table = context.tables.aulat;
    table.clear();
    CodeList issuedCodes;
    for (const SauceRecord& room : context.usableRecords("AULAS")) {
        // The same issuedCodes list goes to every room's call, along with the number the row is
        // about to get (table.size() + 1).
        const std::string code = context.shortCode(room.value(2), issuedCodes, AULAT::layout,
                                                   table.size() + 1, nameOf(AULAT::ABREV));
        auto row = table.append();
        row.setText(AULAT::ABREV, code);
        row.setText(AULAT::NOMBRE, room.value(1));
        row.setText(AULAT::DEPCENTRO, room.value(0));
    }
}

} // namespace velmora
