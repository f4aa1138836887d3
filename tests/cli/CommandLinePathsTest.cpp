#include "formats/ExchangeTables.h"
#include "services/files/NativeFiles.h"
#include "services/system/Environment.h"
#include "support/TableFixtures.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <system_error>
#include <thread>

namespace velmora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A school with one teacher and one time frame, so that a conversion needs no --frames.
std::string oneFrameSchool() {
    return sauceXml(
        {{"PROFESORES", {{"E1", "F1", "Ana", "ANA"}}}, {"JORNADAS", {{"UNICA", "Única", "-"}}}});
}

// The path written from the root of its drive with forward slashes, as a user may type it:
// "/tmp/x" on Linux, "/users/x" for C:\users\x on Windows.
std::string fromTheRootOfItsDrive(const std::filesystem::path& path) {
    return "/" + pathToUtf8(path.relative_path().generic_u8string());
}

TEST(CommandLinePaths, FoldersAndDocumentsWithAccentsGoThroughEveryCommand) {
    TempDir temp;
    const auto school = temp / "Año ñ";
    const auto exchange = school / "HTEMP";
    std::filesystem::create_directories(exchange);
    const auto document = school / pathFromUtf8("documento señalado.xml");
    writeFile(document, oneFrameSchool());

    const CliOutcome converted =
        runCli(temp, {"convert", pathToUtf8(document), "--exchange", pathToUtf8(exchange)});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_THAT(converted.out, StartsWith("Tablas escritas en " + pathToUtf8(exchange) + ":\n"));

    // The folder named in the environment, which Windows keeps in UTF-16.
    const CliOutcome dumped =
        runCli(temp, {"dump", "PROFT"}, {{"VELMORA_EXCHANGE_DIR", pathToUtf8(exchange)}});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_THAT(dumped.out, HasSubstr("\nANA,"));

    writeTable(exchange, tables::SOLUC::layout, {});
    const CliOutcome results =
        runCli(temp, {"results", pathToUtf8(document), "--exchange", pathToUtf8(exchange)});
    ASSERT_EQ(results.status, 0) << results.err;
    const auto result = school / pathFromUtf8("ResultadoHoradiadocumento señalado.xml");
    EXPECT_EQ(results.out, pathToUtf8(result) + "\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(result));
}

// Windows keeps the environment in UTF-16; a narrow copy of it turns "Ω" into "O" and "日" into
// "?", and so names another folder, or none.
TEST(CommandLinePaths, TheFolderTheEnvironmentNamesIsTheOneConvertedWhateverItsLetters) {
    const struct {
        const char* named;
        const char* lookAlike;
    } cases[] = {{"Ωmega", "Omega"}, {"日本語", "Nihongo"}, {"Ελληνικά ñ", "Ellinika n"}};
    for (const auto& folders : cases) {
        SCOPED_TRACE(folders.named);
        TempDir temp;
        const auto named = temp / folders.named;
        const auto lookAlike = temp / folders.lookAlike;
        std::filesystem::create_directory(named);
        std::filesystem::create_directory(lookAlike);
        writeFile(temp / "documento.xml", oneFrameSchool());

        const CliOutcome converted = runCli(temp, {"convert", "documento.xml"},
                                            {{"VELMORA_EXCHANGE_DIR", pathToUtf8(named)}});
        ASSERT_EQ(converted.status, 0) << converted.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(named / "PROFT.DBF"));
        EXPECT_TRUE(std::filesystem::is_empty(lookAlike));
    }
}

// Made and removed through the program's own calls: the standard library's reach no further than
// MAX_PATH on Windows.
void removeDeep(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    native::listFolder(folder, names);
    for (const std::filesystem::path& name : names) {
        if (native::entryKind(folder / name) == native::EntryKind::Folder) {
            removeDeep(folder / name);
        } else {
            native::removeFile(folder / name);
        }
    }
    native::removeEmptyFolder(folder);
}

