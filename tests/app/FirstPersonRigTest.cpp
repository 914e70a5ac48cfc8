// The player's first-person rig in the real mission content: its slots
// follow the gun shop's catalogue, the mission draws the shop's gun, and the
// pilot wins through it (reloading, holding fire while the game runs slow).

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/MissionRun.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/mission/GamePlay.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/PlayerWeaponList.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/third_person/HealthBase.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::MissionRun;
using longshot::PilotMode;

// A new game's save, the trace kept.
test::HeadlessGame::Options RigGameOptions() {
    test::HeadlessGame::Options o;
    o.storySeen = false;
    // The rifle test below counts "shot:" and "reload:" lines through Traced, so the trace has to
    // be on.
    o.trace = true;
    return o;
}

TEST(FirstPersonRigTest, SlotsHoldTheKnifeTheGrenadeAndTheCatalogueInOrder) {
    test::HeadlessGame game(RigGameOptions());
    auto run = game.StartMission(1, PilotMode::Idle);
    run->Step();
    auto* list = game.world().FindObjectOfType<PlayerWeaponList>(true);
    auto* gp = game.world().FindObjectOfType<GamePlay>(true);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(gp, nullptr);
    // The knife in slot 0, the grenade in slot 1 and the twelve catalogue guns in slots 2 to 13
    // make 14.
    ASSERT_EQ(list->slotCount(), 14);
    ASSERT_EQ(gp->gunsName.size(), 12u);
    // The cast yields null when a slot holds something other than a PlayerWeapon, so the catalogue
    // loop asserts on the pointer before it reads the fields.
    auto gun = [&](int slot) { return dynamic_cast<PlayerWeapon*>(list->WeaponAt(slot)); };
    ASSERT_NE(gun(0), nullptr);
    EXPECT_EQ(gun(0)->gunName, "Knife");
    EXPECT_TRUE(gun(0)->meleeWeapon);
    EXPECT_EQ(gun(1)->gunName, "Frag Grenade");
    EXPECT_TRUE(gun(1)->thrownWeapon);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        PlayerWeapon* g = gun(i + 2);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->gunName, gp->gunsName[static_cast<size_t>(i)]);
        // Catalogue entries 5 to 11 are the sniper guns, and their own index starts again at 0:
        // entry 5 is sniper 0 in slot 7, entry 11 is sniper 6 in slot 13.
        EXPECT_EQ(g->isSniperGun, i >= 5);
        if (i >= 5) {
            EXPECT_EQ(g->sniperGunIndex, i - 5);
        }
        EXPECT_FALSE(g->silentShots) << "the mission's guns are loud as placed";
    }
    // The rig's damage lands on the character's one health pool.
    auto* player = game.world().FindObjectOfType<kit::FirstPersonPlayer>(true);
    ASSERT_NE(player, nullptr);
    // The pointers are compared, not the health values: two separate pools holding equal health
    // would look the same until one of them took damage.
    EXPECT_EQ(player->healthPool.get(), gp->player->GetComponent<kit::HealthBase>());
}

TEST(FirstPersonRigTest, TheMissionDrawsTheShopsGunTwoSlotsOn) {
    struct Case {
        int stored;
        int slot;
        int lines;
    } cases[] = {{3, 5, 0}, {11, 13, 0}, {12, 2, 1}, {-5, 2, 1}};
    // A stored 3 draws slot 3 + 2 = 5. 12 is one past the last catalogue index and -5 lies below
    // the first, so both fall back to gun 0 in slot 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        test::HeadlessGame game(RigGameOptions());
        game.world().store().SetInt("SelectedVehicle", c.stored);
        auto run = game.StartMission(1, PilotMode::Idle);
        run->Step();
        run->Step();
        auto* list = game.world().FindObjectOfType<PlayerWeaponList>(true);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentWeapon(), c.slot);
        // One line for the whole rig, whichever part says it.
        int told = 0;
        for (const auto& l : game.world().log.Lines())
            if (l.text.find("has no weapon slot among the rig's 14") != std::string::npos ||
                l.text.find("is not in the player's inventory of 12 guns") != std::string::npos)
                ++told;
        // For 12 and -5, a count of 2 would mean that two parts complained about the same stored
        // value, and 0 that the fallback went unreported.
        EXPECT_EQ(told, c.lines);
    }
}

