/*
 * Tests that a conversion compares the tables it writes with those already in the exchange folder,
 * and reports added rows, removed rows and codes that passed to another row, both as notes and as
 * per-table counts in the summary. Each test writes its document into a temporary home folder
 * through the TableChanges fixture and runs ConversionRun against a temporary exchange folder. A
 * test may first seed that folder with an old table, a damaged file or a code page file. Two
 * convert calls in one test make a comparison, because the second run finds the tables the first
 * one left.
 */
#include "conversion/ConversionRun.h"
#include "formats/ExchangeTables.h"
#include "services/dbf/TableFileBuilder.h"
#include "support/NoteLines.h"
#include "support/TableFixtures.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

// Chooser for documents with a single time frame: it throws std::logic_error if it is ever asked
// to choose, so a document that turns out to have several frames fails the test loudly instead of
// having one picked for it.
class OneFrame : public FrameChooser {
public:
    std::string chooseFrames(const std::filesystem::path&, const FrameListing&) override {
        throw std::logic_error("the test's documents have one time frame");
    }
};

// Two rooms shared by most tests, so that only the teacher lists differ between conversions; a
// room's key and name show in notes as value=A1 (Aula 1).
const std::vector<SauceRecordValues> kRooms{{"A1", "Aula 1", "AULA1"}, {"A2", "Aula 2", "AULA2"}};

// The kinds a comparison with the old tables gives.
const std::initializer_list<NoteKind> kChangeKinds{NoteKind::RowAdded, NoteKind::RowRemoved,
                                                   NoteKind::CodeMoved};

// How each table changed, by name.
std::map<std::string, std::pair<std::size_t, std::size_t>>
changesByTable(const ConversionSummary& summary) {
    // A std::map keeps one entry per table name, sorted; if the summary listed a table twice, the
    // later entry would win.
    std::map<std::string, std::pair<std::size_t, std::size_t>> changes;
    for (const TableChange& change : summary.changes) {
        // The pair is (added, removed); code moves are counted in neither.
        changes[change.table] = {change.added, change.removed};
    }
    return changes;
}

class TableChanges : public ::testing::Test {
protected:
    // Each call overwrites the same document path while the exchange folder keeps what earlier
    // calls wrote, so a second call behaves as a fresh export of the same school.
    ConversionSummary convert(const std::string& xml) {
        writeFile(document, xml);
        return ConversionRun(document, exchange.path(), frames).run();
    }

    TempDir home;
    TempDir exchange;
    // The document lives in home rather than in exchange, so the exchange folder holds only what a
    // test or a run puts there.
    std::filesystem::path document = home / "sauce.xml";
    OneFrame frames;
};

// Horadia knows teachers by their codes: when a new teacher comes first in the list and takes
// the code an earlier one had, a timetable made on the old tables would give her his lessons.
TEST_F(TableChanges, TeachersAddedBeforeOthersOfTheSameSurnameTakeTheirCodes) {
    // Against the empty folder, Ana takes PEREZ and Eva PEREZ1, as the later code-moved notes
    // show.
    const auto first = convert(smallSchoolXml(
        {{"E1", "Ana Pérez", "PEREZ"}, {"E2", "Eva Pérez", "PEREZ"}, {"E5", "Juan Gil", "GIL"}},
        kRooms));
    EXPECT_TRUE(first.changes.empty()) << "nothing to compare with in an empty folder";

    // Juan Gil's new name changes no code and is no new row.
    const auto second = convert(smallSchoolXml({{"E0", "Luis Pérez", "PEREZ"},
                                                {"E1", "Ana Pérez", "PEREZ"},
                                                {"E2", "Eva Pérez", "PEREZ"},
                                                {"E5", "Juan Gil Ruiz", "GIL"}},
                                               kRooms));

    // Trace: Luis (E0) now comes first and takes PEREZ, pushing Ana to PEREZ1 and Eva to PEREZ2.
    // PEREZ and PEREZ1 had other owners before, so each gives a code-moved note. PEREZ2 had no old
    // row, so it gives none.
    EXPECT_THAT(noteLines(second.notes, kChangeKinds),
                ElementsAre("row-added table=PROFT value=E0 (Luis Pérez)",
                            "code-moved table=PROFT code=PEREZ before=E1 (Ana Pérez) "
                            "after=E0 (Luis Pérez)",
                            "code-moved table=PROFT code=PEREZ1 before=E2 (Eva Pérez) "
                            "after=E1 (Ana Pérez)"));
    const auto changes = changesByTable(second);
    // Every table the first run wrote was there to compare with, so each of the eight gets an
    // entry, even with zero changes.
    EXPECT_EQ(changes.size(), 8u) << "every table had an old one to compare with";
    // Only E0 is new; the two moved codes add and remove nothing.
    EXPECT_EQ(changes.at("PROFT"), std::make_pair(std::size_t{1}, std::size_t{0}));
    for (const auto& [table, change] : changes) {
        if (table != "PROFT") {
            EXPECT_EQ(change, std::make_pair(std::size_t{0}, std::size_t{0})) << table;
        }
    }
}

