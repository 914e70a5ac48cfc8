/*
 * Checks the per-world mission state: its initial values, its separation between worlds, the
 * storage of its zone enumeration and its reset. The tests read the state as a Snapshot, a plain
 * copy that stays fixed while the live object changes. Scramble first moves the state off the
 * values a test expects afterwards, so that a field the reset misses shows up, and a field it
 * should leave alone can be recognised.
 */
#include "game/core/GameConstantsLocal.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "engine/core/World.h"

namespace {

// The defaulted comparison below covers every member, so a field added here and in Take is
// compared without further work.
struct Snapshot {
    std::int32_t LevelNo, enemiesToBeKilled, enemiesToBeKilledLastPoint, enemiesKilledCount,
        maxLevels;
    bool ApplyDamage, LevelCleared, PlayerKilled, AllyKilled, CivilianReleased, CivilianKilled;
    GameConstantsLocal::Zone SelectedZone;

    // The values are matched to the members by position. Keep both orders the same: two swapped
    // counters would still compile and would give misleading results.
    static Snapshot Take(const GameConstantsLocal& g) {
        return {g.LevelNo,
                g.enemiesToBeKilled,
                g.enemiesToBeKilledLastPoint,
                g.enemiesKilledCount,
                g.maxLevels,
                g.ApplyDamage,
                g.LevelCleared,
                g.PlayerKilled,
                g.AllyKilled,
                g.CivilianReleased,
                g.CivilianKilled,
                g.SelectedZone};
    }
    bool operator==(const Snapshot&) const = default;
};

// ApplyDamage is false here although a new world also starts with false, because the reset is
// expected to turn it on. The other fields differ from their initial values, such as level 17
// against 4.
void Scramble(GameConstantsLocal& g) {
    g.LevelNo = 17;
    g.enemiesToBeKilled = 3;
    g.enemiesToBeKilledLastPoint = 2;
    g.enemiesKilledCount = 9;
    g.maxLevels = 60;
    g.ApplyDamage = false;
    g.LevelCleared = true;
    g.PlayerKilled = true;
    g.AllyKilled = true;
    g.CivilianReleased = true;
    g.CivilianKilled = true;
    g.SelectedZone = GameConstantsLocal::Zone::Zone2;
}

TEST(GameConstantsLocalTest, ANewWorldStartsWithTheInitialValues) {
    engine::World world;
    const Snapshot start = Snapshot::Take(GameConstantsLocal::Of(world));
    EXPECT_EQ(start.LevelNo, 4);
    EXPECT_EQ(start.maxLevels, 50);
    EXPECT_EQ(start.enemiesToBeKilled, 0);
    EXPECT_EQ(start.enemiesToBeKilledLastPoint, 0);
    EXPECT_EQ(start.enemiesKilledCount, 0);
    EXPECT_FALSE(start.ApplyDamage);
    EXPECT_FALSE(start.LevelCleared);
    EXPECT_FALSE(start.PlayerKilled);
    EXPECT_FALSE(start.AllyKilled);
    EXPECT_FALSE(start.CivilianReleased);
    EXPECT_FALSE(start.CivilianKilled);
    EXPECT_EQ(start.SelectedZone, GameConstantsLocal::Zone::Zone1);
}

TEST(GameConstantsLocalTest, EachWorldKeepsItsOwnState) {
    engine::World first;
    engine::World second;
    Scramble(GameConstantsLocal::Of(first));
    // Compares addresses, not contents: two calls for one world must give the same object.
    EXPECT_EQ(&GameConstantsLocal::Of(first), &GameConstantsLocal::Of(first)) << "one per world";
    // A default-constructed object serves as the reference, so this holds even if the initial
    // values change.
    EXPECT_TRUE(Snapshot::Take(GameConstantsLocal::Of(second)) ==
                Snapshot::Take(GameConstantsLocal()))
        << "the other world still has the initial values";
    EXPECT_EQ(GameConstantsLocal::Of(first).LevelNo, 17);
}

TEST(GameConstantsLocalTest, ZoneIsA32BitSignedEnumerationWithFixedValues) {
    using Zone = GameConstantsLocal::Zone;
    // Checked while compiling, so a changed underlying type stops the build instead of failing a
    // run.
    static_assert(std::is_same_v<std::underlying_type_t<Zone>, std::int32_t>);
    EXPECT_EQ(static_cast<std::int32_t>(Zone::Zone1), 0);
    EXPECT_EQ(static_cast<std::int32_t>(Zone::Zone2), 1);
}

TEST(GameConstantsLocalTest, MissionStartResetsCountersAndFlagsButNotTheMissionChoice) {
    GameConstantsLocal g;
    Scramble(g);
    g.ResetMissionState();
    const Snapshot after = Snapshot::Take(g);
    EXPECT_EQ(after.enemiesToBeKilled, 0);
    EXPECT_EQ(after.enemiesToBeKilledLastPoint, 0);
    EXPECT_EQ(after.enemiesKilledCount, 0);
    EXPECT_TRUE(after.ApplyDamage);
    EXPECT_FALSE(after.LevelCleared);
    EXPECT_FALSE(after.PlayerKilled);
    EXPECT_FALSE(after.AllyKilled);
    EXPECT_FALSE(after.CivilianReleased);
    EXPECT_FALSE(after.CivilianKilled);
    // These three keep what Scramble wrote; the initial values 4, 50 and Zone1 here would mean the
    // reset went too far.
    EXPECT_EQ(after.LevelNo, 17);
    EXPECT_EQ(after.maxLevels, 60);
    EXPECT_EQ(after.SelectedZone, GameConstantsLocal::Zone::Zone2);
}

}  // namespace
