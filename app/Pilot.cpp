#include "app/Pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/enemies/EnemyDisplayManager.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/mission/CutSceneDirector.h"
#include "game/mission/GamePlay.h"
#include "game/mission/LevelManager.h"
#include "game/mission/PanelAnimation.h"
#include "game/mission/TargetObjective.h"
#include "game/player/CharacterHealth.h"
#include "kits/PhysicsLayers.h"
#include "kits/first_person/FirstPersonInput.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "kits/services/CutSceneSequencer.h"
#include "kits/third_person/BodyPart.h"
#include "kits/third_person/CharacterMotor.h"

namespace longshot {

namespace {

// What the camera's centre ray can stop at: world props and characters (the
// player's own layers 11 and 20 are behind the camera's line anyway).
constexpr engine::LayerMask kSightMask =
    engine::LayerBit(kit::layer::kWorld) | engine::LayerBit(kit::layer::kCharacters);
constexpr float kSightRange = 500.0f;  // world units: the cameras' far plane

// The end screens' buttons, by the names a person reads on them.
constexpr const char* kSecondChanceButton = "SecondChanceButton";  // on the failed panel
constexpr const char* kOfferReviveButton = "ReviveButton";         // on the revive offer
constexpr const char* kNoThanksButton = "NoThanksButton";          // on the revive offer
constexpr const char* kSkipButton = "SkipButton";                  // on a story intro

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// A lock a person can still see on its door and hit.
bool LockOn(const engine::GameObject& go) {
    if (!go.activeInHierarchy() || go.isDestroying()) return false;
    const CharacterHealth* health = go.GetComponent<CharacterHealth>();
    const engine::Collider* box = go.GetComponent<engine::Collider>();
    return health && health->IsPrisonDoor && health->Health > 0.0f && box && box->enabled();
}

// Yaw (right positive) and pitch (down positive) of a direction, degrees.
float YawOf(const glm::vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}
float PitchOf(const glm::vec3& d) {
    return -glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
}
float WrapDegrees(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

}  // namespace

Pilot::Pilot(engine::World& world, PilotMode mode, uint32_t seed)
    : world_(world), mode_(mode), random_(seed) {}

bool Pilot::Refresh() {
    if (!gamePlay_) {
        gamePlay_.Reset(world_.FindObjectOfType<GamePlay>());
        objective_.Reset(world_.FindObjectOfType<TargetObjective>(true));
        levelManager_.Reset(world_.FindObjectOfType<LevelManager>(true));
        overlay_.Reset(world_.FindObjectOfType<EnemyDisplayManager>(true));
        target_ = nullptr;
        player_.Reset(gamePlay_ ? gamePlay_->player.get() : nullptr);
        motor_.Reset(player_ ? player_->GetComponent<kit::CharacterMotor>() : nullptr);
        camera_.Reset(gamePlay_ ? gamePlay_->cameraTransform.get() : nullptr);
        weapons_.Reset(world_.FindObjectOfType<kit::WeaponList>(true));
        director_.Reset(world_.FindObjectOfType<CutSceneDirector>(true));
        locks_.clear();
        if (levelManager_ && levelManager_->targetsContainer) {
            std::vector<CharacterHealth*> healths;
            levelManager_->targetsContainer->gameObject().GetComponentsInChildren(healths, true);
            for (CharacterHealth* h : healths)
                if (h->IsPrisonDoor) locks_.emplace_back(&h->gameObject());
        }
        introFrames_ = 0;
        skipTapped_ = false;
        steadyFrames_ = 0;
        noviceTarget_.Reset(nullptr);
        throw_ = ThrowStep::None;
        nextThrow_ = 0.0;
        HoldFire(false);
    }
    return static_cast<bool>(gamePlay_);
}

bool Pilot::TapFirstButtonOn(engine::GameObject& panel) {
    // A person taps the one button the briefing offers.
    auto* button = panel.GetComponentInChildren<engine::Button>();
    if (!button || !button->interactable) return false;
    ++clicks_;
    return engine::ui::Click(world_, button->gameObject().Path()) == engine::ClickResult::Clicked;
}

bool Pilot::Tap(engine::GameObject& button) {
    const auto* b = button.GetComponent<engine::Button>();
    if (!button.activeInHierarchy() || !b || !b->interactable) return false;
    ++clicks_;
    return engine::ui::Click(world_, button.Path()) == engine::ClickResult::Clicked;
}

engine::GameObject* Pilot::SecondChanceButton() const {
    if (!gamePlay_ || !gamePlay_->levelFailedPanel) return nullptr;
    engine::Transform* t = gamePlay_->levelFailedPanel->transform().Find(kSecondChanceButton);
    return t ? &t->gameObject() : nullptr;
}

engine::GameObject* Pilot::AllyReviveButton() const {
    if (!gamePlay_ || !gamePlay_->isSniperMission) return nullptr;
    const auto* bar = dynamic_cast<const MissionHealthBar*>(gamePlay_->allyHealthBar.get());
    return bar ? bar->ReviveBtn.get() : nullptr;
}

bool Pilot::TakingSecondChance() const {
    if (mode_ == PilotMode::Off || !gamePlay_) return false;
    if (Shown(gamePlay_->revivePanel)) return true;
    const engine::GameObject* button = SecondChanceButton();
    return Shown(gamePlay_->levelFailedPanel) && button && button->activeInHierarchy();
}

bool Pilot::TakeSecondChance() {
    GamePlay& gp = *gamePlay_;
    if (Shown(gp.revivePanel)) {
        engine::Transform& offer = gp.revivePanel->transform();
        if (!offerTapped_) {
            // Watch the video: tapped once per offer, however it answers.
            offerTapped_ = true;
            if (engine::Transform* revive = offer.Find(kOfferReviveButton)) {
                ++reviveTaps_;
                Tap(revive->gameObject());
            }
            return true;
        }
        // The offer closes by itself when its countdown ends with no time
        // left; one that stays up after its countdown is declined.
        const auto* countdown = gp.revivePanel->GetComponent<PanelAnimation>();
        if (!countdown || !countdown->playing()) {
            if (engine::Transform* no = offer.Find(kNoThanksButton)) Tap(no->gameObject());
        }
        return true;
    }
    offerTapped_ = false;
    if (!Shown(gp.levelFailedPanel)) return false;
    if (engine::GameObject* button = SecondChanceButton(); button && button->activeInHierarchy())
        Tap(*button);
    return true;
}

bool Pilot::TapLowHealthRevive() {
    engine::GameObject* const buttons[2] = {gamePlay_->reviveBTN.get(), AllyReviveButton()};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* button = buttons[i];
        if (!button || !button->activeInHierarchy()) {
            lowHealthTapped_[i] = false;
            continue;
        }
        // Once per showing: the answer (the video, or the notice) takes a
        // few frames, and a second tap would ask for a second video.
        if (lowHealthTapped_[i]) continue;
        lowHealthTapped_[i] = true;
        ++reviveTaps_;
        Tap(*button);
        return true;
    }
    return false;
}

void Pilot::BeforeFrame() {
    if (mode_ == PilotMode::Off) return;
    if (!Refresh()) return;
    GamePlay& gp = *gamePlay_;
    if (SkipIntro()) {
        HoldFire(false);
        return;
    }
    if (Shown(gp.objectivePanel)) {
        HoldFire(false);
        TapFirstButtonOn(*gp.objectivePanel);
        return;
    }
    if (TakeSecondChance()) {
        HoldFire(false);
        return;
    }
    if (mode_ == PilotMode::Idle) return;
    // Nothing to shoot at while the mission is not running or a panel covers
    // the screen.
    if (gp.isEnd || Shown(gp.pausePanel) || Shown(gp.selectGunPanel) ||
        Shown(gp.levelClearedPanel)) {
        HoldFire(false);
        return;
    }
    if (TapLowHealthRevive()) return;
    if (mode_ == PilotMode::Novice)
        FlyNovice();
    else
        Fly();
}

bool Pilot::SkipIntro() {
    if (!director_ || director_->playing() == CutSceneDirector::Sequence::None) return false;
    if (mode_ != PilotMode::Auto || skipTapped_) return true;
    if (++introFrames_ < kIntroLookFrames) return true;
    if (const kit::CutSceneSequencer* intro = director_->playingSequencer()) {
        std::vector<engine::Button*> buttons;
        intro->gameObject().GetComponentsInChildren(buttons);
        for (engine::Button* b : buttons) {
            if (b->gameObject().name != kSkipButton) continue;
            skipTapped_ = Tap(b->gameObject());
            break;
        }
    }
    return true;
}

engine::GameObject* Pilot::NearestLock(const engine::Transform& camera) const {
    engine::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    // The guards are down: free the prisoners of a jail in view.
    for (const auto& ref : locks_) {
        engine::GameObject* lock = ref.get();
        if (!lock || !LockOn(*lock)) continue;
        const glm::vec3 at = AimPoint(*lock);
        const float d = glm::distance(camera.position(), at);
        if (d > kLockRange || d >= bestDistance) continue;
        engine::PhysicsHit hit;
        const glm::vec3 dir = (at - camera.position()) / std::max(d, 1e-3f);
        if (!engine::PhysicsSystem::Of(world_).Raycast(camera.position(), dir, d + 1.0f, kSightMask,
                                                       &hit, engine::TriggerQuery::Ignore) ||
            !hit.transform || !hit.transform->IsChildOf(&lock->transform()))
            continue;
        bestDistance = d;
        best = lock;
    }
    return best;
}

bool Pilot::Shootable(const engine::GameObject& enemy) {
    if (!enemy.activeInHierarchy() || enemy.isDestroying()) return false;
    const auto* role = enemy.GetComponent<CharacterHealth>();
    return !role || (!role->_isDead && role->Health > 0.0f && !role->IsPlayer && !role->IsAlly &&
                     !role->IsCivilian && !role->IsPrisonDoor);
}

engine::GameObject* Pilot::BarNearestCrosshair(bool clearView) const {
    const EnemyDisplayManager* overlay = overlay_.get();
    if (!overlay) return nullptr;
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const EnemyDisplayManager::Marker& m : overlay->_bars) {
        engine::GameObject* enemy = m.enemy.get();
        if (!enemy || !m.instance || !Shootable(*enemy)) continue;
        const float d = glm::length(FromCentre(*m.instance));
        if (d >= best || (clearView && !InView(*enemy, AimPoint(*enemy)))) continue;
        best = d;
        nearest = enemy;
    }
    return nearest;
}