TEST_F(TableChanges, ARemovedRoomIsNotedAndTheCodesLeftKeepTheirRooms) {
    const std::vector<SauceRecordValues> teachers{{"E1", "Ana Pérez", "PEREZ"}};
    // Only the tables this first conversion leaves matter, so its summary is dropped.
    convert(smallSchoolXml(teachers, kRooms));
    const auto second = convert(smallSchoolXml(teachers, {kRooms[1]}));

    // A1 goes, and A2 still has AULA2, so only the removal is noted and no code moves.
    EXPECT_THAT(noteLines(second.notes, kChangeKinds),
                ElementsAre("row-removed table=AULAT value=A1 (Aula 1)"));
    EXPECT_EQ(changesByTable(second).at("AULAT"), std::make_pair(std::size_t{0}, std::size_t{1}));
}

// An old table without its names still says which codes moved, by the rows' keys.
TEST_F(TableChanges, AnOldTableWithoutNamesNamesItsRowsByKey) {
    // Seeds an old PROFT with no NOMBRE column and one row, PEREZ for E1, before any conversion
    // has run.
    writeTable(exchange.path(), withoutField(tables::PROFT::layout, "NOMBRE"),
               {{{"ABREV", "PEREZ"}, {"X_EMPLEADO", "E1"}}});
    const auto summary = convert(
        smallSchoolXml({{"E0", "Luis Pérez", "PEREZ"}, {"E1", "Ana Pérez", "PEREZ"}}, kRooms));

    // The old side has no name to show, so before= gives the key E1 alone; after= takes its name
    // from the new document.
    EXPECT_THAT(noteLines(summary.notes, kChangeKinds),
                ElementsAre("row-added table=PROFT value=E0 (Luis Pérez)",
                            "code-moved table=PROFT code=PEREZ before=E1 after=E0 (Luis Pérez)"));
}

// Another program's old PROFT in UTF-8, as its .cpg file says: read in that code page (through
// the conversion's own hold on the .cpg, the one way Windows lets a held file be read), Ñ17 is
// the teacher the document still has. A .cpg that is a link is not followed, and the table is
// not compared rather than misread.
struct OldCodePageFile {
    std::string name;
    std::function<void(const std::filesystem::path& exchange, const TempDir& home)> make;
    // The expected note lines, including table-not-compared ones.
    std::vector<std::string> notes;
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const OldCodePageFile& c, std::ostream* out) {
    *out << c.name;
}

class OldTableCodePage : public TableChanges,
                         public ::testing::WithParamInterface<OldCodePageFile> {};

