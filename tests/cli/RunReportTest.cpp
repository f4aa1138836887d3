/*
 * Checks the notes that `convert` and `results` runs give the school: a summary under "Avisos:" on
 * stdout that counts each kind, and, with `--report FILE`, a JSON file that holds every note with
 * its details. `ConvertReport` runs two conversions into one exchange folder, so the second is
 * compared with the tables the first left. `ResultsReport` writes the tables and SOLUC directly
 * before each `results` run. `FailingRunReport` checks that a run ending with status 1 leaves an
 * earlier report byte for byte as it was.
 */
#include "formats/ExchangeTables.h"
#include "support/TableFixtures.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

// The first conversion; nothing in it for the school to hear of.
const std::string kBefore =
    smallSchoolXml({{"E1", "Ana Pérez", "PEREZ"}, {"E5", "Juan Gil", "GIL"}},
                   {{"A1", "Aula 1", "AULA1"}, {"A2", "Aula 2", "AULA2"}});

// The next: a teacher of the same surname comes first and takes Ana Pérez's code, a room is
// gone and another has lost its name and code.
const std::string kAfter = smallSchoolXml(
    {{"E0", "Luis Pérez", "PEREZ"}, {"E1", "Ana Pérez", "PEREZ"}, {"E5", "Juan Gil", "GIL"}},
    {{"A2", "Aula 2", "AULA2"}, {"A9"}});

// `home` and `exchange` live for the whole test, so a second `convert` finds the tables the first
// one wrote and reports what changed.
class ConvertReport : public ::testing::Test {
protected:
    // Rewrites the document at the same path on every call, so both runs, and the report's
    // `document` field, name one file; extra arguments such as `--report` go after `--exchange`.
    CliOutcome convert(const std::string& xml, std::vector<std::string> more = {}) {
        writeFile(document, xml);
        std::vector<std::string> arguments{"convert", pathToUtf8(document), "--exchange",
                                           pathToUtf8(exchange.path())};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runCli(home, arguments);
    }

    TempDir home;
    TempDir exchange;
    // The name holds a non-ASCII letter; the report's `document` field is compared with its UTF-8
    // form.
    std::filesystem::path document = home / "horario-año.xml";
    std::filesystem::path report = home / "avisos.json";
};

// The first run converts into an empty folder, so it has no notes and no "Avisos:" block; every
// note of the second run comes from `kAfter`.
TEST_F(ConvertReport, TheSummaryCountsEachKindAndWhatEachReplacedTableGainedAndLost) {
    const CliOutcome first = convert(kBefore);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_THAT(first.out, Not(HasSubstr("Avisos:")));

    const CliOutcome second = convert(kAfter);
    ASSERT_EQ(second.status, 0) << second.err;
    // PROFT goes from 2 records to 3 (E0 is new) and AULAT from 2 to 1 (A1 removed; A9 has too few
    // values to become a record); table names are padded to one column.
    EXPECT_THAT(second.out, HasSubstr("\n  PROFT       3 registros: 1 nuevo y 0 quitados\n"));
    EXPECT_THAT(second.out, HasSubstr("\n  AULAT       1 registro: 0 nuevos y 1 quitado\n"));
    EXPECT_THAT(second.out, HasSubstr("\n  GRUPOST     1 registro\n")) << "unchanged: no counts";
    // Five notes, one of each kind: Ana Pérez, record 2, gets PEREZ1 because Luis Pérez, now
    // first, takes PEREZ, which is the code-moved note. Without `--report`, the run ends with the
    // hint.
    EXPECT_THAT(second.out,
                EndsWith("  DIASHORAST  7 registros\n"
                         "Avisos:\n"
                         "  1 código numerado para que no se repita\n"
                         "  1 registro del documento sin usar\n"
                         "  1 registro nuevo desde la transformación anterior\n"
                         "  1 registro quitado desde la transformación anterior\n"
                         "  1 código que ahora nombra a otro profesor, aula, grupo o materia\n"
                         "Cada aviso, con dónde y qué: la misma orden con --report ARCHIVO.\n"));
    // Notes are printed on stdout only; stderr stays empty on success.
    EXPECT_EQ(second.err, "");
}

