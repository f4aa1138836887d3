// Files that cannot be removed when a replacement is tidied away (on Windows, one another
// program holds, or a virus scanner opens for too long): they never leave the folder blocked nor
// the sets mixed, and the school hears where they wait. The system's refusal is made here by the
// seam of the test-only build, on every platform.
#include "support/ExchangeSets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using ::testing::HasSubstr;

class StubbornFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A conversion stopped once its replacement is final, before it tidies: the old files
        // wait in the swap folder to be removed by the next command.
        const auto scratch = sets.freshExchange("scratch");
        const auto log = sets.root / "conversion-steps";
        ASSERT_EQ(stopping(convert(scratch), {{"VELMORA_STEP_LOG", pathToUtf8(log)}}).status, 0);
        const std::vector<std::string> steps = stepLog(log);
        int lastIn = 0;
        for (std::size_t step = 0; step < steps.size(); ++step) {
            if (steps[step].find(" rename ") != std::string::npos &&
                steps[step].find("/.velmora-cambio/") != std::string::npos &&
                steps[step].find("anteriores") == std::string::npos &&
                steps[step].find(".velmora-trabajo") == std::string::npos) {
                lastIn = static_cast<int>(step + 1);
            }
        }
        ASSERT_GT(lastIn, 0);
        ASSERT_EQ(stopping(convert(exchange), {{"VELMORA_STOP_AFTER_STEP", std::to_string(lastIn)}})
                      .status,
                  86);
        ASSERT_TRUE(
            std::filesystem::exists(exchange / ".velmora-cambio" / "anteriores" / "ASIGNOMT.MDX"));
    }

    std::vector<std::string> convert(const std::filesystem::path& folder) const {
        return {"convert", pathToUtf8(sets.newDocument), "--exchange", pathToUtf8(folder)};
    }
    std::vector<std::string> dump(const std::filesystem::path& folder) const {
        return {"dump", "AULAT", "--exchange", pathToUtf8(folder)};
    }
    CliOutcome stopping(const std::vector<std::string>& arguments, const Environment& environment) {
        return runStoppingCli(home.path(), arguments, environment);
    }

    TempDir home;
    ExchangeSets sets;
    std::filesystem::path exchange = sets.freshExchange("exchange");
};

// Neither moved out of the way nor removed: the journal stays, saying the replacement is whole;
// the tables are read all the same, a new conversion waits and says why, and once the file can
// go, the next command tidies and the conversion goes on.
TEST_F(StubbornFiles, AFileThatCannotBeMovedNorRemovedKeepsTheNewSetAndBlocksOnlyAConversion) {
    const Environment stubborn{{"VELMORA_FAIL_MATCHING", "rename,remove:/anteriores/ASIGNOMT.MDX"}};

    const CliOutcome read = stopping(dump(exchange), stubborn);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(folderContents(exchange).at("PROFT.DBF"),
              folderContents(sets.newSet).at("PROFT.DBF"));
    EXPECT_TRUE(std::filesystem::exists(exchange / ".velmora-diario"));

    // The conversion tidies first, as the dump did, with the file as stubborn as before.
    const CliOutcome blocked = stopping(convert(exchange), stubborn);
    EXPECT_EQ(blocked.status, 1);
    EXPECT_THAT(blocked.err, HasSubstr("están completas"));
    EXPECT_THAT(blocked.err, HasSubstr("ASIGNOMT.MDX"));
    EXPECT_THAT(blocked.err, HasSubstr("No se ha cambiado nada"));

    EXPECT_EQ(runCli(home, dump(exchange)).status, 0);
    auto expected = folderContents(sets.newSet);
    expected.erase("SOLUC.DBF");
    EXPECT_EQ(folderContents(exchange), expected);
    EXPECT_EQ(runCli(home, convert(exchange)).status, 0);
}

// Moved out of the way but never removed: nothing waits on it, and the run says where it is.
TEST_F(StubbornFiles, AFileMovedOutOfTheWayButNotRemovedIsNotedAndRemovedLater) {
    const CliOutcome converted = stopping(
        convert(exchange), {{"VELMORA_FAIL_MATCHING", "remove:/.velmora-restos/*ASIGNOMT.MDX"}});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_THAT(converted.out, HasSubstr("1 archivo que no se ha podido borrar"));
    EXPECT_FALSE(std::filesystem::exists(exchange / ".velmora-diario"));
    EXPECT_FALSE(std::filesystem::exists(exchange / ".velmora-cambio"));
    ASSERT_TRUE(std::filesystem::exists(exchange / ".velmora-restos"));

    EXPECT_EQ(runCli(home, dump(exchange)).status, 0);
    EXPECT_FALSE(std::filesystem::exists(exchange / ".velmora-restos"));
}

} // namespace
} // namespace velmora::testing
