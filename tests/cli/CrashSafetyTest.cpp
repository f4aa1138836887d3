// A conversion killed after any change it makes to the disk, on every path it can take (the
// replacement, its undo after a failure, the tidying after either) and the command that puts the
// folder right killed in turn: the next command finds either the whole old set or the whole new
// set, and nothing of the killed runs left behind.
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>

namespace velmora::testing {
namespace {

using ::testing::HasSubstr;

constexpr int kStopped = 86;

std::string school(const std::string& teacher) {
    return sauceXml({{"PROFESORES", {{"E1", "01/09/2020", teacher, teacher}}},
                     {"AULAS", {{"A1", "Aula", "A1"}}},
                     {"JORNADAS", {{"M1", "Mañana", "-"}}},
                     {"INTERVALOS",
                      {{"dato=CODIGO_SAUCE|T1", "dato=NOMBRE|Primera", "dato=INICIO|08:00",
                        "dato=FIN|08:55", "dato=ORDEN|1", "dato=CLAVE_JORNADA|M1"}}}});
}

// Every file of the folder with its bytes: a folder of the program's own left behind shows.
std::map<std::string, std::string> contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? readFile(entry.path()) : "(folder)";
    }
    return files;
}

// What the native seam of the test-only build is told to do, and what it says it did.
struct Steps {
    std::optional<int> failAt;
    std::optional<int> stopAfter;
};

class CrashSafety : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(oldDocument, school("ANTIGUO"));
        writeFile(newDocument, school("NUEVO"));
        // The tables as a first conversion leaves them, one under a lower-case name and one
        // with an index, as Horadia may leave them.
        std::filesystem::create_directory(oldSet);
        ASSERT_EQ(convert(oldDocument, oldSet).status, 0);
        std::filesystem::rename(oldSet / "PROFT.DBF", oldSet / "proft.dbf");
        writeFile(oldSet / "ASIGNOMT.MDX", "index");
        std::filesystem::create_directory(newSet);
        ASSERT_EQ(convert(newDocument, newSet).status, 0);
        ASSERT_NE(contents(oldSet), contents(newSet));
    }

    CliOutcome convert(const std::filesystem::path& document, const std::filesystem::path& folder) {
        return runCli(temp, {"convert", document.string(), "--exchange", folder.string()});
    }

    // A command of the test-only build, its changes to the disk listed in `log`.
    CliOutcome withSteps(const std::vector<std::string>& arguments, const Steps& steps,
                         const std::filesystem::path& log) {
        Environment environment{{"VELMORA_STEP_LOG", pathToUtf8(log)}};
        if (steps.failAt) {
            environment.emplace_back("VELMORA_FAIL_STEPS", std::to_string(*steps.failAt));
        }
        if (steps.stopAfter) {
            environment.emplace_back("VELMORA_STOP_AFTER_STEP", std::to_string(*steps.stopAfter));
        }
        return runStoppingCli(temp.path(), arguments, environment);
    }

    std::vector<std::string> convertArguments(const std::filesystem::path& exchange) const {
        return {"convert", newDocument.string(), "--exchange", exchange.string()};
    }
    std::vector<std::string> dumpArguments(const std::filesystem::path& exchange) const {
        return {"dump", "AULAT", "--exchange", exchange.string()};
    }

    // A fresh copy of the old set, converted with the seam doing as told: the changes the
    // conversion made, and how it ended.
    struct Run {
        std::filesystem::path exchange;
        std::vector<std::string> steps;
        CliOutcome outcome;
    };
    Run convertWith(const Steps& steps) {
        Run run;
        run.exchange = temp / ("exchange" + std::to_string(++runs));
        std::filesystem::copy(oldSet, run.exchange);
        const auto log = temp / ("steps" + std::to_string(runs));
        run.outcome = withSteps(convertArguments(run.exchange), steps, log);
        run.steps = stepLog(log);
        return run;
    }

    // Which whole set the folder holds; a failure when it holds neither, or anything else.
    enum class Set { Old, New };
    std::optional<Set> setIn(const std::filesystem::path& exchange) {
        const auto now = contents(exchange);
        if (now == contents(oldSet)) {
            return Set::Old;
        }
        EXPECT_EQ(now, contents(newSet)) << "neither the old set nor the new one";
        return now == contents(newSet) ? std::optional(Set::New) : std::nullopt;
    }

    // The next command comes later than a run's grace for making its work folder's lock: a
    // folder killed before (or after) it had one is then known to be abandoned.
    static void letTimePass(const std::filesystem::path& exchange) {
        for (const auto& entry : std::filesystem::directory_iterator(exchange)) {
            if (entry.path().filename().string().starts_with(".velmora-trabajo-")) {
                ageFolder(entry.path(), std::chrono::hours(1));
            }
        }
    }

    // The next command puts the folder back together and finds a whole set.
    std::optional<Set> afterTheNextCommand(const std::filesystem::path& exchange) {
        letTimePass(exchange);
        const CliOutcome dump = runCli(temp, dumpArguments(exchange));
        EXPECT_EQ(dump.status, 0) << dump.err;
        return setIn(exchange);
    }

    TempDir temp;
    std::filesystem::path oldDocument = temp / "antiguo.xml";
    std::filesystem::path newDocument = temp / "nuevo.xml";
    std::filesystem::path oldSet = temp / "old";
    std::filesystem::path newSet = temp / "new";
    int runs = 0;
};