TEST_F(ConvertReport, TheReportHoldsTheTablesTheirChangesAndEveryNoteWithItsDetails) {
    const CliOutcome first = convert(kBefore, {"--report", pathToUtf8(report)});
    ASSERT_EQ(first.status, 0) << first.err;
    const Json firstReport = Json::parse(readFile(report));
    // `changes` is empty after a first conversion but holds all eight tables after the second,
    // even unchanged ones at 0/0, unlike the summary, which prints no counts for unchanged tables.
    EXPECT_EQ(firstReport.at("changes"), Json::object()) << "the folder held no tables";
    EXPECT_EQ(firstReport.at("notes"), Json::array());

    const CliOutcome second = convert(kAfter, {"--report", pathToUtf8(report)});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_THAT(second.out, Not(HasSubstr("--report ARCHIVO"))) << "the notes are in the file";

    const Json json = Json::parse(readFile(report));
    EXPECT_EQ(json.at("run"), "convert");
    EXPECT_EQ(json.at("document"), pathToUtf8(document));
    const Json& tables = json.at("tables");
    ASSERT_TRUE(tables.is_object());
    EXPECT_EQ(tables.size(), 8u);
    EXPECT_EQ(tables.at("PROFT"), 3);
    EXPECT_EQ(tables.at("AULAT"), 1);
    EXPECT_EQ(tables.at("DIASHORAST"), 7);
    const Json& changes = json.at("changes");
    EXPECT_EQ(changes.size(), 8u);
    EXPECT_EQ(changes.at("PROFT"), Json({{"added", 1}, {"removed", 0}}));
    EXPECT_EQ(changes.at("AULAT"), Json({{"added", 0}, {"removed", 1}}));
    EXPECT_EQ(changes.at("CURSOST"), Json({{"added", 0}, {"removed", 0}}));
    // The expected array fixes the order of the notes as well as their fields; record numbers
    // count from 1 within their table or section.
    EXPECT_EQ(json.at("notes"), Json::parse(R"json([
        {"kind": "code-numbered", "table": "PROFT", "record": 2, "field": "ABREV",
         "value": "PEREZ", "code": "PEREZ1"},
        {"kind": "record-skipped", "section": "AULAS", "record": 2, "reason": "few-values"},
        {"kind": "row-added", "table": "PROFT", "value": "E0 (Luis Pérez)"},
        {"kind": "code-moved", "table": "PROFT", "code": "PEREZ", "before": "E1 (Ana Pérez)",
         "after": "E0 (Luis Pérez)"},
        {"kind": "row-removed", "table": "AULAT", "value": "A1 (Aula 1)"}
    ])json"))
        << json.at("notes").dump(2);
}

// Records too short to use are one note for their section, whatever their number: a document
// of millions of empty records must not make a report, or a memory, of millions of notes.
TEST_F(ConvertReport, RecordsTooShortToUseAreOneNoteForTheirSectionWithTheirCount) {
    // One usable room, then 2000 short records (indices 0, 3, 6 … get one value, the rest none),
    // then another usable room. So AULAT gets 2 records, and the one note points at record 2 with
    // 1999 repeats, 2000 in all.
    std::vector<std::vector<std::string>> rooms{{"A1", "Aula 1", "AULA1"}};
    for (int record = 0; record < 2000; ++record) {
        rooms.push_back(record % 3 == 0 ? std::vector<std::string>{"X"}
                                        : std::vector<std::string>{});
    }
    rooms.push_back({"A2", "Aula 2", "AULA2"});
    const CliOutcome run = convert(smallSchoolXml({{"E1", "Ana Pérez", "PEREZ"}}, rooms),
                                   {"--report", pathToUtf8(report)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("  2000 registros del documento sin usar\n"));

    const Json json = Json::parse(readFile(report));
    EXPECT_EQ(json.at("tables").at("AULAT"), 2);
    EXPECT_EQ(json.at("notes"), Json::parse(R"json([
        {"kind": "record-skipped", "section": "AULAS", "record": 2, "reason": "few-values",
         "repeats": 1999}
    ])json"))
        << json.at("notes").dump(2);
}

// A results run over one teacher's tables: a placed lesson, one Horadia left unplaced, one
// for a teacher the tables do not have and one in a room they do not have.
class ResultsReport : public ::testing::Test {
protected:
    // The document lives in `sauce`, and the result is written next to it as "ResultadoHoradia"
    // plus the document's name. Each converted table is first written empty, then PROFT, AULAT,
    // DIASHORAST and SOLUC are written with rows.
    void SetUp() override {
        std::filesystem::create_directory(sauce);
        std::filesystem::create_directory(exchange);
        writeFile(document, sauceXml({{"PROFESORES", {{"E1", "F1", "Ana", "ANA"}}}}));
        for (const TableLayout& layout : convertedTables()) {
            writeTable(exchange, layout, {});
        }
        writeTable(exchange, tables::PROFT::layout, {{{"ABREV", "ANA"}, {"X_EMPLEADO", "E1"}}});
        writeTable(exchange, tables::AULAT::layout, {{{"ABREV", "A1"}, {"DEPCENTRO", "8001"}}});
        writeTable(exchange, tables::DIASHORAST::layout,
                   {{{"DIHO", "11"}, {"MARCO", "0"}, {"DIA", "1"}, {"CODDIHO", "101"}}});
        // SOLUC record 1 is placed, record 2 has day 0 and is not placed, record 3 names an
        // unknown teacher, and record 4 names an unknown room but is still counted as a lesson.
        writeTable(
            exchange, tables::SOLUC::layout,
            {{{"PROF", "ANA"}, {"AULA", "A1"}, {"DIA", "1"}, {"HORA", "1"}, {"MARCO", "0"}},
             {{"PROF", "ANA"}, {"DIA", "0"}},
             {{"PROF", "ZZZ"}, {"DIA", "1"}, {"HORA", "1"}, {"MARCO", "0"}},
             {{"PROF", "ANA"}, {"AULA", "Z9"}, {"DIA", "1"}, {"HORA", "1"}, {"MARCO", "0"}}});
    }

    CliOutcome results(std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"results", pathToUtf8(document), "--exchange",
                                           pathToUtf8(exchange)};
        arguments.insert(arguments.end(), more.begin(), more.end());
        // Runs from `temp`, not from `sauce`, so the result's location follows the document and
        // not the working directory.
        return runCli(temp, arguments);
    }

    TempDir temp;
    std::filesystem::path sauce = temp / "sauce";
    std::filesystem::path exchange = temp / "HTEMP";
    std::filesystem::path document = sauce / "export.xml";
    std::filesystem::path result = sauce / "ResultadoHoradiaexport.xml";
    std::filesystem::path report = temp / "avisos.json";
};

