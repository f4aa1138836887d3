/*
 * Checks which locks a lock held by another process still lets in, and which opens the table
 * service's LockedFile gets while such a lock is held. The cases are chosen at compile time, one
 * set per platform. In ConflictCase tests the held lock is dropped at the end of an inner scope,
 * so each case also checks that release lets the asked kind in. TableHeldElsewhere tries a shared
 * open and then an exclusive one against the same held lock. The last two tests check that
 * tryOpenWaiting waits out a lock that is soon dropped but gives up on one that is kept.
 */
#include "services/Error.h"
#include "services/files/LockedFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

// The locks a second process holds for the tests (tests/support/LockHolder.cpp), and how the
// table service meets them. Each platform has its own kinds.
namespace velmora::testing {
namespace {

using Kind = ForeignLockKind;

// One row of the conflict table: keptOut means the asked kind must fail while the held kind is in
// place.
struct ConflictCase {
    std::string name;
    Kind held;
    Kind asked;
    bool keptOut;
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const ConflictCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignLockConflicts : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(ForeignLockConflicts, holdUntilReleased) {
    const ConflictCase& c = GetParam();
    TempDir dir;
    // The file must exist before it is locked: a ForeignLock on a missing file throws, as
    // OfAMissingFileFails shows.
    const auto file = dir / "PROFT.DBF";
    writeFile(file, "a table");
    {
        // Lives only to the end of this block, so the check after it runs once the lock is gone.
        const ForeignLock held(file, c.held);
        EXPECT_EQ(anotherProcessCanLock(file, c.asked), !c.keptOut);
    }
    // Every case, whatever keptOut says, must let the asked kind in after release.
    EXPECT_TRUE(anotherProcessCanLock(file, c.asked)) << "still held after release";
}

#ifdef _WIN32
// The lambda turns each case's name into the test's name, so names must be unique and use only
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Windows, ForeignLockConflicts,
    ::testing::Values(
        ConflictCase{"SoleOpenKeepsReadersOut", Kind::ShareNone, Kind::ShareRead, true},
        ConflictCase{"SoleOpenKeepsLockersOut", Kind::ShareNone, Kind::LockFileShared, true},
        ConflictCase{"ReadersLetReadersIn", Kind::ShareRead, Kind::ShareRead, false},
        ConflictCase{"ReadersKeepASoleOpenOut", Kind::ShareRead, Kind::ShareNone, true},
        ConflictCase{"ExclusiveLockKeepsSharedOut", Kind::LockFileExclusive, Kind::LockFileShared,
                     true},
        ConflictCase{"SharedLocksGoTogether", Kind::LockFileShared, Kind::LockFileShared, false},
        ConflictCase{"SharedLockKeepsExclusiveOut", Kind::LockFileShared, Kind::LockFileExclusive,
                     true}),
    [](const auto& info) { return info.param.name; });
#else
// Only one of these four rows lets the asked kind in: two FlockShared locks together.
INSTANTIATE_TEST_SUITE_P(
    Linux, ForeignLockConflicts,
    ::testing::Values(
        ConflictCase{"ExclusiveKeepsSharedOut", Kind::FlockExclusive, Kind::FlockShared, true},
        ConflictCase{"SharedGoTogether", Kind::FlockShared, Kind::FlockShared, false},
        ConflictCase{"SharedKeepsExclusiveOut", Kind::FlockShared, Kind::FlockExclusive, true},
        ConflictCase{"RecordLocksConflict", Kind::Record, Kind::Record, true}),
    [](const auto& info) { return info.param.name; });
#endif

// Uses the default lock kind, since no kind is passed.
TEST(ForeignLock, OfAMissingFileFails) {
    TempDir dir;
    EXPECT_THROW(ForeignLock(dir / "NADA.DBF"), std::runtime_error);
}

// What the table service does while another program has the table: a program that only reads
// lets other readers in, but no one who would write or replace the table.
struct TableCase {
    std::string name;
    Kind held;
    bool sharedOpens;
    bool exclusiveOpens;
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class TableHeldElsewhere : public ::testing::TestWithParam<TableCase> {};

// The opened result is a temporary destroyed at the end of this statement, so the shared open in a
// test is gone before the exclusive one is tried.
bool opens(const std::filesystem::path& file, LockedFile::Lock lock) {
    return LockedFile::tryOpen(file, lock).has_value();
}

TEST_P(TableHeldElsewhere, opensOnlyWhatTheOtherProgramAllows) {
    const TableCase& c = GetParam();
    TempDir dir;
    const auto file = dir / "PROFT.DBF";
    writeFile(file, "a table");
    // Held for the whole test, so both opens below meet it.
    const ForeignLock held(file, c.held);
    EXPECT_EQ(opens(file, LockedFile::Lock::Shared), c.sharedOpens) << "opened to read";
    // No row on either platform expects the exclusive open to succeed.
    EXPECT_EQ(opens(file, LockedFile::Lock::Exclusive), c.exclusiveOpens) << "opened to write";
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Windows, TableHeldElsewhere,
                         ::testing::Values(TableCase{"SoleOpen", Kind::ShareNone, false, false},
                                           TableCase{"OpenForReading", Kind::ShareRead, true,
                                                     false}),
                         [](const auto& info) { return info.param.name; });
#else
// Each row holds a lock of one kind and expects a shared open only when that kind lets readers in.
INSTANTIATE_TEST_SUITE_P(
    Linux, TableHeldElsewhere,
    ::testing::Values(TableCase{"ExclusiveLock", Kind::FlockExclusive, false, false},
                      TableCase{"SharedLock", Kind::FlockShared, true, false},
                      TableCase{"RecordLock", Kind::Record, false, false},
                      TableCase{"RecordReadLock", Kind::RecordShared, true, false}),
    [](const auto& info) { return info.param.name; });
#endif

// A scanner holds a new file for a moment: the table service waits that moment out, but not a
// program that keeps the table.
TEST(TableHeldForAMoment, OpensOnceTheOtherProgramLetsGo) {
    TempDir dir;
    const auto file = dir / "PROFT.DBF";
    writeFile(file, "a table");
    // Kept behind a pointer so the other thread can drop the lock while this thread is blocked in
    // tryOpenWaiting.
    auto held = std::make_unique<ForeignLock>(file);
    // The thread captures held by reference, so it must be joined before held leaves scope.
    std::thread release([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.reset();
    });
    // Returns true only if tryOpenWaiting keeps trying for at least the 300 ms the lock is held.
    const bool opened = LockedFile::tryOpenWaiting(file, LockedFile::Lock::Exclusive).has_value();
    // Joined before the check so that a failed expectation still leaves no running thread; a
    // std::thread destroyed while joinable would call std::terminate.
    release.join();
    EXPECT_TRUE(opened);
}

TEST(TableHeldForAMoment, IsStillInUseWhileTheOtherProgramKeepsIt) {
    TempDir dir;
    const auto file = dir / "PROFT.DBF";
    writeFile(file, "a table");
    // Never dropped during the test, so tryOpenWaiting must give up on its own and return nothing
    // rather than block forever.
    const ForeignLock held(file);
    EXPECT_FALSE(LockedFile::tryOpenWaiting(file, LockedFile::Lock::Shared).has_value());
}

} // namespace
} // namespace velmora::testing