bool Pilot::NearestArrow(glm::vec2& arrow) const {
    const EnemyDisplayManager* overlay = overlay_.get();
    if (!overlay) return false;
    bool found = false;
    float best = std::numeric_limits<float>::max();
    for (const EnemyDisplayManager::Marker& m : overlay->_away) {
        if (!m.enemy || !m.instance || !Shootable(*m.enemy)) continue;
        const glm::vec2 at = FromCentre(*m.instance);
        // An arrow inside the view points at someone behind: the longest way round.
        const bool onEdge = std::max(std::abs(at.x), std::abs(at.y)) >
                            0.5f - EnemyDisplayManager::kArrowEdge - 1e-3f;
        const float d = glm::length(at) + (onEdge ? 0.0f : 1.0f);
        if (d < best) {
            best = d;
            arrow = at + glm::vec2(0.5f);
            found = true;
        }
    }
    return found;
}

glm::vec2 Pilot::FromCentre(const engine::GameObject& marker) const {
    const engine::Camera* cam = engine::Camera::main(world_);
    const glm::vec2 screen =
        cam ? glm::vec2(static_cast<float>(cam->pixelWidth), static_cast<float>(cam->pixelHeight))
            : glm::vec2(1280.0f, 720.0f);
    return overlay_->ScreenRectOf(marker).center() / screen - glm::vec2(0.5f);
}

