// A virus scanner or an indexer opens a file for a moment, as it does every new file on a
// school's Windows: the file is still renamed and removed once it lets go, without the run
// failing. Linux lets both happen while the file is open at all.
#include "services/files/NativeFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace velmora::testing {
namespace {

// The file held the way a scanner holds it (letting others read only), let go after a moment.
class HeldForAMoment : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(file, "a table");
        holder = std::make_unique<ForeignLock>(file, tableServiceLock(false));
        letGo = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holder.reset();
        });
    }
    void TearDown() override { letGo.join(); }

    TempDir folder;
    std::filesystem::path file = folder / "PROFT.MDX";
    std::unique_ptr<ForeignLock> holder;
    std::thread letGo;
};

TEST_F(HeldForAMoment, IsRemovedOnceLetGo) {
    EXPECT_FALSE(native::removeFile(file));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(HeldForAMoment, IsRenamedOnceLetGo) {
    EXPECT_FALSE(native::renameNoReplace(file, folder / "aparte.MDX"));
    EXPECT_TRUE(std::filesystem::exists(folder / "aparte.MDX"));
}

} // namespace
} // namespace velmora::testing
