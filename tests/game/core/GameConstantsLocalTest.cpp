/*
 * Pins the values of a set of static game variables at program start, after a mission reset and
 * after a full reset. Snapshot copies the whole set into a plain value, so a state can be kept and
 * compared after the statics have moved on. One copy is taken during static initialization and
 * serves as the reference; the reset tests first scramble the live values, call a reset and take
 * another copy. Since the statics are shared by the whole process, the fixture restores them after
 * each test.
 */
#include "game/core/GameConstantsLocal.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

struct Snapshot {
    std::int32_t LevelNo, enemiesToBeKilled, enemiesToBeKilledLastPoint, enemiesKilledCount,
        maxLevels;
    bool ApplyDamage, LevelCleared, PlayerKilled, AllyKilled, CivilianReleased, CivilianKilled;
    GameConstantsLocal::Zone SelectedZone;

    static Snapshot Take() {
        using G = GameConstantsLocal;
        // The values fill the members by position, so this list must follow the declaration order
        // above. Two swapped flags would still compile, both being bool.
        return {G::LevelNo,
                G::enemiesToBeKilled,
                G::enemiesToBeKilledLastPoint,
                G::enemiesKilledCount,
                G::maxLevels,
                G::ApplyDamage,
                G::LevelCleared,
                G::PlayerKilled,
                G::AllyKilled,
                G::CivilianReleased,
                G::CivilianKilled,
                G::SelectedZone};
    }
    // Compares member by member, so a field added to the struct and to Take joins the full reset
    // check by itself.
    bool operator==(const Snapshot&) const = default;
};

// Taken while the test program starts, before any test can touch the state.
const Snapshot kAtStart = Snapshot::Take();

// Moves the state off its defaults so that a reset has something to undo. ApplyDamage goes to
// false because a mission start must turn it on.
void Scramble() {
    using G = GameConstantsLocal;
    G::LevelNo = 17;
    G::enemiesToBeKilled = 3;
    G::enemiesToBeKilledLastPoint = 2;
    G::enemiesKilledCount = 9;
    G::maxLevels = 60;
    G::ApplyDamage = false;
    G::LevelCleared = true;
    G::PlayerKilled = true;
    G::AllyKilled = true;
    G::CivilianReleased = true;
    G::CivilianKilled = true;
    G::SelectedZone = G::Zone::Zone2;
}

class GameConstantsLocalTest : public ::testing::Test {
protected:
    void TearDown() override { GameConstantsLocal::ResetToInitial(); }
};

TEST_F(GameConstantsLocalTest, TheProgramStartsWithTheInitialValues) {
    // Reads the startup copy rather than the live statics, so the result does not depend on which
    // tests ran earlier.
    EXPECT_EQ(kAtStart.LevelNo, 4);
    EXPECT_EQ(kAtStart.maxLevels, 50);
    EXPECT_EQ(kAtStart.enemiesToBeKilled, 0);
    EXPECT_EQ(kAtStart.enemiesToBeKilledLastPoint, 0);
    EXPECT_EQ(kAtStart.enemiesKilledCount, 0);
    EXPECT_FALSE(kAtStart.ApplyDamage);
    EXPECT_FALSE(kAtStart.LevelCleared);
    EXPECT_FALSE(kAtStart.PlayerKilled);
    EXPECT_FALSE(kAtStart.AllyKilled);
    EXPECT_FALSE(kAtStart.CivilianReleased);
    EXPECT_FALSE(kAtStart.CivilianKilled);
    EXPECT_EQ(kAtStart.SelectedZone, GameConstantsLocal::Zone::Zone1);
}

TEST_F(GameConstantsLocalTest, ZoneIsA32BitSignedEnumerationWithFixedValues) {
    using Zone = GameConstantsLocal::Zone;
    // Checked at compile time: a changed underlying type breaks the build, not just the test.
    static_assert(std::is_same_v<std::underlying_type_t<Zone>, std::int32_t>);
    EXPECT_EQ(static_cast<std::int32_t>(Zone::Zone1), 0);
    EXPECT_EQ(static_cast<std::int32_t>(Zone::Zone2), 1);
}

TEST_F(GameConstantsLocalTest, MissionStartResetsCountersAndFlagsButNotTheMissionChoice) {
    Scramble();
    GameConstantsLocal::ResetMissionState();
    Snapshot after = Snapshot::Take();
    EXPECT_EQ(after.enemiesToBeKilled, 0);
    EXPECT_EQ(after.enemiesToBeKilledLastPoint, 0);
    EXPECT_EQ(after.enemiesKilledCount, 0);
    EXPECT_TRUE(after.ApplyDamage);
    EXPECT_FALSE(after.LevelCleared);
    EXPECT_FALSE(after.PlayerKilled);
    EXPECT_FALSE(after.AllyKilled);
    EXPECT_FALSE(after.CivilianReleased);
    EXPECT_FALSE(after.CivilianKilled);
    // The mission choice keeps its scrambled values: 17, 60 and Zone2 survive, where a full reset
    // would bring back 4, 50 and Zone1.
    EXPECT_EQ(after.LevelNo, 17);
    EXPECT_EQ(after.maxLevels, 60);
    EXPECT_EQ(after.SelectedZone, GameConstantsLocal::Zone::Zone2);
}

TEST_F(GameConstantsLocalTest, ResetToInitialRestoresTheStartingState) {
    Scramble();
    GameConstantsLocal::ResetToInitial();
    EXPECT_TRUE(Snapshot::Take() == kAtStart);
}

}  // namespace
