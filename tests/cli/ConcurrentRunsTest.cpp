// Two conversions into one exchange folder at the same moment, as two secretaries at two
// computers sharing it might start them: whichever loses says that the tables are in use or
// being replaced, never that a file is missing or that the journal is damaged, and the folder
// holds one whole set afterwards.
#include "support/ExchangeSets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

namespace velmora::testing {
namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;

struct StartedCli {
    std::unique_ptr<ChildProcess> process;
    std::filesystem::path out;
    std::filesystem::path err;
};

StartedCli start(const std::filesystem::path& folder, const std::string& name,
                 const std::vector<std::string>& arguments) {
    ChildOptions options;
    options.workingFolder = folder;
    options.outputFile = folder / (name + ".out");
    options.errorFile = folder / (name + ".err");
    return {std::make_unique<ChildProcess>(cliProgram(), arguments, options), options.outputFile,
            options.errorFile};
}

TEST(ConcurrentRuns, TheRunThatLosesSaysWhyAndOneWholeSetStands) {
    TempDir home;
    ExchangeSets sets;
    const auto exchange = sets.freshExchange("exchange");
    // The two sets the folder may hold: one conversion's or the other's.
    const auto convertedAlone = [&](const std::filesystem::path& document) {
        const auto alone = home / "alone";
        std::filesystem::create_directory(alone);
        runCli(home, {"convert", pathToUtf8(document), "--exchange", pathToUtf8(alone)});
        auto tables = folderContents(alone);
        std::filesystem::remove_all(alone);
        return tables;
    };
    const auto oldSet = convertedAlone(sets.oldDocument);
    const auto newSet = convertedAlone(sets.newDocument);
    int lost = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<StartedCli> runs;
        for (const auto& document : {sets.newDocument, sets.oldDocument, sets.newDocument}) {
            runs.push_back(
                start(home.path(), "run" + std::to_string(runs.size()),
                      {"convert", pathToUtf8(document), "--exchange", pathToUtf8(exchange)}));
        }
        for (StartedCli& run : runs) {
            const int status = run.process->wait();
            if (status != 0) {
                ++lost;
                EXPECT_EQ(status, 1);
                EXPECT_THAT(readFile(run.err), AnyOf(HasSubstr("está abierta en otro programa"),
                                                     HasSubstr("está sustituyendo ahora")));
            }
        }
        const CliOutcome next = runCli(home, {"dump", "AULAT", "--exchange", pathToUtf8(exchange)});
        EXPECT_EQ(next.status, 0) << next.err;
        const auto now = folderContents(exchange);
        EXPECT_TRUE(now == newSet || now == oldSet) << "the folder holds a mixed set";
    }
    std::cout << lost << " of 36 conversions lost the race and said so.\n";
}

// A conversion holds the old tables from the moment it compares them with its own until it has
// replaced them: another conversion in between is refused, so that what the first says it
// changed is what it replaced.
TEST(ConcurrentRuns, NoConversionReplacesTheTablesBetweenAnotherOnesComparisonAndItsSwap) {
    TempDir home;
    ExchangeSets sets;
    const auto exchange = sets.freshExchange("exchange");
    const auto convert = [&](const std::filesystem::path& document,
                             const std::filesystem::path& folder) {
        return std::vector<std::string>{"convert", pathToUtf8(document), "--exchange",
                                        pathToUtf8(folder)};
    };
    // The first table the conversion writes, once it has compared the old ones with its own.
    const auto scratch = sets.freshExchange("scratch");
    const auto scratchLog = home / "scratch-steps";
    ASSERT_EQ(runStoppingCli(home.path(), convert(sets.newDocument, scratch),
                             {{"VELMORA_STEP_LOG", pathToUtf8(scratchLog)}})
                  .status,
              0);
    int compared = 0;
    std::istringstream steps(readFile(scratchLog));
    for (std::string step; std::getline(steps, step);) {
        ++compared;
        if (step.find(" create ") != std::string::npos &&
            step.find(".velmora-trabajo") != std::string::npos &&
            step.find("ASIGNOMT.DBF") != std::string::npos) {
            break;
        }
    }

    const auto log = home / "steps";
    const auto go = home / "go";
    ChildOptions options;
    options.workingFolder = home.path();
    options.outputFile = home / "first.out";
    options.errorFile = home / "first.err";
    options.environment = {{"VELMORA_STEP_LOG", pathToUtf8(log)},
                           {"VELMORA_WAIT_AFTER_STEP", std::to_string(compared)},
                           {"VELMORA_WAIT_FOR", pathToUtf8(go)}};
    ChildProcess first(stoppingCliProgram(), convert(sets.newDocument, exchange), options);
    for (int waited = 0; waited < 6000; ++waited) {
        std::ifstream in(log);
        const auto lines =
            std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
        if (lines >= compared) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    const CliOutcome second = runCli(home, convert(sets.oldDocument, exchange));
    EXPECT_EQ(second.status, 1);
    EXPECT_THAT(second.err, HasSubstr("está abierta en otro programa"));

    writeFile(go, "");
    ASSERT_EQ(first.wait(), 0) << readFile(home / "first.err");
    EXPECT_EQ(folderContents(exchange).at("PROFT.DBF"),
              folderContents(sets.newSet).at("PROFT.DBF"));
    // What it says it changed is what the same conversion says alone over the same old set.
    const auto alone = sets.freshExchange("alone");
    const CliOutcome reference = runCli(home, convert(sets.newDocument, alone));
    const auto perTable = [](const std::string& out) { return out.substr(out.find('\n')); };
    EXPECT_EQ(perTable(readFile(home / "first.out")), perTable(reference.out));
}

} // namespace
} // namespace velmora::testing