Pilot::Sighting Pilot::Look() {
    Sighting s;
    const EnemyDisplayManager* overlay = overlay_.get();
    if (!overlay) return s;
    if (engine::GameObject* kept = target_.get();
        kept && overlay->BarOf(*kept) && Shootable(*kept)) {
        s.enemy = kept;
        return s;
    }
    target_ = BarNearestCrosshair(false);
    s.enemy = target_.get();
    if (!s.enemy) s.hasArrow = NearestArrow(s.arrow);
    return s;
}

void Pilot::TurnTowardArrow(const glm::vec2& arrow, float turn) {
    const glm::vec2 way = arrow - glm::vec2(0.5f);
    const bool onSide = std::abs(way.x) > 0.5f - EnemyDisplayManager::kArrowEdge - 1e-3f;
    if (onSide) {
        // Round at full pace, up or down as far as the arrow leans; screen
        // y runs up, a look's pitch down.
        const float up = std::clamp(way.y / std::abs(way.x), -1.0f, 1.0f) * turn;
        world_.input.AddLook(way.x < 0.0f ? -turn : turn, -up);
        return;
    }
    // An arrow over the middle of the top or bottom edge, or inside the view,
    // points at someone behind: turn round, level, toward its side.
    const float pitch = PitchOf(camera_->forward());
    world_.input.AddLook(way.x < -0.05f ? -turn : turn, std::clamp(-pitch, -1.0f, 1.0f));
}

