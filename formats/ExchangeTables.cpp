/*
 * Holds the fixed facts about the exchange tables and opens them by name. These facts are the
 * eight tables a conversion writes, and the tables in which the codes of each SOLUC field can be
 * looked up. A table missing from a checked exchange folder is reported with a hint of where it
 * would have come from, Horadia or a conversion, worked out against that same list.
 */
#include "formats/ExchangeTables.h"

#include "services/Error.h"
#include "services/files/ExchangeFolder.h"
#include "services/files/FileSystem.h"
#include "services/text/Text.h"

namespace velmora {

namespace {

// What makes a missing table appear: Horadia's own work, or a conversion.
ErrorReason whereTheTableComesFrom(const std::string& table) {
    // Upper-cased, so a table asked for in any letter case is still recognised.
    const std::string wanted = text::asciiUpper(table);
    if (wanted == tables::SOLUC::layout.name) {
        return ErrorReason::MadeByHoradia;
    }
    for (const TableLayout& converted : convertedTables()) {
        if (wanted == converted.name) {
            return ErrorReason::MadeByConversion;
        }
    }
    return ErrorReason::None;
}

} // namespace

const std::vector<TableLayout>& convertedTables() {
    // A function-local static is built on the first call, and every caller then gets a reference
    // to this one list.
    static const std::vector<TableLayout> all{tables::ASIGNOMT::layout, tables::ASIGNOMT2::layout,
                                              tables::PROFT::layout,    tables::AULAT::layout,
                                              tables::CURSOST::layout,  tables::GRUPOST::layout,
                                              tables::ASIGT::layout,    tables::DIASHORAST::layout};
    return all;
}

const std::string& solucSlotFields() {
    using tables::SOLUC;
    // The three names are joined with "+" in this order. tablesKnowingSolucCodes compares its
    // argument with exactly this string, so the slot fields match only when they are written
    // together in this order.
    static const std::string fields = std::string(nameOf(SOLUC::DIA)) + "+" +
                                      std::string(nameOf(SOLUC::HORA)) + "+" +
                                      std::string(nameOf(SOLUC::MARCO));
    return fields;
}

std::vector<std::string_view> tablesKnowingSolucCodes(std::string_view field) {
    using namespace tables;
    if (field == nameOf(SOLUC::PROF)) {
        return {PROFT::layout.name};
    }
    if (field == nameOf(SOLUC::ASIG)) {
        // ASIG codes may be found in either of two tables.
        return {ASIGT::layout.name, ASIGNOMT2::layout.name};
    }
    if (field == nameOf(SOLUC::TAREA)) {
        return {ASIGNOMT::layout.name};
    }
    if (field == nameOf(SOLUC::CODGRUPO)) {
        return {GRUPOST::layout.name};
    }
    if (field == nameOf(SOLUC::AULA)) {
        return {AULAT::layout.name};
    }
    if (field == solucSlotFields()) {
        return {DIASHORAST::layout.name};
    }
    // Any other field, including a slot field on its own, maps to no table.
    return {};
}

DbfReader openTable(const std::filesystem::path& given, std::string_view table,
                    LockedFile::Lock lock) {
    // The path is resolved and checked as an exchange folder before any table is looked for in it.
    const std::filesystem::path folder = reachedPath(given);
    requireExchangeFolder(folder);
    const std::string name(table);
    const auto file = findTableFile(folder, name);
    if (!file) {
        throw Error(ErrorKind::TableNotFound,
                    {.file = folder, .table = name, .reason = whereTheTableComesFrom(name)});
    }
    return DbfReader::open(*file, lock, name);
}

} // namespace velmora