// The steps of a whole conversion, numbered as the seam numbers them.
TEST_F(CrashSafety, AConversionKilledAfterAnyChangeLeavesTheOldSetOrTheNewOne) {
    const Run whole = convertWith({});
    ASSERT_EQ(whole.outcome.status, 0) << whole.outcome.err;
    ASSERT_GT(whole.steps.size(), 30u);

    std::optional<Set> before;
    for (int step = 1; step <= static_cast<int>(whole.steps.size()); ++step) {
        SCOPED_TRACE("killed after " + whole.steps[static_cast<std::size_t>(step - 1)]);
        const Run killed = convertWith({.stopAfter = step});
        ASSERT_EQ(killed.outcome.status, kStopped) << killed.outcome.err;
        const std::optional<Set> found = afterTheNextCommand(killed.exchange);
        // Until the last new table is in place the replacement is undone; after, it is finished.
        if (before == Set::New) {
            EXPECT_EQ(found, Set::New) << "a later kill gave back the old set";
        }
        before = found;
    }
    EXPECT_EQ(before, Set::New);
}

// A move of the replacement fails; the conversion undoes what it moved, and is killed after any
// change of its undo or of the tidying that follows.
TEST_F(CrashSafety, AConversionKilledWhileItUndoesLeavesTheOldSet) {
    const Run whole = convertWith({});
    ASSERT_EQ(whole.outcome.status, 0) << whole.outcome.err;
    // The moves of the old tables out of the folder and of the new ones in.
    std::vector<int> moves;
    for (std::size_t step = 0; step < whole.steps.size(); ++step) {
        const std::string& change = whole.steps[step];
        if (change.find(" rename ") != std::string::npos &&
            (change.find("anteriores") != std::string::npos ||
             change.find(".velmora-cambio/") != std::string::npos) &&
            change.find(".velmora-trabajo") == std::string::npos &&
            change.find(".velmora-restos") == std::string::npos) {
            moves.push_back(static_cast<int>(step + 1));
        }
    }
    ASSERT_GE(moves.size(), 9u + 8u);
#ifdef _WIN32
    // Under Wine, where a process costs a third of a second: a move out and a move in.
    const std::vector<int> failingMoves{moves[8], moves.back()};
#else
    const std::vector<int> failingMoves{moves.front(), moves[8], moves[9], moves.back()};
#endif
    for (const int failing : failingMoves) {
        const Run failed = convertWith({.failAt = failing});
        SCOPED_TRACE("failed at " + whole.steps[static_cast<std::size_t>(failing - 1)]);
        ASSERT_EQ(failed.outcome.status, 1) << failed.outcome.err;
        EXPECT_THAT(failed.outcome.err,
                    HasSubstr("Las tablas anteriores se han dejado como estaban"));
        EXPECT_EQ(setIn(failed.exchange), Set::Old);
        for (int step = failing + 1; step <= static_cast<int>(failed.steps.size()); ++step) {
            SCOPED_TRACE("killed after " + failed.steps[static_cast<std::size_t>(step - 1)]);
            const Run killed = convertWith({.failAt = failing, .stopAfter = step});
            ASSERT_EQ(killed.outcome.status, kStopped) << killed.outcome.err;
            EXPECT_EQ(afterTheNextCommand(killed.exchange), Set::Old);
        }
    }
}

