/*
 * Registers a "dump" subcommand that prints one exchange table as CSV on standard output. The
 * options live in a shared_ptr that CLI11 fills while parsing and the callback reads afterwards.
 * Dumping tidies the exchange folder, opens the table under a shared lock, prints a header line of
 * column names, then one line per record.
 */
#include "cli/Commands.h"
#include "formats/ExchangeFolderTidy.h"
#include "formats/ExchangeTables.h"
#include "messages/CommandLineTexts.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

// Filled by CLI11 during parsing; an exchange that was not given stays empty and is handed to
// exchangeFolderOrDefault as such.
struct DumpOptions {
    std::string table;
    std::string exchange;
};

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its quotes doubled.
std::string csvField(const std::string& value) {
    // Example: abc goes out unchanged, while a"b,c becomes "a""b,c".
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        return value;
    }
    std::string quoted = "\"";
    for (char c : value) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

void printCsvLine(std::ostream& out, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A comma goes before every field but the first, so there is no trailing comma; an empty
        // vector prints only the line break.
        out << (i == 0 ? "" : ",") << csvField(values[i]);
    }
    out << "\n";
}

void dumpTable(const DumpOptions& options) {
    const std::filesystem::path folder = exchangeFolderOrDefault(options.exchange);
    tidyExchangeFolder(folder);
    DbfReader table = openTable(folder, options.table, LockedFile::Lock::Shared);
    std::vector<std::string> names;
    for (const DbfColumn& column : table.header().columns) {
        names.push_back(column.name);
    }
    printCsvLine(std::cout, names);
    // The loop ends at the first record that next() returns as false.
    while (const auto record = table.next()) {
        std::vector<std::string> values;
        // Values are read by position, one per header column, so every line has as many fields as
        // the header.
        for (std::size_t column = 0; column < names.size(); ++column) {
            values.push_back(record->text(column));
        }
        printCsvLine(std::cout, values);
    }
    std::cout.flush();
}

} // namespace

void addDumpCommand(CLI::App& app) {
    namespace words = messages::commandLine;
    // The lambda holds its own copy of the pointer, which keeps the options alive after this
    // function returns.
    auto options = std::make_shared<DumpOptions>();
    CLI::App* command = app.add_subcommand("dump", words::kDumpCommand);
    command->add_option("TABLA", options->table, words::kTableArgument)
        ->required()
        ->option_text(words::kRequiredTable);
    command->add_option("--exchange", options->exchange, words::kDumpExchangeOption)
        ->option_text(words::kFolderValue);
    command->callback([options] { dumpTable(*options); });
}

} // namespace velmora::cli