// Folders nest deep on a school's PC, past the 260 characters Windows once allowed a path.
TEST(CommandLinePaths, AFolderPathOfThreeHundredCharactersIsConvertedAgainAndAgain) {
    TempDir temp;
    writeFile(temp / "documento.xml", oneFrameSchool());
    std::filesystem::path exchange = temp.path();
    const std::string level(40, 'c');
    while (pathToUtf8(std::filesystem::absolute(exchange)).size() < 300) {
        exchange /= level;
        ASSERT_FALSE(native::makeFolder(exchange)) << pathToUtf8(exchange);
    }
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const CliOutcome converted =
            runCli(temp, {"convert", "documento.xml", "--exchange", pathToUtf8(exchange)});
        ASSERT_EQ(converted.status, 0) << converted.err;
        std::vector<std::filesystem::path> names;
        ASSERT_FALSE(native::listFolder(exchange, names));
        std::vector<std::string> left;
        for (const auto& name : names) {
            left.push_back(pathToUtf8(name));
        }
        // The eight tables, nothing of the run's own.
        EXPECT_EQ(left.size(), 8u) << ::testing::PrintToString(left);
        EXPECT_EQ(native::entryKind(exchange / "PROFT.DBF"), native::EntryKind::File);
    }
    const CliOutcome dumped = runCli(temp, {"dump", "PROFT", "--exchange", pathToUtf8(exchange)});
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_THAT(dumped.out, HasSubstr("\nANA,"));
    removeDeep(temp / level);
}

// Windows reads "HTEMP " as "HTEMP", but only as a path's last name: the files inside are
// looked for where the folder itself is. Linux keeps the space, in the folder's own name too.
TEST(CommandLinePaths, AFolderGivenWithATrailingSpaceOrDotHoldsItsTables) {
    for (const char* given : {"HTEMP ", "HTEMP.", "HTEMP . "}) {
        SCOPED_TRACE(given);
        TempDir temp;
        writeFile(temp / "documento.xml", oneFrameSchool());
        std::filesystem::create_directory(temp / given);
        const std::string exchange = pathToUtf8(temp / given);

        const CliOutcome converted =
            runCli(temp, {"convert", "documento.xml", "--exchange", exchange});
        ASSERT_EQ(converted.status, 0) << converted.err;
        const CliOutcome dumped = runCli(temp, {"dump", "PROFT", "--exchange", exchange});
        EXPECT_EQ(dumped.status, 0) << dumped.err;
        EXPECT_THAT(dumped.out, HasSubstr("\nANA,"));
    }
}

TEST(CommandLinePaths, APathBeginningWithASlashIsNeverAnOption) {
    // On the drive of the current folder, beside the test: Wine reads a path beginning with '/'
    // as a Linux one (its drive Z: is the Linux root), Windows as one on the current drive, and
    // here both name the same file.
    TempDir temp(std::filesystem::current_path());
    const auto document = temp / "escuela.xml";
    writeFile(document, oneFrameSchool());
    const auto exchange = temp / "HTEMP";
    std::filesystem::create_directory(exchange);

    const CliOutcome outcome = runCli(temp, {"convert", fromTheRootOfItsDrive(document),
                                             "--exchange", fromTheRootOfItsDrive(exchange)});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(exchange / "PROFT.DBF"));
}

#ifdef _WIN32
// The files that took a child's output can stay held for a moment after the child is seen to
// end (Wine's server lets go of its handles a little later): removal is tried for a while.
void removeOnceReleased(const std::filesystem::path& folder) {
    std::error_code error;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::filesystem::remove_all(folder, error);
        if (!error) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "cannot remove " << pathToUtf8(folder) << ": " << error.message();
}

// Under Wine the build maps a drive of its own to an empty temporary folder and names it in
// VELMORA_TEST_DRIVE (tests/support/WineDrive.cmake); elsewhere a drive made with subst can be
// named there.
TEST(CommandLinePaths, TheDefaultExchangeFolderIsHTEMPOnTheDriveOfTheCurrentFolder) {
    const std::optional<std::string> drive = environmentVariable("VELMORA_TEST_DRIVE");
    if (!drive) {
        GTEST_SKIP() << "no second drive: VELMORA_TEST_DRIVE names none";
    }
    const std::filesystem::path root = pathFromUtf8(*drive + "\\");
    const auto exchange = root / "HTEMP";
    const auto school = root / "escuela";
    std::filesystem::create_directories(exchange);
    std::filesystem::create_directories(school);
    writeFile(school / "documento.xml", oneFrameSchool());

    const CliOutcome outcome =
        runCli(school, {"convert", "documento.xml"}, {{"VELMORA_EXCHANGE_DIR", ""}});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(outcome.out, StartsWith("Tablas escritas en " + pathToUtf8(exchange) + ":\n"));
    EXPECT_TRUE(std::filesystem::is_regular_file(exchange / "PROFT.DBF"));

    removeOnceReleased(exchange);
    removeOnceReleased(school);
}
#endif

} // namespace
} // namespace velmora::testing
