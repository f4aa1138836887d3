/*
 * Fills the PROFT table anew from the document's usable PROFESORES records, one row per teacher in
 * record order, copying values 0, 1 and 2 and deriving the row's ABREV code from value 3.
 */
#include "conversion/Builders.h"

namespace velmora {

using tables::PROFT;

void fillProft(ConversionContext& context) {
    auto& table = context.tables.proft;
    table.clear();
    CodeList issuedCodes;
    for (const SauceRecord& teacher : context.usableRecords("PROFESORES")) {
        // table.size() + 1 is the number the row about to be appended will have, so it is 1 for
        // the first teacher; issuedCodes holds the codes already given in this fill.
        const std::string code = context.shortCode(teacher.value(3), issuedCodes, PROFT::layout,
                                                   table.size() + 1, nameOf(PROFT::ABREV));
        auto row = table.append();
        row.setText(PROFT::ABREV, code);
        row.setText(PROFT::NOMBRE, teacher.value(2));
        row.setText(PROFT::X_EMPLEADO, teacher.value(0));
        row.setText(PROFT::F_TOMAPOS, teacher.value(1));
    }
}

} // namespace velmora
