// A failing disk or network share, call by call: each write, seek, flush and rename a run makes
// fails in turn (tests/faults/FaultShim.cpp), and at each point the run either ends well with
// every file as it says, or fails and leaves what was there before, once the next command ran.
#include "support/ExchangeSets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace velmora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

#ifdef _WIN32

TEST(FaultInjection, NeedsAPreloadLibrary) {
    GTEST_SKIP() << "the calls are made to fail by a library loaded before the C library "
                    "(LD_PRELOAD), which Windows does not have; the Linux run of these tests "
                    "covers the same code";
}

#else

const std::vector<std::string> kCallKinds{"write", "seek", "sync", "rename"};

std::map<std::string, long> readCounts(const std::filesystem::path& file) {
    std::map<std::string, long> counts;
    std::istringstream lines(readFile(file));
    std::string kind;
    long count = 0;
    while (lines >> kind >> count) {
        counts[kind] = count;
    }
    return counts;
}

class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(reports);
        std::filesystem::create_directory(documents);
        std::filesystem::copy_file(sets.newDocument, document);
    }

    // Runs velmora-cli once with every call counted, then once for each call of these kinds,
    // that call failing as a failing disk does (EIO) or a full one (ENOSPC); `check` judges each
    // failing run. Gives how many runs were made.
    template <typename Prepare, typename Check>
    int failEachCallInTurn(const std::vector<std::string>& arguments, Prepare prepare, Check check,
                           const std::string& error = "EIO",
                           const std::vector<std::string>& kinds = kCallKinds) {
        prepare();
        const auto counted = home / "counts";
        const CliOutcome whole = runCli(
            home, arguments, withFaultLibrary({{"VELMORA_FAULT_COUNTS", pathToUtf8(counted)}}));
        EXPECT_EQ(whole.status, 0) << whole.err;
        const std::map<std::string, long> counts = readCounts(counted);
        // Every run writes and renames; only the conversion seeks (in its tables).
        EXPECT_GT(counts.at("write"), 0);
        EXPECT_GT(counts.at("sync"), 0);
        EXPECT_GT(counts.at("rename"), 0);
        std::cout << "Calls made:";
        for (const auto& [kind, count] : counts) {
            std::cout << " " << kind << " " << count;
        }
        std::cout << "\n";
        int runs = 0;
        for (const std::string& kind : kinds) {
            for (long call = 1; call <= counts.at(kind); ++call, ++runs) {
                SCOPED_TRACE(kind + " " + std::to_string(call) + " fails with " + error);
                prepare();
                const CliOutcome failed =
                    runCli(home, arguments,
                           withFaultLibrary({{"VELMORA_FAULT_CALL", kind},
                                             {"VELMORA_FAULT_AT", std::to_string(call)},
                                             {"VELMORA_FAULT_ERROR", error}}));
                // What a person reads is the program's own Spanish, never a library's English,
                // and names the cause the system gave.
                EXPECT_THAT(failed.err, Not(HasSubstr("error :")));
                if (error == "ENOSPC") {
                    EXPECT_THAT(failed.err, Not(HasSubstr("fallando")));
                    if (failed.status != 0) {
                        EXPECT_THAT(failed.err, HasSubstr("no hay espacio en el disco"));
                    }
                } else {
                    EXPECT_THAT(failed.err, Not(HasSubstr("no hay espacio")));
                }
                check(failed);
            }
        }
        return runs;
    }

    // A conversion with a report, each call of these kinds failing in turn.
    void failConversionCalls(const std::string& error, const std::vector<std::string>& kinds) {
        const auto exchange = home / "exchange";
        const std::vector<std::string> arguments{"convert",    pathToUtf8(sets.newDocument),
                                                 "--exchange", pathToUtf8(exchange),
                                                 "--report",   pathToUtf8(report)};
        const auto prepare = [&] {
            std::filesystem::remove_all(exchange);
            std::filesystem::copy(sets.oldSet, exchange);
            writeFile(report, "the report of an earlier run");
        };
        prepare();
        ASSERT_EQ(runCli(home, arguments).status, 0);
        const auto newTables = folderContents(exchange);
        const auto newReport = folderContents(reports);
        const auto oldReport =
            std::map<std::string, std::string>{{"avisos.json", "the report of an earlier run"}};

        int ended = 0;
        const auto check = [&](const CliOutcome& run) {
            if (run.status == 0) {
                ++ended;
                EXPECT_THAT(run.out, HasSubstr("Tablas escritas"));
                EXPECT_EQ(folderContents(exchange), newTables);
                EXPECT_EQ(folderContents(reports), newReport);
                return;
            }
            EXPECT_EQ(run.status, 1) << run.err;
            const CliOutcome next =
                runCli(home, {"dump", "AULAT", "--exchange", pathToUtf8(exchange)});
            EXPECT_EQ(next.status, 0) << next.err;
            // A report whose name the disk did not confirm follows tables already final: the
            // run fails, and says that both are in place.
            const bool final = run.err.find("no ha confirmado que el informe") != std::string::npos;
            EXPECT_EQ(folderContents(exchange), final ? newTables : folderContents(sets.oldSet))
                << run.err;
            EXPECT_EQ(folderContents(reports), final ? newReport : oldReport) << run.err;
        };
        const int runs = failEachCallInTurn(arguments, prepare, check, error, kinds);
        std::cout << "A conversion: " << runs << " calls failed in turn with " << error << ", "
                  << ended << " of them runs that still ended well.\n";
    }

    // A results run with a report, each call of these kinds failing in turn.
    void failResultsCalls(const std::string& error, const std::vector<std::string>& kinds) {
        const auto exchange = sets.root / "new";
        const std::vector<std::string> arguments{"results",    pathToUtf8(document),
                                                 "--exchange", pathToUtf8(exchange),
                                                 "--report",   pathToUtf8(report)};
        const auto prepare = [&] {
            writeFile(result, "an earlier result");
            writeFile(report, "the report of an earlier run");
        };
        prepare();
        ASSERT_EQ(runCli(home, arguments).status, 0);
        const std::string newResult = readFile(result);
        const std::string newReport = readFile(report);
        const auto tables = folderContents(exchange);

        int ended = 0;
        const auto check = [&](const CliOutcome& run) {
            EXPECT_EQ(folderContents(exchange), tables);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents),
                                    std::filesystem::directory_iterator()),
                      2)
                << "a draft was left beside the result";
            if (run.status == 0) {
                ++ended;
                EXPECT_EQ(readFile(result), newResult);
                EXPECT_EQ(readFile(report), newReport);
                return;
            }
            EXPECT_EQ(run.status, 1) << run.err;
            // After the result's rename only the words can change: it is in place, and they
            // say so; after the report's too.
            const bool resultInPlace = run.err.find("Se ha guardado") != std::string::npos;
            const bool reportInPlace =
                run.err.find("no ha confirmado que el informe") != std::string::npos;
            EXPECT_EQ(readFile(result), resultInPlace ? newResult : "an earlier result") << run.err;
            EXPECT_EQ(readFile(report), reportInPlace ? newReport : "the report of an earlier run")
                << run.err;
        };
        const int runs = failEachCallInTurn(arguments, prepare, check, error, kinds);
        std::cout << "A results run: " << runs << " calls failed in turn with " << error << ", "
                  << ended << " of them runs that still ended well.\n";
    }

    TempDir home;
    ExchangeSets sets;
    std::filesystem::path reports = home / "reports";
    std::filesystem::path report = reports / "avisos.json";
    std::filesystem::path documents = home / "documents";
    std::filesystem::path document = documents / "nuevo.xml";
    std::filesystem::path result = documents / "ResultadoHoradianuevo.xml";
};

TEST_F(FaultInjection, AConversionEndsWithTheNewSetOrLeavesTheOldOne) {
    failConversionCalls("EIO", kCallKinds);
}

TEST_F(FaultInjection, AResultsRunEndsWithTheResultOrLeavesTheOldOne) {
    failResultsCalls("EIO", kCallKinds);
}

// A full disk is said to be full whichever write or flush it stops, and the school is told to
// free space, not that the disk is failing.
TEST_F(FaultInjection, AFullDiskIsAFullDiskWhereverItStopsARun) {
    failConversionCalls("ENOSPC", {"write", "sync"});
    failResultsCalls("ENOSPC", {"write", "sync"});
}

#endif

} // namespace
} // namespace velmora::testing