// The command that puts back together what a killed conversion left is killed in its turn,
// after any change it makes: the command after it still finds the set the first would have.
TEST_F(CrashSafety, ARecoveryKilledAfterAnyChangeIsTakenOnByTheNextCommand) {
    const Run whole = convertWith({});
    ASSERT_EQ(whole.outcome.status, 0) << whole.outcome.err;
    int recoveries = 0;
#ifdef _WIN32
    // Every process costs Wine a third of a second: there every ninth conversion step is taken,
    // and every third change of its recovery; the run on Linux takes them all.
    constexpr int kStride = 9;
    constexpr int kRecoveryStride = 3;
#else
    constexpr int kStride = 1;
    constexpr int kRecoveryStride = 1;
#endif
    for (int step = 1; step <= static_cast<int>(whole.steps.size()); step += kStride) {
        const Run killed = convertWith({.stopAfter = step});
        ASSERT_EQ(killed.outcome.status, kStopped) << killed.outcome.err;
        // What the recovery does, left to finish.
        const auto copy = temp / ("recovered" + std::to_string(step));
        std::filesystem::copy(killed.exchange, copy, std::filesystem::copy_options::recursive);
        const auto log = temp / ("recovery" + std::to_string(step));
        letTimePass(copy);
        ASSERT_EQ(withSteps(dumpArguments(copy), {}, log).status, 0);
        const std::optional<Set> expected = setIn(copy);
        const std::vector<std::string> recovery = stepLog(log);
        for (int change = 1; change <= static_cast<int>(recovery.size());
             change += kRecoveryStride) {
            SCOPED_TRACE("conversion killed after " +
                         whole.steps[static_cast<std::size_t>(step - 1)] + ", its recovery after " +
                         recovery[static_cast<std::size_t>(change - 1)]);
            const auto exchange =
                temp / ("again" + std::to_string(step) + "-" + std::to_string(change));
            std::filesystem::copy(killed.exchange, exchange,
                                  std::filesystem::copy_options::recursive);
            letTimePass(exchange);
            const CliOutcome cut =
                withSteps(dumpArguments(exchange), {.stopAfter = change}, temp / "ignored");
            ASSERT_EQ(cut.status, kStopped) << cut.err;
            EXPECT_EQ(afterTheNextCommand(exchange), expected);
            std::filesystem::remove_all(exchange);
            ++recoveries;
        }
    }
    EXPECT_GT(recoveries, 0);
}

TEST_F(CrashSafety, AKilledConversionIsPutRightByTheNextConversion) {
    const Run whole = convertWith({});
    ASSERT_EQ(whole.outcome.status, 0) << whole.outcome.err;
    // Killed half way through moving the new tables in.
    int halfIn = 0;
    for (std::size_t step = 0; step < whole.steps.size(); ++step) {
        if (whole.steps[step].find("GRUPOST.DBF -> ") != std::string::npos &&
            whole.steps[step].find(".velmora-cambio/GRUPOST.DBF") != std::string::npos &&
            whole.steps[step].find(".velmora-trabajo") == std::string::npos) {
            halfIn = static_cast<int>(step + 1);
        }
    }
    ASSERT_GT(halfIn, 0);
    const Run killed = convertWith({.stopAfter = halfIn});
    ASSERT_EQ(killed.outcome.status, kStopped);
    EXPECT_EQ(convert(oldDocument, killed.exchange).status, 0);
    auto expected = contents(oldSet);
    expected.erase("ASIGNOMT.MDX");
    // A rename that only changes case may keep the old name where names ignore case (Wine).
    auto teachers = expected.extract(expected.contains("proft.dbf") ? "proft.dbf" : "PROFT.DBF");
    ASSERT_FALSE(teachers.empty());
    teachers.key() = "PROFT.DBF";
    expected.insert(std::move(teachers));
    EXPECT_EQ(contents(killed.exchange), expected);
}

} // namespace
} // namespace velmora::testing