const kit::Weapon* Pilot::Grenade() const {
    const kit::WeaponList* list = weapons_.get();
    if (!list) return nullptr;
    for (int slot = 0; slot < list->slotCount(); ++slot) {
        const kit::Weapon* w = list->WeaponAt(slot);
        // The grenade count shows beside its button.
        if (w && w->thrownWeapon && w->haveWeapon) return w->bulletsLeft > 0 ? w : nullptr;
    }
    return nullptr;
}

bool Pilot::LobAngle(float distance, float height, const kit::Weapon& grenade, float& up) {
    // High arcs: the grenade comes down steeply, rolls on a little and goes
    // off among them. It lands short of the spot by what it rolls until its fuse ends.
    const float v = grenade.throwSpeed, g = 9.81f;
    float d = distance;
    for (int pass = 0; pass < 8; ++pass) {
        const float root = v * v * v * v - g * (g * d * d + 2.0f * height * v * v);
        if (root < 0.0f || d < 1.0f) return false;
        up = std::atan((v * v + std::sqrt(root)) / (g * d));
        const float across = v * std::cos(up);
        const float flight = d / across;
        if (flight >= grenade.fuseTime) return false;
        // Halfway each pass: the roll and the arc pull against each other.
        d = 0.5f * (d + distance - across * (grenade.fuseTime - flight) * kGrenadeRollShare);
    }
    return glm::degrees(up) - grenade.throwAngle <= kGrenadeSteepest;
}

bool Pilot::GrenadeSpot(const engine::Transform& camera, glm::vec3& spot, float& arc) const {
    const EnemyDisplayManager* overlay = overlay_.get();
    if (!overlay || !player_ || !Grenade()) return false;
    const glm::vec3 feet = player_->transform().position();
    int bestCount = 0;
    for (const EnemyDisplayManager::Marker& a : overlay->_bars) {
        const engine::GameObject* centre = a.enemy.get();
        if (!centre || !Shootable(*centre)) continue;
        const glm::vec3 c = centre->transform().position();
        // Those on the ground: a helicopter is no grenade's target.
        if (std::abs(c.y - feet.y) > 3.0f) continue;
        glm::vec3 sum(0.0f);
        int count = 0;
        for (const EnemyDisplayManager::Marker& b : overlay->_bars) {
            const engine::GameObject* other = b.enemy.get();
            if (!other || !Shootable(*other)) continue;
            const glm::vec3 p = other->transform().position();
            if (glm::distance(p, c) > kGrenadeGroupRadius) continue;
            sum += p;
            ++count;
        }
        if (count < kGrenadeGroupSize || count <= bestCount) continue;
        const glm::vec3 middle = sum / static_cast<float>(count);
        const float d = glm::distance(glm::vec2(middle.x, middle.z),
                                      glm::vec2(camera.position().x, camera.position().z));
        float up = 0.0f;
        if (!LobAngle(d, middle.y - camera.position().y, *Grenade(), up)) continue;
        bestCount = count;
        spot = middle;
        arc = up;
    }
    return bestCount > 0;
}

