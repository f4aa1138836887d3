/*
 * Builds the velmora-cli parser with its three subcommands, parses the arguments as UTF-8 and maps
 * the outcome to an exit status. The commands run inside parse through their callbacks, so their
 * exceptions are caught here as well. A parse error or a bad frame choice gives 2, any other
 * failure 1, and success 0.
 */
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/SpanishCommandLine.h"
#include "messages/CommandLineTexts.h"
#include "messages/Messages.h"
#include "services/Error.h"
#include "services/files/ExchangeFolder.h"
#include "services/files/FileSystem.h"
#include "velmora/Version.h"

#include <iostream>

namespace velmora::cli {

std::filesystem::path exchangeFolderOrDefault(const std::string& option) {
    // An empty string means --exchange was not given.
    return option.empty() ? defaultExchangeFolder() : pathFromUtf8(option);
}

namespace {

// The frames given with --frames are part of the command line.
bool isUsageProblem(velmora::ErrorKind kind) {
    using velmora::ErrorKind;
    return kind == ErrorKind::FramesNotChosen || kind == ErrorKind::UnknownFrame ||
           kind == ErrorKind::TooManyFrames;
}

} // namespace

int runCommandLine(int argc, char** argv) {
    const ConsoleOutput console;
    CLI::App app{messages::commandLine::kProgramDescription, "velmora-cli"};
    // A path such as /HTEMP/escuela.xml is a path on Windows too, never an option.
    app.allow_windows_style_options(false);
    // Exactly one subcommand is required; none, or two, is a parse error and gives exit status 2.
    app.require_subcommand(1);
    addConvertCommand(app);
    addResultsCommand(app);
    addDumpCommand(app);
    speakSpanish(app, std::string("velmora-cli (") + velmora::programName + ") " +
                          velmora::programVersion);
    app.footer(messages::commandLine::kProgramFooter);
    std::vector<std::string> arguments = argumentsAsUtf8(argc, argv);
    // The pointers point into arguments, which must outlive parse.
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    try {
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        // app.exit prints the message and returns 0 for a help request, which stays 0; every other
        // parse error becomes 2.
        return status == 0 ? 0 : 2;
    } catch (const NoSuchDocument& error) {
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const velmora::Error& error) {
        std::cerr << messages::describe(error) << "\n";
        // A missing, unknown or excess frame from --frames is a usage error, so it gives 2 rather
        // than 1.
        return isUsageProblem(error.kind()) ? 2 : 1;
    } catch (const std::exception& error) {
        std::cerr << messages::describe(error) << "\n";
        return 1;
    }
    return 0;
}

} // namespace velmora::cli