TEST_P(OldTableCodePage, IsTheOneItsOwnCpgFileNames) {
    // Pads with spaces to a width counted in bytes, so "PEÑA" takes 5 of its 10; the width must be
    // at least the text's size.
    const auto padded = [](const std::string& text, std::size_t width) {
        return text + std::string(width - text.size(), ' ');
    };
    // A raw dBASE file whose character fields hold UTF-8 bytes; the leading space is the record's
    // not-deleted flag. Only a UTF-8 reading gives back Ñ17.
    writeFile(exchange / "PROFT.DBF",
              dbfFile(0x03, {{"ABREV", 'C', 10}, {"NOMBRE", 'C', 80}, {"X_EMPLEADO", 'C', 10}},
                      {" " + padded("PEÑA", 10) + padded("Ana Peñalver", 80) + padded("Ñ17", 10)}));
    // The .cpg is made after the table, just before the conversion reads both.
    GetParam().make(exchange.path(), home);

    // The document has the same teacher with the same key and code, so an old table read in the
    // right code page gives no change notes at all.
    const auto summary =
        convert(smallSchoolXml({{"Ñ17", "Ana Peñalver", "PEÑA"}}, {{"A1", "Aula", "A1"}}));

    // TableNotCompared is added to kChangeKinds here, so that a refused .cpg shows up.
    EXPECT_EQ(noteLines(summary.notes, {NoteKind::RowAdded, NoteKind::RowRemoved,
                                        NoteKind::CodeMoved, NoteKind::TableNotCompared}),
              GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldTableCodePage,
    ::testing::Values(OldCodePageFile{"APlainFile",
                                      [](const std::filesystem::path& exchange, const TempDir&) {
                                          // The lower-case name still matches PROFT.DBF, and the
                                          // expected notes are empty.
                                          writeFile(exchange / "proft.CPG", "UTF-8");
                                      },
                                      {}}
#ifndef _WIN32
                      ,
                      OldCodePageFile{
                          "ALink",
                          [](const std::filesystem::path& exchange, const TempDir& home) {
                              // The target lies outside the exchange folder, in home, and only the
                              // link named PROFT.cpg is in it.
                              writeFile(home / "utf8.cpg", "UTF-8");
                              std::filesystem::create_symlink(home / "utf8.cpg",
                                                              exchange / "PROFT.cpg");
                          },
                          {"table-not-compared table=PROFT reason=unknown-code-page"}}
#endif
                      ),
    [](const auto& info) { return info.param.name; });

// What the folder held before a first conversion: nothing to compare with, and no reason to
// stop the run.
struct OldFolder {
    std::string name;
    std::function<void(const std::filesystem::path&)> prepare;
};

void PrintTo(const OldFolder& folder, std::ostream* out) {
    *out << folder.name;
}

class NothingToCompare : public TableChanges, public ::testing::WithParamInterface<OldFolder> {};

// Each prepared folder leaves nothing comparable. The run must still finish, note no changes and
// write PROFT with both teachers.
TEST_P(NothingToCompare, TheRunGivesNoChangesAndReplacesTheTables) {
    GetParam().prepare(exchange.path());
    const auto summary = convert(
        smallSchoolXml({{"E0", "Luis Pérez", "PEREZ"}, {"E1", "Ana Pérez", "PEREZ"}}, kRooms));

    EXPECT_TRUE(summary.changes.empty());
    EXPECT_EQ(noteLines(summary.notes, kChangeKinds), std::vector<std::string>{});
    EXPECT_EQ(readRows(exchange / "PROFT.DBF").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingToCompare,
    ::testing::Values(OldFolder{"Empty", [](const std::filesystem::path&) {}},
                      OldFolder{"Damaged",
                                [](const std::filesystem::path& folder) {
                                    // Bytes that are no table at all.
                                    writeFile(folder / "PROFT.DBF", "not a table at all");
                                }},
                      OldFolder{"ForeignWithoutTheKey",
                                [](const std::filesystem::path& folder) {
                                    // An old PROFT with no X_EMPLEADO key column, so its rows
                                    // cannot be matched to the new ones.
                                    writeTable(folder,
                                               withoutField(tables::PROFT::layout, "X_EMPLEADO"),
                                               {{{"ABREV", "PEREZ"}}});
                                }},
                      OldFolder{"ForeignWithoutTheCode",
                                [](const std::filesystem::path& folder) {
                                    // An old PROFT that keeps the key but has no ABREV code
                                    // column.
                                    writeTable(folder, withoutField(tables::PROFT::layout, "ABREV"),
                                               {{{"X_EMPLEADO", "E1"}}});
                                }}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace velmora::testing