bool Pilot::Throw(const engine::Transform& camera) {
    engine::Input& input = world_.input;
    kit::WeaponList* list = weapons_.get();
    HoldFire(false);
    input.Release(engine::InputAction::Zoom);
    if (!list) return false;
    ++throwFrames_;
    const kit::Weapon* inHand = list->CurrentWeapon();
    switch (throw_) {
        case ThrowStep::None:
            return false;
        case ThrowStep::Take:
            if (inHand && inHand->thrownWeapon) {
                throw_ = ThrowStep::Aim;
                throwFrames_ = 0;
            } else if (throwFrames_ > 30) {
                nextThrow_ = world_.time().time + 3.0;
                throw_ = ThrowStep::None;
                return false;
            }
            return true;
        case ThrowStep::Aim: {
            if (!inHand || !inHand->thrownWeapon || throwFrames_ > 180) {
                nextThrow_ = world_.time().time + 3.0;
                throw_ = ThrowStep::Back;
                throwFrames_ = 0;
                return true;
            }
            const glm::vec3 from = camera.position();
            const glm::vec3 to = throwAt_ - from;
            const float full = glm::length(glm::vec2(to.x, to.z));
            const glm::vec3 flat =
                full > 1e-3f ? glm::vec3(to.x, 0.0f, to.z) / full : camera.forward();
            // The arc as first judged holds while a sway of the view spoils it.
            float up = throwUp_;
            if (LobAngle(full, to.y, *inHand, up)) throwUp_ = up;
            // The arm throws above the line of sight: the view looks that much lower.
            const float look = up - glm::radians(inHand->throwAngle);
            const glm::vec3 want = flat * std::cos(look) + glm::vec3(0.0f, std::sin(look), 0.0f);
            const glm::vec3 have = camera.forward();
            const float yaw = WrapDegrees(YawOf(want) - YawOf(have));
            const float pitch = PitchOf(want) - PitchOf(have);
            input.AddLook(std::clamp(yaw, -kMaxTurnPerFrame, kMaxTurnPerFrame),
                          std::clamp(pitch, -kMaxTurnPerFrame, kMaxTurnPerFrame));
            const float error =
                glm::degrees(std::acos(std::clamp(glm::dot(want, have), -1.0f, 1.0f)));
            steadyFrames_ = error < kSteadyAngle ? steadyFrames_ + 1 : 0;
            if (steadyFrames_ >= kSteadyFrames && inHand->ReadyToFire()) {
                HoldFire(true);
                ++grenadesThrown_;
                // One at a time: the next waits until this one has gone off.
                nextThrow_ = world_.time().time + inHand->fuseTime + 1.0;
                throw_ = ThrowStep::Back;
                throwFrames_ = 0;
            }
            return true;
        }
        case ThrowStep::Back: {
            const auto* controls = list->GetComponent<kit::FirstPersonInput>();
            const int offset = controls ? controls->gunSlotOffset : 0;
            if (gunSlot_ < 0 || list->currentWeapon() == gunSlot_ || throwFrames_ > 30) {
                nextThrow_ = std::max(nextThrow_, world_.time().time + 1.0);
                throw_ = ThrowStep::None;
                steadyFrames_ = 0;
                return false;
            }
            // The fire button comes up first; then the gun's own button.
            if (throwFrames_ > 1) input.SelectGun(gunSlot_ - offset);
            return true;
        }
    }
    return false;
}

glm::vec3 Pilot::ExpertAimPoint(engine::GameObject& enemy) const {
    const glm::vec3 head = AimPoint(enemy);
    const auto* role = enemy.GetComponent<CharacterHealth>();
    if (!role || role->IsPrisonDoor || !overlay_) return head;
    int standing = 0;
    for (const EnemyDisplayManager::Marker& m : overlay_->_bars)
        if (m.enemy && m.instance && Shootable(*m.enemy)) ++standing;
    for (const EnemyDisplayManager::Marker& m : overlay_->_away)
        if (m.enemy && m.instance && Shootable(*m.enemy)) ++standing;
    if (standing <= 1) return head;
    const glm::vec3 chest = enemy.transform().position() + glm::vec3(0.0f, 1.2f, 0.0f);
    return InView(enemy, chest) ? chest : head;
}

