// With the gun the shop recommends, zoomed at a firing point, the enemies
// there are big enough on a 1280 x 720 screen to be aimed at.
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/GunRecommendation.h"
#include "game/mission/PlayerAutoMovement.h"
#include "game/player/CharacterHealth.h"
#include "game/player/GunScope.h"
#include "game/player/PlayerWeapon.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "support/app/HeadlessGame.h"

namespace {

constexpr float kScreenHeight = 720.0f;
constexpr float kSoldierHeight = 1.8f;  // metres, feet to the top of the head

// The tallest an enemy of the woken groups stands on the screen, in
// pixels, seen through the drawn gun's strongest zoom: the wheel takes a
// sniper rifle's slider to its low end, another scoped gun's view down to
// the scope's share of its own.
float TallestEnemyZoomed(engine::World& world, int mission, float* fov) {
    engine::GameObject* set = world.FindByPath(fmt::format("LevelManager/Mission{:02}", mission));
    const engine::Camera* cam = engine::Camera::main(world);
    const auto* list = world.FindObjectOfType<kit::WeaponList>();
    const kit::Weapon* gun = list ? list->CurrentWeapon() : nullptr;
    if (!set || !cam || !gun) return 0.0f;
    *fov = gun->zoomIsPossible ? gun->zoomFOV : cam->fieldOfView;
    const auto* rifle = dynamic_cast<const PlayerWeapon*>(gun);
    const GunScope* scope = world.FindObjectOfType<GunScope>(true);
    if (rifle && rifle->isSniperGun && scope && scope->extraZoomSlider)
        *fov = scope->extraZoomSlider->minValue;
    else if (rifle && gun->zoomIsPossible && rifle->scopeImage && scope)
        *fov = gun->zoomFOV * scope->extraZoomShare;
    std::vector<CharacterHealth*> all;
    set->GetComponentsInChildren(all, false);
    const float tanHalf = std::tan(glm::radians(*fov) * 0.5f);
    float tallest = 0.0f;
    for (const CharacterHealth* h : all) {
        if (h->IsPlayer || h->IsAlly || h->IsCivilian || h->IsPrisonDoor || h->_isDead) continue;
        const float d = glm::distance(h->transform().position(), cam->transform().position());
        tallest = std::max(tallest, kSoldierHeight / (2.0f * d * tanHalf) * kScreenHeight);
    }
    return tallest;
}

class ReadableTargetsTest : public testing::TestWithParam<int> {};

TEST_P(ReadableTargetsTest, AtEachFiringPointTheNearestEnemyIsTwentyFourPixelsTallZoomed) {
    const int mission = GetParam();
    test::HeadlessGame game;
    game.store().SetInt(ProgressKeys::SelectedVehicle, GunRecommendation::For(mission).gun);
    game.store().SetInt(ProgressKeys::CutshotScene, 1);
    auto run = game.StartMission(mission, longshot::PilotMode::Auto);
    engine::World& world = game.world();
    int points = 0;
    bool wasMoving = false;
    while (run->Step()) {
        const auto* route = world.FindObjectOfType<PlayerAutoMovement>();
        if (!route) break;  // the closing story after the last point
        if (wasMoving && !route->_isMoving) {
            float fov = 0.0f;
            const float px = TallestEnemyZoomed(world, mission, &fov);
            EXPECT_GE(px, 24.0f) << "firing point " << points;
            ++points;
        }
        wasMoving = route->_isMoving;
    }
    EXPECT_GE(points, 3);
}

INSTANTIATE_TEST_SUITE_P(Missions, ReadableTargetsTest, testing::Values(1, 21, 50));

}  // namespace
