#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "kits/first_person/ShotEffects.h"

namespace engine {
class GameObject;
struct LoadContext;
}  // namespace engine
namespace kit {
class CameraControl;
class NpcAI;
class ObjectPool;
class Walker;
class WeaponList;
}  // namespace kit

// What a shot does where it lands, for every shooter of the mission (the
// player's guns, enemy soldiers and gunners, explosives and mines): the
// burst and hit sound of the surface, the bullet mark stuck to what was
// hit, tracers (bubbles under water), explosion bursts; and the alert rule:
// a loud player shot that lands near enemies makes them turn on the player
// and open fire after a short random delay.
class WeaponEffects : public engine::Behaviour, public kit::ShotEffects {
public:
    static constexpr int kParticleBuffer = 256;
    static constexpr float kAlertRadius = 20.0f;  // world units around the hit point

    // Impact bursts per surface; each object's direct children burst.
    engine::Ref<engine::GameObject> dirtImpact, metalImpact, woodImpact, waterImpact, glassImpact,
        fleshImpact, stoneImpact;
    engine::Ref<engine::GameObject> explosion;  // its direct children burst
    engine::Ref<engine::ParticleSystem> npcTracerParticles, playerTracerParticles, bubbleParticles;
    // Pool indices of the bullet marks per surface.
    std::vector<int> dirtMarksID, metalMarksID, woodMarksID, glassMarksID, stoneMarksID;
    std::vector<int> dirtMarksMeleeID, metalMarksMeleeID, woodMarksMeleeID;
    std::vector<engine::AudioClip> defaultImpactSounds, metalImpactSounds, woodImpactSounds,
        waterImpactSounds, glassImpactSounds, fleshImpactSounds, stoneImpactSounds;
    std::vector<engine::AudioClip> defaultImpactSoundsMelee, metalImpactSoundsMelee,
        woodImpactSoundsMelee, fleshImpactSoundsMelee, stoneImpactSoundsMelee;
    engine::Ref<kit::ObjectPool> objectPool;  // where the marks come from

    // What the last impact chose.
    engine::Ref<engine::GameObject> impactObj;
    bool rotateParticle = false;
    engine::AudioClip hitSound;
    float hitVolumeAmt = 1.0f;
    int markObjID = 0;
    engine::Ref<engine::ParticleSystem> partSys, tracerParticles;
    engine::Ref<engine::GameObject> explosionObj;
    int numParticlesAlive = 0;
    float randvel = 0.0f;

    void Start() override;

    bool ImpactEffects(engine::Collider& hit, const glm::vec3& hitPoint, bool NpcAttack,
                       bool meleeAttack, const glm::vec3& rayNormal) override;
    void BulletMarks(const engine::PhysicsHit& hit, bool meleeAttack) override;
    void BulletTracers(const glm::vec3& direction, const glm::vec3& position, float tracerDist,
                       float tracerDistSwim, bool isPlayer) override;
    void ExplosionEffect(const glm::vec3& position) override;
    void EmitRotatedParticle(engine::ParticleSystem& system, const glm::vec3& direction);

    // The alert rule: only loud guns (slots 7 to 12, not silenced) alert.
    void ActiveNearestEnemy(const glm::vec3& hitPoint, bool NpcAttack);
    void CheckNearestEnemyAndActivate(const glm::vec3& hitPoint);

    // The surface tables, by the hit collider's tag.
    struct Surface {
        engine::GameObject* burst;
        const std::vector<engine::AudioClip>* sounds;
        bool sprayAlongNormal;
    };
    Surface ImpactSurface(std::string_view tag, bool meleeAttack) const;
    const std::vector<int>& MarkList(std::string_view tag, bool meleeAttack) const;

    // At load, once every object exists: a mark list holds at least one
    // index, each one the pool named by `poolReference` holds. False with
    // the refusal line naming the list.
    static bool CheckMarkList(const std::vector<int>& list, const std::string& poolReference,
                              engine::LoadContext& ctx, std::string& error);
    std::string poolReference;  // as content names `objectPool`

private:
    engine::Routine WaitForShooting(engine::Ref<kit::NpcAI> enemy);
    void Burst(engine::ParticleSystem& system);
    void FindRig();

    engine::Ref<kit::WeaponList> weaponManager_;
    engine::Ref<kit::Walker> body_;
    engine::Ref<kit::CameraControl> cameraControl_;
    std::vector<engine::Particle> activeParticles_;  // kParticleBuffer, taken once at start
    std::vector<kit::NpcAI*> enemies_;               // the alert's scratch list
    // Each pooled mark's size as it came from its template: a reused mark's
    // jitter starts from it again instead of adding up.
    struct MarkBase {
        engine::ObjectId mark;
        glm::vec3 scale;
    };
    std::vector<MarkBase> markBases_;
    glm::vec3 MarkBaseScale(const engine::Transform& mark);
};