glm::vec3 Pilot::AimPoint(engine::GameObject& enemy) const {
    if (const auto* health = enemy.GetComponent<CharacterHealth>();
        health && health->IsPrisonDoor) {
        const auto* box = enemy.GetComponent<engine::Collider>();
        return enemy.transform().TransformPoint(box ? box->center : glm::vec3(0.0f));
    }
    // Heads are worth a bonus; a person aims there when it is in view.
    for (int i = 0; i < enemy.transform().childCount(); ++i) {
        engine::GameObject& part = enemy.transform().GetChild(i)->gameObject();
        const auto* bodyPart = part.GetComponent<kit::BodyPart>();
        if (!bodyPart || !bodyPart->IsHead) continue;
        glm::vec3 centre{0.0f};
        if (const auto* collider = part.GetComponent<engine::Collider>()) centre = collider->center;
        return part.transform().TransformPoint(centre);
    }
    return enemy.transform().position() + glm::vec3(0.0f, 1.4f, 0.0f);
}

bool Pilot::OnTarget(const engine::Transform& camera, engine::GameObject& enemy) const {
    engine::PhysicsHit hit;
    if (!engine::PhysicsSystem::Of(world_).Raycast(camera.position(), camera.forward(), kSightRange,
                                                   kSightMask, &hit, engine::TriggerQuery::Ignore))
        return false;
    return hit.transform && hit.transform->IsChildOf(&enemy.transform());
}

void Pilot::Fly() {
    engine::Input& input = world_.input;
    if (!player_ || !camera_) {
        HoldFire(false);
        return;
    }
    const engine::Transform& camera = *camera_;
    if (Throw(camera)) return;
    const Sighting sighting = Look();
    engine::GameObject* enemy = sighting.enemy;
    // Three or more standing close: a grenade first.
    const bool running = motor_ && motor_->IsMoving();
    if (enemy && !running && world_.time().timeScale >= 1.0f && weapons_ &&
        world_.time().time >= nextThrow_ && GrenadeSpot(camera, throwAt_, throwUp_)) {
        gunSlot_ = weapons_->currentWeapon();
        throw_ = ThrowStep::Take;
        throwFrames_ = 0;
        steadyFrames_ = 0;
        input.Tap(engine::InputAction::Grenade);
        HoldFire(false);
        return;
    }
    // No enemy left to see: a jail's lock in view is next.
    if (!enemy && !sighting.hasArrow) enemy = NearestLock(camera);
    if (!enemy) {
        HoldFire(false);
        steadyFrames_ = 0;
        input.Release(engine::InputAction::Zoom);
        // The run to the next point turns the view its own way; look round after it.
        if (sighting.hasArrow && !running && world_.time().timeScale >= 1.0f)
            TurnTowardArrow(sighting.arrow, kMaxTurnPerFrame);
        return;
    }
    const glm::vec3 aim = ExpertAimPoint(*enemy);
    const glm::vec3 toAim = aim - camera.position();
    const float distance = glm::length(toAim);
    if (distance < 1e-3f) return;
    const glm::vec3 want = toAim / distance;
    // A slow-motion bullet is watched, not fired through: hands off until
    // the game runs at full speed again.
    if (world_.time().timeScale < 1.0f) {
        ++slowMotionFrames_;
        HoldFire(false);
        steadyFrames_ = 0;
        return;
    }
    const glm::vec3 have = camera.forward();
    const float yaw = WrapDegrees(YawOf(want) - YawOf(have));
    const float pitch = PitchOf(want) - PitchOf(have);
    if (std::abs(yaw) > 0.01f || std::abs(pitch) > 0.01f) {
        input.AddLook(std::clamp(yaw, -kMaxTurnPerFrame, kMaxTurnPerFrame),
                      std::clamp(pitch, -kMaxTurnPerFrame, kMaxTurnPerFrame));
    }
    const float error = glm::degrees(std::acos(std::clamp(glm::dot(want, have), -1.0f, 1.0f)));
    steadyFrames_ = error < kSteadyAngle ? steadyFrames_ + 1 : 0;
    input.SetHeld(engine::InputAction::Zoom, distance > kZoomDistance);

    if (ReloadWhenEmpty()) return;
    const kit::Weapon* gun = weapons_ ? weapons_->CurrentWeapon() : nullptr;
    // The character drops the fire button when it starts running to the
    // next point; a person lifts the finger then and presses again on arrival.
    const bool shoot = !running && steadyFrames_ >= kSteadyFrames && OnTarget(camera, *enemy);
    // A semi-automatic gun fires once per press: press, lift, press again.
    if (gun && gun->semiAuto)
        HoldFire(shoot && !fireHeld_);
    else
        HoldFire(shoot);
}