TEST_F(ResultsReport, TheSummaryCountsEachKind) {
    const CliOutcome outcome = results();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // On success stdout is the result's path followed by the notes summary: one unplaced lesson
    // and two unknown codes.
    EXPECT_EQ(outcome.out,
              pathToUtf8(result) +
                  "\n"
                  "Avisos:\n"
                  "  1 clase sin colocar en el horario\n"
                  "  2 códigos de SOLUC que las tablas no conocen\n"
                  "Cada aviso, con dónde y qué: la misma orden con --report ARCHIVO.\n");
}

TEST_F(ResultsReport, TheReportHoldsTheResultTheLessonsAndEveryNote) {
    const CliOutcome outcome = results({"--report", pathToUtf8(report)});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    const Json json = Json::parse(readFile(report));
    EXPECT_EQ(json.at("run"), "results");
    EXPECT_EQ(json.at("document"), pathToUtf8(document));
    EXPECT_EQ(json.at("result"), pathToUtf8(result));
    // Only records 1 and 4 become lessons; records 2 and 3 are left out.
    EXPECT_EQ(json.at("lessons"), 2) << "the placed lesson and the one in an unknown room";
    EXPECT_EQ(json.at("notes"), Json::parse(R"json([
        {"kind": "lesson-not-placed", "table": "SOLUC", "record": 2, "reason": "no-day"},
        {"kind": "code-not-found", "table": "SOLUC", "record": 3, "field": "PROF", "code": "ZZZ"},
        {"kind": "code-not-found", "table": "SOLUC", "record": 4, "field": "AULA", "code": "Z9"}
    ])json"))
        << json.at("notes").dump(2);
    // A results report carries `result` and `lessons` instead of `tables`.
    EXPECT_FALSE(json.contains("tables"));
}

// A run that fails has nothing to report; an earlier report must not be taken for this run's.
struct FailingRun {
    std::string name;
    // Each case sets up its own temporary folder and runs the command with `--report` pointing at
    // the given path.
    std::function<CliOutcome(const std::filesystem::path& report)> run;
};

class FailingRunReport : public ::testing::TestWithParam<FailingRun> {};

TEST_P(FailingRunReport, LeavesAnEarlierReportAsItWas) {
    TempDir temp;
    const auto report = temp / "avisos.json";
    // The earlier content has to survive both a failed run and one that would have had notes to
    // write.
    writeFile(report, "{\"run\": \"earlier\"}\n");
    const CliOutcome outcome = GetParam().run(report);
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    EXPECT_NE(outcome.err, "");
    EXPECT_EQ(readFile(report), "{\"run\": \"earlier\"}\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingRunReport,
    ::testing::Values(
        // Its notes of the first builders are made when the last builder fails.
        FailingRun{"ConvertWithABadTime",
                   [](const std::filesystem::path& report) {
                       TempDir home;
                       std::string xml = smallSchoolXml({{"E1", "Ana Pérez", "PEREZ"}}, {{"A9"}});
                       // This assumes the generated XML holds "08:30"; otherwise `find` returns
                       // npos and `replace` throws `std::out_of_range`. Room A9 adds a
                       // skipped-record note before the bad time stops the run.
                       xml.replace(xml.find("08:30"), 5, "8h");
                       writeFile(home / "sauce.xml", xml);
                       return runCli(home,
                                     {"convert", pathToUtf8(home / "sauce.xml"), "--exchange",
                                      pathToUtf8(home.path()), "--report", pathToUtf8(report)});
                   }},
        // Its notes are made when the result cannot be saved where a folder stands.
        FailingRun{
            "ResultsThatCannotBeSaved",
            [](const std::filesystem::path& report) {
                TempDir home;
                writeFile(home / "sauce.xml", smallSchoolXml({{"E1", "Ana", "ANA"}}, {}));
                // A folder at the result path makes saving fail after the SOLUC record with day 0
                // has given a lesson-not-placed note.
                std::filesystem::create_directory(home / "ResultadoHoradiasauce.xml");
                for (const TableLayout& layout : convertedTables()) {
                    writeTable(home.path(), layout, {});
                }
                writeTable(home.path(), tables::SOLUC::layout, {{{"PROF", "ANA"}, {"DIA", "0"}}});
                return runCli(home, {"results", pathToUtf8(home / "sauce.xml"), "--exchange",
                                     pathToUtf8(home.path()), "--report", pathToUtf8(report)});
            }}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace velmora::testing
