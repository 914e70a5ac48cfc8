#include "game/player/SlowMotionBullet.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/MissionControl.h"
#include "game/core/PlayerSettings.h"
#include "game/player/BulletCamera.h"
#include "game/player/CharacterHealth.h"
#include "kits/first_person/BodyPartDamage.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/DamageInfo.h"
#include "kits/first_person/FirstPersonPlayer.h"

namespace {

constexpr float kAfterHoldWait = 1.0f;       // seconds at normal speed before the HUD returns
constexpr float kBulletRemoveDelay = 0.01f;  // seconds

// The shot's damage to the part it hit, from the player.
void DealToPart(engine::Collider* part, float amount, const glm::vec3& direction,
                engine::Transform* camera, engine::Transform* attacker) {
    // A part that is gone, or that carries no BodyPartDamage, takes no damage and raises no error.
    if (!part) return;
    auto* receiver = part->gameObject().GetComponent<kit::BodyPartDamage>();
    if (!receiver) return;
    kit::DamageInfo info;
    info.amount = amount;
    info.direction = direction;
    // Without a camera the attack is reported as coming from the world origin.
    info.attackerPosition = camera ? camera->position() : glm::vec3(0.0f);
    info.attacker = attacker;
    info.isPlayer = true;
    info.isExplosion = false;
    receiver->ApplyDamage(info);
}

// The shot stopped the enemy where he stood; one who lived through it
// fights on (and can be hit again) once normal speed is back.
void ResumeIfAlive(engine::Collider* part) {
    if (!part) return;
    auto* receiver = part->gameObject().GetComponent<kit::BodyPartDamage>();
    if (kit::CharacterDamage* character = receiver ? receiver->characterDamage.get() : nullptr)
        character->ResumeAI();
}

// The mission's health of an enemy soldier that `part` belongs to, if it has one.
CharacterHealth* EnemyHealthOf(engine::Collider* part) {
    // Walks from the part to its BodyPartDamage, on to the character and then to the health pool.
    // A missing link, or a pool of another type (the dynamic_cast then yields null), ends in
    // nullptr.
    if (!part) return nullptr;
    auto* receiver = part->gameObject().GetComponent<kit::BodyPartDamage>();
    kit::CharacterDamage* character = receiver ? receiver->characterDamage.get() : nullptr;
    auto* health =
        character ? dynamic_cast<CharacterHealth*>(character->healthPool.get()) : nullptr;
    if (!health || health->IsPlayer || health->IsAlly || health->IsCivilian || health->IsPrisonDoor)
        return nullptr;
    return health;
}

}  // namespace

// ---------------------------------------------------------------- SlowMotionBullet

void SlowMotionBullet::OnEnable() {
    rigidBody = GetComponent<engine::Rigidbody>();
    gp = world().FindObjectOfType<MissionControl>();
    if (gp) gp->EnableSlowMotionBullet();
    firstFrame_ = time().frameCount;
    isShort_ = PlayerSettings::ReadSlowMotionShot(world()) == PlayerSettings::SlowMotionShot::Short;
}

void SlowMotionBullet::Start() {
    // Starts at the camera rig, then flies on its own, whatever the view
    // does. (An object being switched on cannot move, so not before now.)
    transform().SetParent(nullptr, true);
}

bool SlowMotionBullet::SkipAsked() const {
    const engine::Input& in = world().input;
    if (in.Down(engine::InputAction::Fire) || in.Down(engine::Key::Space) ||
        in.Down(engine::Key::Enter))
        return true;
    for (int i = 0; i < in.TouchCount(); ++i)
        if (in.GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}

void SlowMotionBullet::Update() {
    // Paused, nothing is skipped; the shot's own click is not a skip either.
    if (givenUp_ || time().timeScale <= 0.0f || time().frameCount <= firstFrame_) return;
    if (SkipAsked()) Skip();
}

void SlowMotionBullet::Skip() {
    if (givenUp_ || skipHold_) return;
    if (!hitOnce) {
        engine::Collider* target = target_.get();
        if (!target) {
            GiveUp();
            return;
        }
        transform().SetPosition(target->transform().position());
        Arrive();
    }
    skipHold_ = true;
    if (world().trace) world().Emit("slow motion: skipped to the hit");
}

// Has to run before the first FixedUpdate: while target_ is empty, that step gives up and destroys
// the bullet. A hit without a collider ends the same way.
void SlowMotionBullet::setDamageValues(kit::FirstPersonPlayer* p, const engine::PhysicsHit& h,
                                       float amount, const glm::vec3& direction,
                                       engine::Transform* cam, engine::Transform* attacker,
                                       bool headshot) {
    player = p;
    hit = h;
    target_ = h.collider;
    damageAmt = amount;
    directionArg = direction;
    camera = cam;
    myTransform = attacker;
    isHeadshot = headshot;
    if (world().trace)
        world().Emit(fmt::format("slow motion: bullet toward {}{} started",
                                 h.collider ? h.collider->gameObject().Path() : "nothing",
                                 headshot ? " (head)" : ""));
}

void SlowMotionBullet::FixedUpdate() {
    if (isHitEnemy || givenUp_) return;
    engine::Collider* target = target_.get();
    if (!target) {
        GiveUp();
        return;
    }
    const float dt = time().deltaTime;
    const float scale = std::max(time().timeScale, 1e-3f);
    engine::Transform& me = transform();
    const glm::vec3 goal = target->transform().position();
    me.LookAt(goal);
    speed = std::min(speed + accel * dt, maxSpeed);
    const float left = glm::distance(me.position(), goal);
    realFlown_ += dt / scale;
    const float bound = maxFlightTime * (isShort_ ? shortTimeShare : 1.0f);
    if (bound > 0.0f) {
        // Fast enough to arrive within the bound, however far the man is.
        const float gameLeft = std::max((bound - realFlown_) * scale, dt);
        speed = std::max(speed, left / gameLeft);
    }
    // A fast bullet would step past a small target between two steps (and
    // turn back and forth round it): the step ends at the target.
    me.SetPosition(me.position() + me.forward() * std::min(speed * dt, left));
    if (auto* cam = gameObject().GetComponentInChildren<BulletCamera>()) cam->SetTarget(goal);
    lifetime += dt;
    if (lifetime > maxLifetime) GiveUp();
}

void SlowMotionBullet::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Flesh") || hitOnce || givenUp_) return;
    Arrive();
}