bool Pilot::ReloadWhenEmpty() {
    // The rounds counter on the screen: an empty gun is reloaded first.
    const kit::Weapon* gun = weapons_ ? weapons_->CurrentWeapon() : nullptr;
    if (!gun || gun->meleeWeapon || gun->bulletsLeft > 0) return false;
    HoldFire(false);
    if (!gun->reloading()) {
        world_.input.Tap(engine::InputAction::Reload);
        ++reloads_;
    }
    return true;
}

float Pilot::TurnToward(const glm::vec3& direction, float maxTurn) {
    const glm::vec3 have = camera_->forward();
    const float yaw = WrapDegrees(YawOf(direction) - YawOf(have));
    const float pitch = PitchOf(direction) - PitchOf(have);
    if (std::abs(yaw) > 0.01f || std::abs(pitch) > 0.01f)
        world_.input.AddLook(std::clamp(yaw, -maxTurn, maxTurn),
                             std::clamp(pitch, -maxTurn, maxTurn));
    return glm::degrees(std::acos(std::clamp(glm::dot(direction, have), -1.0f, 1.0f)));
}

bool Pilot::InView(engine::GameObject& enemy, const glm::vec3& at) const {
    const engine::Camera* camera = camera_->gameObject().GetComponent<engine::Camera>();
    if (!camera) return false;
    const glm::vec3 v = camera->WorldToViewportPoint(at);
    if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) return false;
    // Seen only with nothing in front of him.
    const glm::vec3 from = camera_->position();
    const float d = glm::distance(from, at);
    if (d < 1e-3f || d > kSightRange) return false;
    engine::PhysicsHit hit;
    if (!engine::PhysicsSystem::Of(world_).Raycast(from, (at - from) / d, d + 1.0f, kSightMask,
                                                   &hit, engine::TriggerQuery::Ignore))
        return false;
    return hit.transform && hit.transform->IsChildOf(&enemy.transform());
}

float Pilot::ScreenScale() const {
    const engine::Camera* camera = camera_->gameObject().GetComponent<engine::Camera>();
    if (!camera) return 1.0f;
    const float half = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f;
    return std::tan(half) / std::tan(glm::radians(kNoviceViewFov) * 0.5f);
}

