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
class MissionControl;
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
    engine::Ref<MissionControl> gamePlay;  // absent outside a mission: fire is never held

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    void Fire() override;
    void FireOneShot();
    void StopCharacter() override;
    void ResumeCharacter() override;

protected:
    // What the gunner reads of its controller for one shot: the soldier's
    // AI here, a helicopter's controller in the helicopter's gunner.
    struct Sight {
        glm::vec3 lastVisibleTargetPosition{0.0f};
        float eyeHeight = 0.0f;        // above this enemy, world units
        float targetEyeHeight = 0.0f;  // above the target, world units
        engine::LayerMask searchMask = 0;
        bool atCharacter = false;  // at another character rather than the player
        bool atAlly = false;       // at the player's ally, a character without an AI
    };
    // False when there is no controller to read.
    virtual bool ReadSight(Sight& out) const;
    // Whether the controller still aims at what a running burst goes on at.
    virtual bool TargetHolds() const;
    // The controller's player object, through which the set-up finds the
    // player's weapon effects.
    virtual engine::GameObject* ControllerPlayer() const;
    // False while this gunner's hits on the player's body (layer 11) must
    // not wound him, whatever the flag says.
    virtual bool MayWoundPlayerBody() const { return true; }
    // True while the gunner's muzzle flash must stay dark.
    virtual bool FlashHeldOff() const { return false; }
    // What becoming active does: references, effects, the first shot free.
    void SetUp();

private:
    bool BurstGoesOn() const;
    // Whether the mission controller says the mission is not being played.
    bool MissionOver() const;
    void Dispatch(const engine::PhysicsHit& hit);
    void WoundPlayer(engine::GameObject& target, bool showIndicator);
};
