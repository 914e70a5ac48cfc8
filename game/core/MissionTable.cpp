/*
 * Holds the fixed settings of the 50 missions and looks them up by mission number. A row's
 * position decides its mission, not the number in the comment beside it, so the order must not
 * change. Forest pay climbs from 300 to 2000, starts again at 300 with mission 21, reaches 2550 at
 * mission 40 and is a flat 300 from 41 on. The table is built at compile time and its statements
 * view string literals, so rows and texts last as long as the program.
 */
#include "game/core/MissionTable.h"

#include <array>

namespace {

// Missions 1 to 20 are the forest, 21 to 50 the city. Fixed in the program;
// nothing stored changes it. Columns: cash, diamonds, time, health, statement.
// clang-format off
constexpr std::array<MissionRow, 50> kRows = {{
    /*  1 */ { 300, 0, 200.0f, 800.0f, "Enemies has deployed soldiers in to jungle area clear the area with in limited time."},
    /*  2 */ { 400, 0, 220.0f, 800.0f, "Target the enemy forces with modern gun to complete the mission."},
    /*  3 */ { 500, 1, 250.0f, 800.0f, "Cover commando with sniper rifle defeat all enemies get best shot kills."},
    /*  4 */ { 800, 0, 260.0f, 800.0f, "Target all the dangerous enemies and achieve best accuracy."},
    /*  5 */ {1000, 0, 270.0f, 800.0f, "Destroy the enemies positions with in limited time."},
    /*  6 */ {1200, 1, 280.0f, 800.0f, "Complete the mission to achieve maximum accuracy without major injuries."},
    /*  7 */ {1300, 0, 300.0f, 800.0f, "Dont think too much kill as much as you can with sniper rifle."},
    /*  8 */ {1500, 0, 320.0f, 800.0f, "Attack enemies from safe distance to achieve maximum results."},
    /*  9 */ {1600, 0, 330.0f, 800.0f, "Target the enemies weak points and kill with more accuracy."},
    /* 10 */ {1700, 1, 350.0f, 800.0f, "Take the control of the area and destroy enemies positions."},
    /* 11 */ {1800, 0, 350.0f, 800.0f, "To complete the mission cover your soldier with sniper rifle."},
    /* 12 */ {1800, 0, 360.0f, 800.0f, "Upgrade your defence system after killing number of enemies."},
    /* 13 */ {1800, 1, 370.0f, 800.0f, "Use less shots and get more targets with in time."},
    /* 14 */ {1800, 0, 380.0f, 800.0f, "Free the occupied main area after killing front line enemies."},
    /* 15 */ {1800, 0, 400.0f, 800.0f, "Defeat the enemies with your upgraded sniper rifle."},
    /* 16 */ {1900, 1, 420.0f, 800.0f, "Be careful the enemies have powerful weapons."},
    /* 17 */ {1900, 0, 430.0f, 800.0f, "Defeat the enemies and destroy their safe positions."},
    /* 18 */ {1900, 0, 450.0f, 800.0f, "Target the enemy forces with modern gun to complete the mission."},
    /* 19 */ {1900, 0, 460.0f, 800.0f, "Cover commando with sniper rifle defeat all enemies get best shot kills."},
    /* 20 */ {2000, 1, 500.0f, 800.0f, "Shoot the main target to complete the mission with upgraded gun."},
    /* 21 */ { 300, 0, 190.0f, 500.0f, "Start Mission and kill the enemies."},
    /* 22 */ { 400, 0, 120.0f, 600.0f, "Move next Clear Hurdles and Kill all enemies."},
    /* 23 */ { 500, 1, 160.0f, 600.0f, "Protect your squad with sniper rifle."},
    /* 24 */ { 800, 0, 180.0f, 650.0f, "Destroy enemies Positions and kil all enemies."},
    /* 25 */ { 900, 1, 190.0f, 600.0f, "Save Civilians from enemies and Destroy jail."},
    /* 26 */ {1000, 0, 180.0f, 650.0f, "Clear Bank Streets From Enemies With in Limited Time."},
    /* 27 */ {1100, 0, 220.0f, 650.0f, "Use Sniper rifle to Protect your squad from incomming Enemies."},
    /* 28 */ {1200, 0, 200.0f, 650.0f, "Be careful from enemies powerful weapons just save your health to clear mission."},
    /* 29 */ {1350, 1, 210.0f, 650.0f, "Target enemies weakpositions to defeat enemies with in time."},
    /* 30 */ {1400, 0, 220.0f, 750.0f, "Free Civilians From enemies jail also kill enemies guards."},
    /* 31 */ {1500, 0, 280.0f, 700.0f, "Kill the enemies with sniper rifle with accuracy from top position."},
    /* 32 */ {1600, 0, 290.0f, 700.0f, "Eliminate All the Targets to clear Street with your upgraded gun."},
    /* 33 */ {1700, 1, 530.0f, 700.0f, "Shoot The Enemies With Your Gun To Win."},
    /* 34 */ {1800, 0, 410.0f, 750.0f, "Take Your Position with sniper rifle to Protect Squad."},
    /* 35 */ {1850, 0, 410.0f, 750.0f, "Find an Exit Point To reach Final Position And Kill Enemies."},
    /* 36 */ {2000, 0, 410.0f, 750.0f, "Defeat the enemies and make your way from the enemies hurdles."},
    /* 37 */ {2200, 1, 450.0f, 800.0f, "Its Time To Show Accuracy with Your Sniper Gun From Top Position."},
    /* 38 */ {2400, 0, 460.0f, 800.0f, "Cover Your Position And Save Civilians From Enemies to Complete the Mission."},
    /* 39 */ {2500, 0, 470.0f, 800.0f, "Its Time To Show Strategies to save City from enemies Attack so Kill All Enemies."},
    /* 40 */ {2550, 0, 480.0f, 800.0f, "Its time to destroy enemies final positions before to enter into bank."},
    /* 41 */ { 300, 0, 190.0f, 800.0f, "Enemies has occupied the bank area defeat all enemies and do not hurt any civilian."},
    /* 42 */ { 300, 0, 190.0f, 800.0f, "Go through with sniper gun cover the soldier and defeat enemies within time."},
    /* 43 */ { 300, 0, 190.0f, 800.0f, "Destroy enemies positions with recommended gun and protect your team."},
    /* 44 */ { 300, 0, 190.0f, 800.0f, "Defeat the enemies in parking area and cover all shooters with recommended gun."},
    /* 45 */ { 300, 1, 190.0f, 800.0f, "Destroy enemies powerful platform and complete the mission in limited shots."},
    /* 46 */ { 300, 0, 190.0f, 800.0f, "Defeat the enemies without being detected in parking area with your complete health."},
    /* 47 */ { 300, 0, 190.0f, 800.0f, "Cover the bank stairs and shoot enemies weak points."},
    /* 48 */ { 300, 0, 190.0f, 800.0f, "Clear the bank main hall without hurting any civilian."},
    /* 49 */ { 300, 0, 190.0f, 800.0f, "Chase the remaining enemies with your upgraded gun."},
    /* 50 */ { 300, 2, 190.0f, 800.0f, "Clear the bank backyard and destroy all enemies positions to complete the missions."},
}};
// clang-format on

static_assert(kRows.size() == MissionTable::kLastMission - MissionTable::kFirstMission + 1);

}  // namespace

namespace MissionTable {

// Turns a mission number into a place in the table. The pointer leads straight into the constant
// table: the caller neither frees it nor can write through it, and it stays valid for the whole
// run. Example: mission 21 gives index 20, the first city row, with 300 cash, no diamonds, 190
// seconds and 500 health. A caller has to test for null before reading, since a mission number
// from outside the table has no row to fall back on.
const MissionRow* Find(int levelNo) {
    // The range is tested before the subtraction below, because the array's index operator does no
    // checking of its own. Mission 0 would become -1 and, once cast to an unsigned type, a huge
    // index; mission 51 would give index 50, one past the last row. Both return null here, while 1
    // and 50 themselves pass.
    if (levelNo < kFirstMission || levelNo > kLastMission) return nullptr;
    // Missions count from 1 and the array from 0, so the first mission number is taken off:
    // mission 1 reads index 0 and mission 50 reads index 49, the row that pays 2 diamonds.
    return &kRows[static_cast<size_t>(levelNo - kFirstMission)];
}

}  // namespace MissionTable
