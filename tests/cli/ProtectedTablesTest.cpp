// Old tables that someone protected or that another program holds: a conversion refuses them
// before anything changes, says which, and the next command finds the folder whole.
#include "services/text/Text.h"
#include "support/ExchangeSets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora::testing {
namespace {

using ::testing::HasSubstr;

void makeReadOnly(const std::filesystem::path& file) {
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

void makeWritable(const std::filesystem::path& file) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

struct Protection {
    std::string name;
    std::string file; // of the old set
    // Protects the file; what it returns keeps it so until it goes.
    std::function<std::shared_ptr<void>(const std::filesystem::path& file)> protect;
    std::string said;

    friend void PrintTo(const Protection& protection, std::ostream* out) {
        *out << protection.name;
    }
};

std::shared_ptr<void> readOnly(const std::filesystem::path& file) {
    makeReadOnly(file);
    return {nullptr, [file](void*) { makeWritable(file); }};
}

std::shared_ptr<void> heldBy(const std::filesystem::path& file, ForeignLockKind kind) {
    return std::make_shared<ForeignLock>(file, kind);
}

std::vector<Protection> protections() {
    std::vector<Protection> all{
        {"AReadOnlyTable", "proft.dbf", readOnly, "solo lectura"},
        {"AReadOnlyIndex", "ASIGNOMT.MDX", readOnly, "solo lectura"},
        {"AnIndexAnotherProgramHolds", "ASIGNOMT.MDX",
         [](const std::filesystem::path& file) { return heldBy(file, heldByAnotherProgram()); },
         "abierta en otro programa"},
    };
#ifdef _WIN32
    // An indexer or a virus scanner that lets others rename and remove the file still has it
    // open: it is not the conversion's to move while another program reads it.
    all.push_back(
        {"AnIndexHeldLettingOthersRemoveIt", "ASIGNOMT.MDX",
         [](const std::filesystem::path& file) { return heldBy(file, ForeignLockKind::ShareAll); },
         "abierta en otro programa"});
#endif
    return all;
}

class ProtectedTables : public ::testing::TestWithParam<Protection> {
protected:
    TempDir home;
    ExchangeSets sets;
};

TEST_P(ProtectedTables, AreRefusedBeforeAnythingChangesAndTheNextCommandWorks) {
    const auto exchange = sets.freshExchange("exchange");
    const auto before = treeSnapshot(exchange);
    {
        const auto protection = GetParam().protect(exchange / GetParam().file);
        const CliOutcome refused = runCli(
            home, {"convert", pathToUtf8(sets.newDocument), "--exchange", pathToUtf8(exchange)});
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_THAT(refused.err, HasSubstr(GetParam().said));
        // Windows may keep the name the file had before it was renamed in another case.
        EXPECT_THAT(text::asciiUpper(refused.err), HasSubstr(text::asciiUpper(GetParam().file)));
        EXPECT_THAT(refused.err, HasSubstr("No se ha cambiado nada"));
    }
    EXPECT_EQ(treeSnapshot(exchange), before);

    const CliOutcome next = runCli(home, {"dump", "AULAT", "--exchange", pathToUtf8(exchange)});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(folderContents(exchange), folderContents(sets.oldSet));
}

INSTANTIATE_TEST_SUITE_P(Protections, ProtectedTables, ::testing::ValuesIn(protections()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace velmora::testing
