#include "cli/Commands.h"
#include "cli/NoteLines.h"
#include "cli/RunReport.h"
#include "conversion/ConversionRun.h"
#include "conversion/FrameSelection.h"
#include "messages/CommandLineTexts.h"
#include "messages/CommandTexts.h"
#include "messages/Messages.h"
#include "services/Error.h"
#include "services/files/FileSystem.h"
#include "services/files/WholeFile.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

struct ConvertOptions {
    std::string document;
    std::string exchange;
    std::vector<std::string> frames;
    std::string report;
};

// The report changes with the tables or not at all: its draft is made before the run starts,
// once its place is known to be none of the run's files, so that a report that cannot be written
// stops the run before it changes anything; it is written once the run knows what it did, and
// put in place together with the new tables. Whether the disk confirms its name is known only
// then, and judged once the tables are final: notConfirmed says why it did not.
void writeReportAlong(ConversionRun& run, FileDraft& report, const std::filesystem::path& document,
                      std::error_code& notConfirmed) {
    run.alongWithTables({
        .prepare =
            [&report, &document](const ConversionSummary& summary) {
                report.write(
                    [&](std::ostream& out) { writeConversionReport(out, document, summary); });
                report.finish();
            },
        .putInPlace =
            [&report, &notConfirmed] {
                notConfirmed = report.putInPlace({.folderSyncRequired = false});
            },
    });
}

void runConversion(const ConvertOptions& options) {
    const std::filesystem::path document = pathFromUtf8(options.document);
    if (!documentExists(document)) {
        throw NoSuchDocument();
    }
    TypedFrameChooser frames(options.frames);
    const std::filesystem::path folder = exchangeFolderOrDefault(options.exchange);
    ConversionRun run(document, folder, frames);
    std::optional<FileDraft> report;
    std::error_code reportNotConfirmed;
    if (!options.report.empty()) {
        const std::filesystem::path file = pathFromUtf8(options.report);
        run.alsoWrites(file, FileRole::Report);
        report.emplace(file);
        writeReportAlong(run, *report, document, reportNotConfirmed);
    }
    const ConversionSummary summary = run.run();
    if (reportNotConfirmed) {
        throw Error(ErrorKind::ReportNotConfirmed,
                    {.file = report->target(), .system = reportNotConfirmed});
    }

    std::cout << messages::tablesWrittenIn(pathToUtf8(folder)) << "\n";
    for (const auto& [table, rows] : summary.rowsPerTable) {
        std::cout << "  " << std::left << std::setw(12) << table
                  << messages::commandLine::recordCount(rows);
        const auto change =
            std::find_if(summary.changes.begin(), summary.changes.end(),
                         [&table](const TableChange& c) { return c.table == table; });
        if (change != summary.changes.end() && (change->added > 0 || change->removed > 0)) {
            std::cout << ": " << messages::rowChanges(change->added, change->removed);
        }
        std::cout << "\n";
    }
    printNoteCounts(std::cout, summary.notes, !options.report.empty());
}

} // namespace

void addConvertCommand(CLI::App& app) {
    namespace words = messages::commandLine;
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* command = app.add_subcommand("convert", words::kConvertCommand);
    command->add_option("DOCUMENTO", options->document, words::kDocumentArgument)
        ->required()
        ->option_text(words::kRequiredDocument);
    command->add_option("--exchange", options->exchange, words::kConvertExchangeOption)
        ->option_text(words::kFolderValue);
    command->add_option("--frames", options->frames, words::kFramesOption)
        ->delimiter(',')
        ->option_text(words::kFramesValue);
    command->add_option("--report", options->report, words::kConvertReportOption)
        ->option_text(words::kFileValue);
    command->callback([options] { runConversion(*options); });
}

} // namespace velmora::cli
