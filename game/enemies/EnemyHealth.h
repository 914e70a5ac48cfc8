#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
class Image;
}  // namespace engine
namespace kit {
class CharacterDamage;
class ExplosiveObject;
}  // namespace kit

// The small bar over an enemy soldier or helicopter in the world. It faces
// the camera and shows only while the enemy is wounded but alive; its fill
// closes a quarter of the gap to the enemy's health every frame, so a hit
// eases down instead of jumping.
class EnemyHealth : public engine::Behaviour {
public:
    static constexpr float kEase = 0.25f;  // share of the gap closed per frame

    engine::Ref<engine::GameObject> enemyHealthObject;  // the bar's root, shown and hidden
    engine::Ref<engine::Image> enemyHealthBar;          // its fill
    bool isHelicopter = false;  // read the helicopter's explosive body, not a soldier's receiver
    float enemyMaxHitPoints = 0.0f;        // the full-bar value, taken on the first frame
    engine::Ref<kit::CharacterDamage> CD;  // soldiers: on this object or a parent
    engine::Ref<kit::ExplosiveObject> nPCAttackHeli;  // helicopters: on this object or a parent

    void Start() override;
    void Update() override;

    // The enemy's hit points now; 0 when it has neither receiver.
    float HitPoints() const;

private:
    engine::Ref<engine::Camera> camera_;
};