void SlowMotionBullet::Arrive() {
    isHitEnemy = true;
    hitOnce = true;
    // A soldier whose health is the mission's character health shows the
    // banner itself when a head hit kills it; the bullet shows it otherwise,
    // so a head shot shows it once.
    CharacterHealth* pool = EnemyHealthOf(target_.get());
    const bool wasAlive = pool && !pool->_isDead;
    DealToPart(target_.get(), damageAmt, directionArg, camera.get(), myTransform.get());
    const bool poolShowedIt = wasAlive && pool->_isDead;
    if (isHeadshot && onceHeadshotCheck) {
        onceHeadshotCheck = false;
        if (gp && !poolShowedIt) gp->HeadshotAnim();
    }
    if (player) player->UpdateHitTime();
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
    // Its trigger has done its work; left on, it would stop the next shots
    // at the target while the bullet waits to go.
    for (const auto& comp : gameObject().components())
        if (auto* collider = dynamic_cast<engine::Collider*>(comp.get()))
            collider->SetEnabled(false);
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();
    if (bulletHitParticle.valid())
        hitparticle = engine::Instantiate(world(), bulletHitParticle, hit.point,
                                          transform().rotation(), nullptr);
    StartRoutine(HoldAfterHit());
}

engine::Routine SlowMotionBullet::HoldAfterHit() {
    log().Info("Bullet Hit Enemy");
    const float hold = (bulletDisableTime - 1.0f) * (isShort_ ? shortTimeShare : 1.0f);
    for (float held = 0.0f; held < hold && !skipHold_;) {
        co_await engine::NextFrame();
        held += time().deltaTime;
    }
    if (hitparticle) world().Destroy(hitparticle.get());
    world().SetTimeScale(1.0f);
    ResumeIfAlive(target_.get());
    ReleaseCamera();
    co_await engine::Wait(kAfterHoldWait);
    if (MissionControl* g = gp.get()) g->DisableSlowMotionBullet();
    if (world().trace) world().Emit("slow motion: bullet ended with a hit");
    co_await engine::Wait(kBulletRemoveDelay);
    world().Destroy(&gameObject());
}

void SlowMotionBullet::ReleaseCamera() {
    if (auto* cam = gameObject().GetComponentInChildren<BulletCamera>()) cam->Release();
}

void SlowMotionBullet::GiveUp() {
    givenUp_ = true;
    world().SetTimeScale(1.0f);
    ResumeIfAlive(target_.get());
    ReleaseCamera();
    if (MissionControl* g = gp.get()) g->DisableSlowMotionBullet();
    if (world().trace) world().Emit("slow motion: bullet ended without a hit");
    world().Destroy(&gameObject());
}

// ---------------------------------------------------------------- CallRequiredFire

void CallRequiredFire::OnEnable() {
    transform().SetParent(nullptr, true);
    gp = world().FindObjectOfType<MissionControl>();
    if (gp) gp->EnableSlowMotionBullet();
}

// The head-shot flag is dropped, so this bullet never asks for the head-shot banner.
void CallRequiredFire::setDamageValues(kit::FirstPersonPlayer* p, const engine::PhysicsHit& h,
                                       float amount, const glm::vec3& direction,
                                       engine::Transform* cam, engine::Transform* attacker,
                                       bool /*isHeadshot*/) {
    player = p;
    hit = h;
    target_ = h.collider;
    damageAmt = amount;
    directionArg = direction;
    camera = cam;
    myTransform = attacker;
}

void CallRequiredFire::Update() {
    if (isHitEnemy) return;
    if (engine::Collider* target = target_.get())
        transform().LookAt(target->transform().position());
}

void CallRequiredFire::OnTriggerEnter(engine::Collider& other) {
    if (isHitEnemy) return;
    world().SetTimeScale(1.0f);
    if (!other.gameObject().CompareTag("Flesh")) return;
    log().Info("Bullet Hit Enemy");
    isHitEnemy = true;
    DealToPart(target_.get(), damageAmt, directionArg, camera.get(), myTransform.get());
    if (player) player->UpdateHitTime();
    if (MissionControl* g = gp.get()) g->DisableSlowMotionBullet();
    world().Destroy(&gameObject());
}
