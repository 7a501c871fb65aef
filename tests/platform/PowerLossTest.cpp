// The pay-out flush at the end of a race, cut by a power loss at every
// operation index: each write, truncation and sync of the flush in turn is the
// one the disk never finishes, and everything not yet synced is then kept,
// dropped or torn in half. Reopened, the profile must hold the old pay-out or
// the new one, whole, with no repair.
#include "platform/FaultVfs.h"
#include "platform/TempProfileDir.h"
#include "platform/sqlite/SqlitePreferences.h"

#include <gtest/gtest.h>

#include <string>

namespace dl {
namespace {

struct Payout {
    int cash, levelScore, leaderBoard, levels;
    std::string unlocked;
};

void write(Preferences& p, const Payout& s) {
    p.setInt("cash", s.cash);
    p.setInt("singelLevelScore", s.levelScore);
    p.setInt("leaderBoardScore", s.leaderBoard);
    p.setInt("levels", s.levels);
    p.setString("level5Unlocked", s.unlocked);
    // Enough text that the flush spans several pages of the log.
    p.setString("history", std::string(std::size_t(6000 + s.cash % 7), char('a' + s.levels)));
}

bool holds(const Preferences& p, const Payout& s) {
    return p.getInt("cash") == s.cash && p.getInt("singelLevelScore") == s.levelScore &&
           p.getInt("leaderBoardScore") == s.leaderBoard && p.getInt("levels") == s.levels &&
           p.getString("level5Unlocked") == s.unlocked &&
           p.getString("history") == std::string(std::size_t(6000 + s.cash % 7), char('a' + s.levels));
}

TEST(PowerLoss, APayoutFlushCutAtAnyOperationLeavesTheOldOrTheNewProfile) {
    const Payout before{1000, 120, 900, 4, "false"};
    const Payout after{2500, 1620, 2520, 5, "true"};
    test::FaultVfs vfs("dustline-power-loss");
    int tried = 0, damaged = 0, mixed = 0, old = 0;
    for (auto loss : {test::FaultVfs::Loss::Keep, test::FaultVfs::Loss::Drop, test::FaultVfs::Loss::Tear}) {
        for (long index = 0;; ++index) {
            SCOPED_TRACE("loss " + std::to_string(int(loss)) + ", operation " + std::to_string(index));
            test::TempProfileDir dir;
            {
                auto opened = SqlitePreferences::open(dir.path());
                ASSERT_TRUE(opened);
                write(*opened.store, before);
                ASSERT_TRUE(opened.store->flush());
            }
            vfs.reset();
            auto opened = SqlitePreferences::open(dir.path(), {.vfs = vfs.name()});
            ASSERT_TRUE(opened) << opened.error->message;
            vfs.reset();
            vfs.crashAtOp = index;
            write(*opened.store, after);
            const bool acknowledged = opened.store->flush();
            opened.store.reset();
            const bool cut = vfs.crashed();
            vfs.powerCut(loss);
            ++tried;

            auto again = SqlitePreferences::open(dir.path());
            ASSERT_TRUE(again.store) << again.error->message;
            if (!again.store->recovery().reason.empty()) {
                ++damaged;
                ADD_FAILURE() << "reopening repaired the profile: " << again.store->recovery().reason;
            }
            const bool isOld = holds(*again.store, before), isNew = holds(*again.store, after);
            old += isOld;
            if (!isOld && !isNew) {
                ++mixed;
                ADD_FAILURE() << "the profile holds neither pay-out";
            }
            if (acknowledged) EXPECT_TRUE(isNew) << "a flush that returned true was lost";
            if (!cut) break; // the whole flush ran: every index of it has been cut
        }
    }
    std::printf("power loss: %d cuts tried, %d left the old pay-out, %d damaged, %d mixed\n", tried, old, damaged,
                mixed);
    // Most cuts come before the commit is synced, and those must lose the pay-out whole.
    EXPECT_GT(tried, 3 * 4);
    EXPECT_GT(old, tried / 3);
}

} // namespace
} // namespace dl