void Pilot::FlyNovice() {
    engine::Input& input = world_.input;
    if (!player_ || !camera_) {
        HoldFire(false);
        return;
    }
    if (world_.time().timeScale < 1.0f) {
        // He watches his slow-motion bullet too.
        ++slowMotionFrames_;
        HoldFire(false);
        return;
    }
    if (ReloadWhenEmpty()) return;
    const float dt = world_.time().unscaledDeltaTime;
    engine::GameObject* target = noviceTarget_.get();
    if (target && (!overlay_ || !overlay_->BarOf(*target) || !Shootable(*target) ||
                   !InView(*target, AimPoint(*target))))
        target = nullptr;
    if (!target) {
        HoldFire(false);
        // A bar over an enemy with nothing in front of him.
        target = BarNearestCrosshair(true);
        noviceTarget_.Reset(target);
        if (!target) {
            input.Release(engine::InputAction::Zoom);
            // Nothing to shoot on the screen: he looks round the way an edge
            // arrow points, or, with none, level, at his search pace.
            glm::vec2 arrow;
            if (NearestArrow(arrow)) {
                if (!(motor_ && motor_->IsMoving())) TurnTowardArrow(arrow, kNoviceSearchPerFrame);
            } else {
                const float pitch = PitchOf(camera_->forward());
                input.AddLook(kNoviceSearchPerFrame, std::clamp(-pitch, -1.0f, 1.0f));
            }
            return;
        }
        aimAtHead_ = random_.value() < 0.25f;
        waitLeft_ = random_.Range(kNoviceReaction[0], kNoviceReaction[1]);
        const float a = random_.Range(0.0f, 6.2831853f);
        const float e = random_.Range(kNoviceAimError[0], kNoviceAimError[1]);
        aimError_ = {e * std::cos(a), e * std::sin(a)};
        steadyTime_ = 0.0f;
        fireAfter_ = random_.Range(0.2f, 0.5f);
        shotsAtTarget_ = 0;
    }
    // Where he thinks the enemy is, off by his error.
    // A chest behind a car or a sandbag is not on the screen: then the head.
    const glm::vec3 chest = target->transform().position() + glm::vec3(0, 1.2f, 0);
    const glm::vec3 at = aimAtHead_ || !InView(*target, chest) ? AimPoint(*target) : chest;
    const glm::vec3 to = at - camera_->position();
    const float distance = glm::length(to);
    if (distance < 1e-3f) return;
    // He aims on the screen: his error is a distance on it, so through a
    // scope that magnifies the view it is that much smaller an angle.
    const float scale = ScreenScale();
    const float yaw = YawOf(to / distance) + aimError_.x * scale;
    const float pitch = PitchOf(to / distance) + aimError_.y * scale;
    const glm::vec3 want{std::sin(glm::radians(yaw)) * std::cos(glm::radians(pitch)),
                         -std::sin(glm::radians(pitch)),
                         std::cos(glm::radians(yaw)) * std::cos(glm::radians(pitch))};
    input.SetHeld(engine::InputAction::Zoom, distance > kZoomDistance);
    if (waitLeft_ > 0.0f) {
        // Still taking it in: hands still.
        waitLeft_ -= dt;
        HoldFire(false);
        return;
    }
    const float left = TurnToward(want, kNoviceTurnPerFrame);
    if (left < kSteadyAngle) {
        steadyTime_ += dt;
        aimError_ *= std::exp(-dt / kNoviceSteadyTime);
    } else {
        steadyTime_ = 0.0f;
    }
    const bool running = motor_ && motor_->IsMoving();
    const kit::Weapon* gun = weapons_ ? weapons_->CurrentWeapon() : nullptr;
    if (burstLeft_ > 0.0f && !running) {
        // An automatic gun: the trigger stays down a moment, then he lets go.
        burstLeft_ -= dt;
        HoldFire(true);
        if (burstLeft_ <= 0.0f) HoldFire(false);
        return;
    }
    if (running || steadyTime_ < fireAfter_) {
        HoldFire(false);
        return;
    }
    // He fires where he looks, which is not quite where the enemy is.
    if (gun && gun->semiAuto) {
        HoldFire(!fireHeld_);
    } else {
        burstLeft_ = random_.Range(0.15f, 0.35f);
        HoldFire(true);
    }
    ++shotsAtTarget_;
    // The gun kicks; he settles again before the next one.
    const float a = random_.Range(0.0f, 6.2831853f);
    const float e = random_.Range(kNoviceRecoilError[0], kNoviceRecoilError[1]);
    aimError_ += glm::vec2(e * std::cos(a), e * std::sin(a));
    waitLeft_ = random_.Range(kNoviceNextShot[0], kNoviceNextShot[1]);
    steadyTime_ = 0.0f;
    fireAfter_ = random_.Range(0.2f, 0.5f);
}

void Pilot::HoldFire(bool on) {
    if (on) ++fireFrames_;
    fireHeld_ = on;
    world_.input.SetHeld(engine::InputAction::Fire, on);
}

}  // namespace longshot
