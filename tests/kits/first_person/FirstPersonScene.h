/*
 * Builds the scene the first-person tests shoot in and gives them a short way to fire and to see
 * the result. The fixture loads the JSON, steps the world once and then looks up the components it
 * keeps pointers to. A test usually adds a target, steps the world, fires a slot and reads what
 * the recording component gathered. Those records are not cleared between shots, so later checks
 * in a test see running totals.
 */
#pragma once

// A small first-person range for the kit's tests: an eye (the aim) at
// (0, 1.5, 0) looking down +z, the weapon rig under it with shot effects
// that record every call, a rifle, a six-pellet shotgun and a knife, and
// the player behind the eye whose health pool is a cover-shooter health.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/ShotEffects.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "kits/third_person/HealthBase.h"

#include "../third_person/KitTestScene.h"

namespace fptest {

// Shot effects that remember what they were asked to show.
class RecordingEffects : public engine::Behaviour, public kit::ShotEffects {
public:
    // The object's name is a copy, so a record stays readable after its target is destroyed.
    struct Impact {
        std::string object;
        glm::vec3 point{0.0f};
        bool npc = false;
        bool melee = false;
    };
    std::vector<Impact> impacts;
    std::vector<std::string> marks;
    int tracers = 0;
    std::vector<glm::vec3> explosions;

    bool ImpactEffects(engine::Collider& hit, const glm::vec3& point, bool npc, bool melee,
                       const glm::vec3&) override {
        impacts.push_back({hit.gameObject().name, point, npc, melee});
        return true;
    }
    void BulletMarks(const engine::PhysicsHit& hit, bool) override {
        // A hit without a collider is stored as an empty name, so the number of marks still equals
        // the number of calls.
        marks.push_back(hit.collider ? hit.collider->gameObject().name : "");
    }
    void BulletTracers(const glm::vec3&, const glm::vec3&, float, float, bool isPlayer) override {
        if (isPlayer) ++tracers;
    }
    void ExplosionEffect(const glm::vec3& position) override { explosions.push_back(position); }
};

// The order of "weapons" sets the slots: 0 knife, 1 rifle, 2 shotgun, with the rifle drawn first.
// The player's capsule ends at z = -0.7, behind the eye, so a shot along +z does not meet it. The
// rifle's 40.7 damage shows the rounding to 40, and its 3 loaded plus 4 spare rounds allow one
// full reload and then one with a single spare.
constexpr const char* kRange = R"({"objects": [
    {"name": "Player", "layer": 11, "position": [0, 0, -1], "components": [
        {"type": "HealthBase", "fields": {"Health": 100, "MaxHealth": 100}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "FirstPersonPlayer"},
        {"type": "Walker"}]},
    {"name": "Eye", "position": [0, 1.5, 0], "children": [
        {"name": "Rig", "components": [
            {"type": "WeaponList", "fields": {
                "weapons": ["Eye/Rig/Knife", "Eye/Rig/Rifle", "Eye/Rig/Shotgun"],
                "firstWeapon": 1, "playerObj": "Player"}},
            {"type": "RecordingEffects"}],
         "children": [
            {"name": "Knife", "components": [{"type": "Weapon", "fields": {
                "weaponName": "Knife", "haveWeapon": true, "meleeWeapon": true, "meleeDamage": 70, "meleeRange": 2,
                "fireRate": 0.5, "aimTransform": "Eye"}}]},
            {"name": "Rifle", "components": [{"type": "Weapon", "fields": {
                "weaponName": "Rifle", "haveWeapon": true, "damage": 40.7, "force": 50, "range": 100,
                "bulletsLeft": 3, "bulletsPerClip": 3, "bulletsToReload": 3, "ammo": 4,
                "reloadTime": 1.5, "fireRate": 0.25, "aimTransform": "Eye"}}]},
            {"name": "Shotgun", "components": [{"type": "Weapon", "fields": {
                "weaponName": "Shotgun", "haveWeapon": true, "damage": 10, "range": 50, "projectileCount": 6,
                "shotSpread": 0.02, "fireRate": 0.5, "aimTransform": "Eye"}}]}]}]}]})";

class FirstPersonTest : public kittest::KitTest {
protected:
    FirstPersonTest() {
        // The type must be registered before the load, since the scene names it as a component.
        t.registry.Register<RecordingEffects>("RecordingEffects");
        // A fatal ASSERT cannot be used in a constructor, so a load error is reported here and the
        // lines below still run.
        EXPECT_EQ(t.LoadScene(kRange), "");
        w.Step(1);
        list = &Get<kit::WeaponList>("Eye/Rig");
        effects = &Get<RecordingEffects>("Eye/Rig");
        player = &Get<kit::FirstPersonPlayer>("Player");
        pool = &Get<kit::HealthBase>("Player");
    }

    // The result of WeaponAt is dereferenced unchecked, so pass a slot the scene fills: 0 to 2.
    kit::Weapon& Slot(int slot) { return *list->WeaponAt(slot); }
    // Draws `slot` and pulls its trigger once the weapon is ready.
    bool FireSlot(int slot) {
        EXPECT_TRUE(list->SelectWeapon(slot));
        // The limit of 120 steps ends the wait if the weapon never gets ready; Fire then decides
        // the result.
        for (int i = 0; i < 120 && !list->CurrentWeapon()->ReadyToFire(); ++i) w.Step(1);
        const bool fired = list->CurrentWeapon()->Fire();
        // Brings physics in line with the transforms after the shot, before the test goes on.
        engine::PhysicsSystem::Of(w).SyncTransforms();
        return fired;
    }

    // These point at components of the loaded scene and do not own them, so they hold only while
    // those objects exist.
    kit::WeaponList* list = nullptr;
    RecordingEffects* effects = nullptr;
    kit::FirstPersonPlayer* player = nullptr;
    kit::HealthBase* pool = nullptr;
};

}  // namespace fptest
