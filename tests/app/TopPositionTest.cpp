// Missions fired from a raised position: the player climbs the watch tower's
// stair from the street and lies on its deck, the soldiers below fire up at
// him and his shots go down at them. Played headless with the real content.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/MissionRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/GunRecommendation.h"
#include "game/player/CharacterHealth.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::MissionRun;
using longshot::PilotMode;
using Outcome = MissionResult::Outcome;

// Height above the street a shot or a wound must be taken from to count as
// taken on the deck (the deck is 6 m up).
constexpr float kOnTop = 5.0f;

// What a run looked like from the player's side, frame by frame.
struct Watch {
    int shots = 0;             // the gun's shots ("shot: " trace lines)
    int shotsOnTop = 0;        // ... fired with the player on the deck
    int shotsLookingDown = 0;  // ... with the view pointing below the horizon
    int shotsProne = 0;        // ... with the prone animation set on
    int shotsCameraAbove = 0;  // ... with the camera above the deck, not inside the tower
    float lowest = 1e9f;       // the player's height over the run
    float highest = -1e9f;
    float woundsOnTop = 0.0f;  // health lost while on the deck
    float woundsBelow = 0.0f;  // ... and anywhere lower
};

Watch Play(test::HeadlessGame& game, MissionRun& run) {
    Watch w;
    engine::GameObject* player = run.player();
    EXPECT_NE(player, nullptr);
    if (!player) return w;
    auto* health = player->GetComponent<CharacterHealth>();
    auto* animator = player->GetComponent<engine::Animator>();
    game.world().trace = [&](std::string_view line) {
        if (line.rfind("shot: ", 0) != 0) return;
        ++w.shots;
        const float y = player->transform().position().y;
        const engine::Camera* camera = engine::Camera::main(game.world());
        if (y > kOnTop) ++w.shotsOnTop;
        if (camera && camera->transform().forward().y < 0.0f) ++w.shotsLookingDown;
        if (camera && camera->transform().position().y > y) ++w.shotsCameraAbove;
        if (animator && animator->controller == "SniperProne") ++w.shotsProne;
    };
    float last = -1.0f;
    while (run.Step()) {
        const float y = player->transform().position().y;
        w.lowest = std::min(w.lowest, y);
        w.highest = std::max(w.highest, y);
        if (!health) continue;
        // Wounds from the first frame on: the start's setting of the
        // mission's health comes before it.
        if (health->Health < last)
            (y > kOnTop ? w.woundsOnTop : w.woundsBelow) += last - health->Health;
        last = health->Health;
    }
    game.world().trace = nullptr;
    return w;
}

class TopPositionTest : public testing::TestWithParam<int> {};

TEST_P(TopPositionTest, TheExpertClimbsFromTheStreetAndFiresEveryShotDownFromTheDeck) {
    test::HeadlessGame game;
    // The gun the shop recommends: the last group's snipers are beyond the first gun's reach.
    game.store().SetInt(ProgressKeys::SelectedVehicle, GunRecommendation::For(GetParam()).gun);
    auto run = game.StartMission(GetParam(), PilotMode::Auto);
    const Watch w = Play(game, *run);

    EXPECT_EQ(run->result().outcome, Outcome::Won) << run->result().reason;
    EXPECT_LT(w.lowest, 0.5f) << "the route starts in the street";
    EXPECT_GT(w.highest, kOnTop) << "the route never reached the deck";
    ASSERT_GT(w.shots, 0);
    EXPECT_EQ(w.shotsOnTop, w.shots) << "shots fired from below the deck";
    EXPECT_EQ(w.shotsLookingDown, w.shots) << "the soldiers stand below him";
    EXPECT_EQ(w.shotsCameraAbove, w.shots);
    EXPECT_EQ(w.shotsProne, w.shots) << "he lies prone up there";
    EXPECT_GT(w.woundsOnTop, 0.0f) << "the soldiers below hit him up there";
}

TEST_P(TopPositionTest, SoldiersBelowFireUpAtAPlayerWhoDoesNotShootBack) {
    test::HeadlessGame game;
    auto run = game.StartMission(GetParam(), PilotMode::Idle);
    const Watch w = Play(game, *run);

    EXPECT_EQ(run->result().outcome, Outcome::Lost);
    EXPECT_EQ(run->result().reason, "player killed");
    EXPECT_GT(w.highest, kOnTop);
    EXPECT_EQ(w.shots, 0);
    EXPECT_GT(w.woundsOnTop, 0.9f * (w.woundsOnTop + w.woundsBelow))
        << "killed on the deck, not on the way up";
}

INSTANTIATE_TEST_SUITE_P(Towers, TopPositionTest, testing::Values(31, 37),
                         [](const auto& info) { return fmt::format("Mission{}", info.param); });

}  // namespace