TEST(FirstPersonRigTest, ThePilotWinsWithATwoRoundRifleReloadingThroughTheScope) {
    test::HeadlessGame game(RigGameOptions());
    game.world().store().SetInt("SelectedVehicle", 5);  // rifle 0: two rounds
    auto run = game.StartMission(1, PilotMode::Auto);
    const MissionResult& r = run->RunToEnd();
    EXPECT_EQ(r.outcome, MissionResult::Outcome::Won) << r.reason;
    EXPECT_EQ(r.kills, 10);
    EXPECT_GE(game.Traced("shot: Hawk hit LevelManager/Mission01/"), 10);
    EXPECT_EQ(game.Traced("shot: Scout"), 0) << "the shop's gun, not the default";
    // Ten kills at two rounds a load need five loads when no round kills twice. Counting the first
    // load as already in the rifle, four reloads remain.
    EXPECT_GE(game.Traced("reload: Hawk has 2 rounds"), 4);
    EXPECT_GE(run->pilot().reloads(), 4);
}

TEST(FirstPersonRigTest, ThePilotPressesFireOnlyOnceItsAimHasSettled) {
    test::HeadlessGame game(RigGameOptions());
    auto run = game.StartMission(1, PilotMode::Auto);
    std::vector<glm::vec3> aim;  // the camera's forward after each frame
    int presses = 0;
    bool held = false;
    for (int frame = 0; frame < 60 * 60 && run->Step(); ++frame) {
        engine::Camera* camera = engine::Camera::main(game.world());
        ASSERT_NE(camera, nullptr);
        aim.push_back(camera->transform().forward());
        const bool now = game.world().input.Held(engine::InputAction::Fire);
        // Only the change from released to held counts as a press. Four samples are the least that
        // give three turns to measure: k then runs from 1 to 3, and aim[k - 1] starts at index 0.
        if (now && !held && aim.size() > 3) {
            ++presses;
            // The frames before the press: the view had stopped turning.
            for (size_t k = aim.size() - 3; k < aim.size(); ++k) {
                // Rounding can lift the dot product of two unit vectors just above 1, where acos
                // gives NaN and the comparison would fail, hence the clamp.
                const float turned =
                    glm::degrees(std::acos(std::clamp(glm::dot(aim[k], aim[k - 1]), -1.0f, 1.0f)));
                EXPECT_LT(turned, 1.2f) << "press at frame " << frame;
            }
        }
        held = now;
    }
    // Without this a pilot that never fired would pass, since the turn check runs only on a press.
    EXPECT_GE(presses, 3);
}

TEST(FirstPersonRigTest, ThePilotHoldsFireWhileTheGameRunsSlow) {
    test::HeadlessGame game(RigGameOptions());
    auto run = game.StartMission(1, PilotMode::Auto);
    // Until the first soldier is under fire.
    for (int i = 0; i < 60 * 20 && run->pilot().fireFrames() == 0; ++i) run->Step();
    // The loop above also stops after 1200 frames, so this tells a pilot that has opened fire from
    // one that ran out of frames.
    ASSERT_GT(run->pilot().fireFrames(), 0);
    const long fired = run->pilot().fireFrames();
    game.world().SetTimeScale(0.1f);  // as during a slow-motion bullet
    for (int i = 0; i < 120; ++i) run->Step();
    EXPECT_EQ(run->pilot().fireFrames(), fired);
    EXPECT_GE(run->pilot().slowMotionFrames(), 120);
    game.world().SetTimeScale(1.0f);
    const MissionResult& r = run->RunToEnd();
    EXPECT_EQ(r.outcome, MissionResult::Outcome::Won) << r.reason;
}

}  // namespace
