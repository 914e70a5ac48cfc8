#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "kits/first_person/AttackHook.h"

namespace engine {
class AudioSource;
class GameObject;
class Renderer;
}  // namespace engine
namespace kit {
class NpcAI;
class Walker;
}  // namespace kit
class GamePlay;
class WeaponEffects;

// An enemy soldier's gunfire: each attack of its AI becomes a burst of
// hitscan shots at the target's last seen place with a random spread; a
// shot pushes what it hits, shows the impact and the tracer, and hands the
// damage to the receiver the hit object carries (by its layer). On the
// player's body it wounds only while enemy fire may do damage; on his
// second body collider it always does. While the mission is not being
// played (its briefing, its end screens) the soldier holds his fire.
class NPCAttack : public engine::Behaviour, public kit::AttackHook {
public:
    static constexpr float kExactAimDistance = 2.5f;  // world units

    float inaccuracy = 0.5f;  // half-width of the spread per axis, world units
    float fireRate = 0.097f;  // seconds of game time between shots of a burst
    int burstShots = 0;
    int randomShots = 0;  // extra shots per burst: 0 to randomShots - 1
    float force = 20.0f;
    float damage = 10.0f;  // a shot deals damage to 2 × damage
    bool isMeleeAttack = false;
    engine::Ref<engine::Renderer> muzzleFlash;  // may be absent; its place starts the tracer
    engine::AudioClip firesnd;
    float fireFxRandPitch = 0.86f;  // the shot's pitch is drawn from this to 1

    // Working state.
    engine::Ref<kit::NpcAI> AIComponent;
    engine::Ref<WeaponEffects> WeaponEffectsComponent;
    engine::Ref<kit::Walker> FPSWalker;
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> muzzleFlashTransform;
    engine::Ref<engine::AudioSource> aSource;
    glm::vec3 targetPos{0.0f};
    glm::vec3 rayOrigin{0.0f};
    glm::vec3 targetDir{0.0f};
    std::vector<engine::PhysicsHit> hits;
    bool hitObject = false;
    float damageAmt = 0.0f;
    int shotsFired = 0;
    int randShotsAmt = 0;
    bool randBurstState = false;
    bool doneShooting = true;
    bool shooting = false;
    bool mFlashState = false;
    double shootStartTime = 0.0;
    engine::Ref<GamePlay> gamePlay;  // absent outside a mission: fire is never held

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    void Fire() override;
    void FireOneShot();
    void StopCharacter() override;

private:
    bool BurstGoesOn() const;
    // Whether the mission controller says the mission is not being played.
    bool MissionOver() const;
    void Dispatch(const engine::PhysicsHit& hit);
    void WoundPlayer(engine::GameObject& target, bool showIndicator);
};
