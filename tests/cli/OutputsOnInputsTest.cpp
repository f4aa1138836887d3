// No file a run writes may land on a file the run reads or writes: a report asked for on the
// document, on a table's file in any letter case, on SOLUC, on the result, on the program's own
// files in the exchange folder, or on any of them through a link, is refused before anything
// changes, with words that name both files' parts in the run.
#include "services/files/FileReplacement.h"
#include "support/ExchangeSets.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace velmora::testing {
namespace {

enum class Run { Convert, Results };

// Both sets of tables and their documents; the exchange folder a run of the kind works on: a
// copy of the old set for a conversion, the new set with its SOLUC for a results run.
struct Scene {
    explicit Scene(Run run)
        : exchange(run == Run::Convert ? sets.freshExchange("ex") : sets.newSet) {}

    std::filesystem::path result() const { return sets.root / "ResultadoHoradianuevo.xml"; }

    ExchangeSets sets;
    std::filesystem::path exchange;
};

// What a case asks of the run, and the message it must get.
struct Asked {
    std::filesystem::path report; // none: the run's own outputs clash
    std::filesystem::path document;
    std::string said;
};

struct Case {
    std::string name;
    Run run;
    std::function<Asked(const Scene& scene)> make;

    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

std::string shown(std::filesystem::path file) {
    return "\"" + pathToUtf8(file.make_preferred()) + "\"";
}

// The words of the run's files, as a message names what an output would land on.
const std::string kDocument = "el documento de Sauce que se transforma";
const std::string kSolution = "la solución de Horadia (tabla SOLUC), con el horario que ha hecho";
const std::string kResult = "el documento de resultado que se guarda";
const std::string kOwn = "uno de los archivos y carpetas con los que Velmora sustituye las "
                         "tablas de la carpeta de intercambio sin perder ninguna";
std::string tableFile(const std::string& table) {
    return "un archivo de la tabla " + table + " de la carpeta de intercambio";
}

const std::string kNothingChanged = " No se ha cambiado nada.";

std::string reportOn(const std::filesystem::path& report, const std::string& is) {
    return "El informe no puede escribirse en " + shown(report) + ": es " + is +
           ". Elija otro nombre." + kNothingChanged;
}

std::string reportReaching(const std::filesystem::path& report,
                           const std::filesystem::path& reached, const std::string& is) {
    return "El informe no puede escribirse en " + shown(report) + ": ese nombre lleva a " +
           shown(reached) + ", que es " + is + ". Elija otro nombre." + kNothingChanged;
}

Asked reportAt(const std::filesystem::path& report, std::string said) {
    return {report, {}, std::move(said)};
}

std::vector<Case> cases() {
    std::vector<Case> all{
        {"ConvertReportOnTheDocument", Run::Convert,
         [](const Scene& s) {
             return reportAt(s.sets.newDocument, reportOn(s.sets.newDocument, kDocument));
         }},
        {"ConvertReportOnAnExistingTable", Run::Convert,
         [](const Scene& s) {
             // The old set holds PROFT in lower case.
             const auto report = s.exchange / "proft.dbf";
             return reportAt(report, reportOn(report, tableFile("PROFT")));
         }},
        {"ConvertReportOnATableInAnotherCase", Run::Convert,
         [](const Scene& s) {
             const auto report = s.exchange / "PROFT.DBF";
             return reportAt(report, reportOn(report, tableFile("PROFT")));
         }},
        {"ConvertReportOnATableFileNotThereYet", Run::Convert,
         [](const Scene& s) {
             const auto report = s.exchange / "Aulat.Cpg";
             return reportAt(report, reportOn(report, tableFile("AULAT")));
         }},
        {"ConvertReportOnAnIndex", Run::Convert,
         [](const Scene& s) {
             const auto report = s.exchange / "ASIGNOMT.MDX";
             return reportAt(report, reportOn(report, tableFile("ASIGNOMT")));
         }},
        {"ConvertReportOnTheJournal", Run::Convert,
         [](const Scene& s) {
             const auto report = journalFile(s.exchange);
             return reportAt(report, reportOn(report, kOwn));
         }},
        {"ConvertReportInsideTheLeftovers", Run::Convert,
         [](const Scene& s) {
             const auto leftovers = leftoversFolder(s.exchange);
             std::filesystem::create_directory(leftovers);
             const auto report = leftovers / "informe.json";
             return reportAt(
                 report, "El informe no puede escribirse en " + shown(report) +
                             ": está dentro de " + shown(std::filesystem::canonical(leftovers)) +
                             ", que es " + kOwn + ". Elija otro nombre." + kNothingChanged);
         }},
        {"ConvertReportOnATableThroughAHardLink", Run::Convert,
         [](const Scene& s) {
             const auto report = s.sets.root / "copia.dbf";
             std::filesystem::create_hard_link(s.exchange / "ASIGT.DBF", report);
             return reportAt(report,
                             reportReaching(report, s.exchange / "ASIGT.DBF", tableFile("ASIGT")));
         }},
        {"ConvertReportOnTheDocumentThroughAHardLink", Run::Convert,
         [](const Scene& s) {
             const auto report = s.sets.root / "otro.xml";
             std::filesystem::create_hard_link(s.sets.newDocument, report);
             return reportAt(report, reportReaching(report, s.sets.newDocument, kDocument));
         }},
        {"ConvertTheDocumentIsATable", Run::Convert,
         [](const Scene& s) {
             // The conversion itself would write the table over the document it reads.
             // In place of the table: Windows would not hold both names.
             std::filesystem::remove(s.exchange / "CURSOST.DBF");
             const auto document = s.exchange / "Cursost.dbf";
             std::filesystem::copy_file(s.sets.newDocument, document);
             return Asked{{},
                          document,
                          "La tabla CURSOST no puede escribirse en " + shown(document) + ": es " +
                              kDocument +
                              ". Guarde el documento de Sauce con otro nombre o en otra carpeta." +
                              kNothingChanged};
         }},
        {"ConvertReportOnSoluc", Run::Convert,
         [](const Scene& s) {
             const auto report = s.exchange / "SOLUC.DBF";
             return reportAt(report, reportOn(report, kSolution));
         }},
        {"ResultsReportOnTheDocument", Run::Results,
         [](const Scene& s) {
             return reportAt(s.sets.newDocument, reportOn(s.sets.newDocument, kDocument));
         }},
        {"ResultsReportOnSoluc", Run::Results,
         [](const Scene& s) {
             const auto report = s.exchange / "SOLUC.DBF";
             return reportAt(report, reportOn(report, kSolution));
         }},
        {"ResultsReportOnSolucsCodePageNotThereYet", Run::Results,
         [](const Scene& s) {
             const auto report = s.exchange / "soluc.cpg";
             return reportAt(report, reportOn(report, kSolution));
         }},
        {"ResultsReportOnSolucThroughAHardLink", Run::Results,
         [](const Scene& s) {
             const auto report = s.sets.root / "solucion.dbf";
             std::filesystem::create_hard_link(s.exchange / "SOLUC.DBF", report);
             return reportAt(report, reportReaching(report, s.exchange / "SOLUC.DBF", kSolution));
         }},
        {"ResultsReportOnATable", Run::Results,
         [](const Scene& s) {
             const auto report = s.exchange / "GRUPOST.DBF";
             return reportAt(report, reportOn(report, tableFile("GRUPOST")));
         }},
        {"ResultsReportOnAnEarlierResult", Run::Results,
         [](const Scene& s) {
             writeFile(s.result(), "an earlier result");
             return reportAt(s.result(), reportOn(s.result(), kResult));
         }},
        {"ResultsReportOnTheResultToBe", Run::Results,
         [](const Scene& s) { return reportAt(s.result(), reportOn(s.result(), kResult)); }},
        {"ResultsReportOnTheJournal", Run::Results,
         [](const Scene& s) {
             const auto report = journalFile(s.exchange);
             return reportAt(report, reportOn(report, kOwn));
         }},
        {"ResultsReportOnTheSwapFolder", Run::Results,
         [](const Scene& s) {
             const auto report = swapFolder(s.exchange);
             return reportAt(report, reportOn(report, kOwn));
         }},
    };
#ifndef _WIN32
    all.push_back(
        {"ConvertReportThroughALinkToTheExchangeFolder", Run::Convert, [](const Scene& s) {
             std::filesystem::create_directory_symlink(s.exchange, s.sets.root / "enlace");
             const auto report = s.sets.root / "enlace" / "DIASHORAST.DBF";
             return reportAt(report, reportOn(report, tableFile("DIASHORAST")));
         }});
    all.push_back({"ResultsReportOnALinkToSoluc", Run::Results, [](const Scene& s) {
                       const auto report = s.sets.root / "enlace.dbf";
                       std::filesystem::create_symlink(s.exchange / "SOLUC.DBF", report);
                       return reportAt(report,
                                       reportReaching(report, s.exchange / "SOLUC.DBF", kSolution));
                   }});
#endif
    return all;
}

class OutputsOnInputs : public ::testing::TestWithParam<Case> {};

TEST_P(OutputsOnInputs, AreRefusedNamingBothAndChangeNothing) {
    const Case& c = GetParam();
    Scene scene(c.run);
    const Asked asked = c.make(scene);
    const auto document = asked.document.empty() ? scene.sets.newDocument : asked.document;
    std::vector<std::string> arguments{c.run == Run::Convert ? "convert" : "results",
                                       pathToUtf8(document), "--exchange",
                                       pathToUtf8(scene.exchange)};
    if (!asked.report.empty()) {
        arguments.insert(arguments.end(), {"--report", pathToUtf8(asked.report)});
    }
    // Everything the run could touch lies under the sets' root: the documents, both sets of
    // tables with SOLUC, an earlier result, the links; the program's output goes elsewhere.
    const auto before = treeSnapshot(scene.sets.root.path());
    TempDir home;

    const CliOutcome refused = runCli(home, arguments);

    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, asked.said + "\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(treeSnapshot(scene.sets.root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputsOnInputs, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace velmora::testing
