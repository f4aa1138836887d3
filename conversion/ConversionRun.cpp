#include "conversion/ConversionRun.h"

#include "conversion/Builders.h"
#include "conversion/ConversionContext.h"
#include "conversion/TableReplacement.h"
#include "formats/ExchangeFolderTidy.h"
#include "formats/ExchangeTables.h"
#include "services/Error.h"
#include "services/files/ExchangeFolder.h"
#include "services/files/FileSystem.h"
#include "services/files/WorkFolder.h"

#include <utility>

namespace velmora {

namespace {

// Files another program kept from being removed: the school hears where they wait.
void noteLeftovers(const ReplacementLeftovers& left, RunNotes& notes) {
    for (const std::filesystem::path& file : left.files) {
        notes.add({.kind = NoteKind::FileLeft, .value = pathToUtf8(file)});
    }
}

std::vector<std::string> convertedTableNames() {
    std::vector<std::string> names;
    for (const TableLayout& layout : convertedTables()) {
        names.emplace_back(layout.name);
    }
    return names;
}

} // namespace

ConversionRun::ConversionRun(std::filesystem::path document, std::filesystem::path exchangeFolder,
                             FrameChooser& frames)
    : document_(std::move(document)), folder_(reachedPath(exchangeFolder)), frames_(frames),
      files_(RunFiles::ofConversion(document_, folder_)) {}

ConversionSummary ConversionRun::run() {
    files_.requireApart();
    // Only the sections' texts are kept, never the document's tree: a large school's tables
    // are built beside them.
    const ServiceSections sections = ServiceSections::load(document_);
    requireExchangeFolder(folder_);
    const ReplacementLeftovers leftBefore = tidyExchangeFolder(folder_);
    if (leftBefore.blocking) {
        throw Error(ErrorKind::ReplacementNotTidied, {.file = *leftBefore.blocking});
    }
    // The tables are held again when they are compared and replaced; looking now spares the
    // user the frame question of a run that cannot end well, before the run makes anything.
    OldTables(folder_, convertedTableNames());
    const WorkFolder work(folder_);

    ConversionContext context(sections, document_, frames_);
    context.tables.keepRowsOnDiskIn(work.path());
    context.noteWhatTheTablesChange();
    fillAsignomtSubjects(context);
    fillAsignomtTasks(context);
    fillAsignomt2(context);
    fillProft(context);
    fillAulat(context);
    fillCursostAndGrupost(context);
    fillAsigt(context);
    fillDiashorast(context);

    ConversionSummary summary{context.tables.rowCounts(), {}, {}};
    // From the comparison to the replacement the old tables are held: the changes said are
    // those made.
    OldTables old(folder_, convertedTableNames());
    summary.changes = compareWithOldTables(old, context.tables, context.notes);
    context.tables.writeTo(work.path());
    work.syncToDisk();
    summary.notes = std::move(context.notes);
    if (along_.prepare) {
        along_.prepare(summary);
    }
    // What the tidying after the replacement could not remove is found once the report stands:
    // the run's own summary says it.
    noteLeftovers(old.replaceWith(work.path(), {.beforeFinal = along_.putInPlace}), summary.notes);
    return summary;
}

} // namespace velmora
