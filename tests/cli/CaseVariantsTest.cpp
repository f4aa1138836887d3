// A Linux folder can hold PROFT.DBF beside proft.dbf. Which one Horadia means cannot be told, and
// a conversion that replaced them both would lose one without a word: every run that would use
// the table stops before it changes anything, and names both files.
#include "formats/ExchangeTables.h"
#include "support/ExchangeSets.h"
#include "support/TableFixtures.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

#ifndef _WIN32

// A school, and an exchange folder with the tables a conversion and a timetable leave.
struct Scene {
    Scene() {
        std::filesystem::create_directory(sauce);
        std::filesystem::create_directory(exchange);
        writeFile(document, sauceXml({{"PROFESORES", {{"E1", "F1", "Ana", "ANA"}}},
                                      {"JORNADAS", {{"M1", "Mañana", "-"}}}}));
        for (const TableLayout& layout : convertedTables()) {
            writeTable(exchange, layout, {});
        }
        writeTable(exchange, tables::SOLUC::layout, {});
    }

    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> both = treeSnapshot(exchange);
        both.merge(treeSnapshot(sauce));
        return both;
    }

    TempDir temp;
    std::filesystem::path sauce = temp / "sauce";
    std::filesystem::path document = sauce / "escuela.xml";
    std::filesystem::path exchange = temp / "HTEMP";
};

struct VariantCase {
    const char* name;
    std::vector<std::string> command; // the document and the folder follow
    std::string file;                 // written over with other bytes, unless it is there
    std::string variant;              // the same name in other letters
    std::string table;
};

void PrintTo(const VariantCase& c, std::ostream* os) {
    *os << c.name;
}

class CaseVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(CaseVariants, StopTheRunBeforeAnythingChangesAndAreBothNamed) {
    const VariantCase& c = GetParam();
    Scene scene;
    if (!std::filesystem::exists(scene.exchange / c.file)) {
        writeFile(scene.exchange / c.file, "de Horadia");
    }
    writeFile(scene.exchange / c.variant, "de otro programa");
    const auto before = scene.snapshot();

    std::vector<std::string> arguments = c.command;
    if (arguments.front() != "dump") {
        arguments.push_back(pathToUtf8(scene.document));
    }
    arguments.insert(arguments.end(), {"--exchange", pathToUtf8(scene.exchange)});
    const CliOutcome outcome = runCli(scene.temp, arguments);

    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "La carpeta de intercambio \"" + pathToUtf8(scene.exchange) +
                               "\" tiene dos archivos para la tabla " + c.table +
                               " que solo se distinguen por las mayúsculas: \"" + c.file +
                               "\" y \"" + c.variant +
                               "\". Deje solo uno y vuelva a intentarlo. No se ha cambiado "
                               "nada.\n");
    EXPECT_EQ(scene.snapshot(), before);
}

// Upper-case names sort first: each case gives its two names in the order the message does.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseVariants,
    ::testing::Values(
        VariantCase{"ConvertWithTwoTeacherTables", {"convert"}, "PROFT.DBF", "proft.dbf", "PROFT"},
        VariantCase{"ConvertWithTwoIndexes", {"convert"}, "ASIGT.MDX", "Asigt.Mdx", "ASIGT"},
        VariantCase{"ConvertWithTwoCodePageFiles", {"convert"}, "AULAT.CPG", "aulat.cpg", "AULAT"},
        VariantCase{"ResultsWithTwoSolutions", {"results"}, "SOLUC.DBF", "soluc.DBF", "SOLUC"},
        VariantCase{"ResultsWithTwoCodePageFiles", {"results"}, "SOLUC.CPG", "soluc.cpg", "SOLUC"},
        VariantCase{
            "DumpWithTwoTables", {"dump", "GRUPOST"}, "GRUPOST.DBF", "Grupost.Dbf", "GRUPOST"}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

} // namespace
} // namespace velmora::testing
