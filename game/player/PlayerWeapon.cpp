/*
 * Adds the game's rules to the kit's weapon: stored upgrades, sniper rifle figures, silenced sound
 * and what happens when a shot meets a character. Enabling the gun starts a delayed routine that
 * applies a rifle's row values first and the stored levels on top. On a hit, OnCharacterHit either
 * deals the damage and pays for a headshot at once, or hands the whole shot to a slow-motion
 * bullet. MissionControl and GunScope are looked up on first need and kept.
 */
#include "game/player/PlayerWeapon.h"

#include <fmt/format.h>

#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Slider.h"
#include "game/core/MissionControl.h"
#include "game/core/PlayerSettings.h"
#include "game/core/SceneIndex.h"
#include "game/player/GunScope.h"
#include "game/player/SlowMotionBullet.h"
#include "game/player/SlowMotionShot.h"
#include "kits/first_person/BodyPartDamage.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/WeaponList.h"

namespace {

constexpr float kUpgradeDelay = 0.5f;           // seconds of game time after the draw
constexpr float kHeadshotPopupLifetime = 1.2f;  // seconds of game time
constexpr int kMaxUpgradeLevel = 5;
constexpr int kSniperNameOffset = 5;  // a rifle's shop name is gunsName[sniperGunIndex + 5]

constexpr SniperRow kSniperTable[] = {
    {150, 2, 15, 25}, {180, 4, 12, 23},  {250, 6, 11, 20},  {300, 8, 8, 18},
    {350, 10, 5, 16}, {1000, 12, 2, 12}, {1000, 12, 2, 12},
};

// One bit for each message, so said_ can hold them together: 1 and 4 both said gives 5.
enum Said : unsigned { kSaidNoShopName = 1u, kSaidRangeLevel = 2u, kSaidMagazineLevel = 4u };

}  // namespace

// Valid indices are 0 to 6; for -1 or 7 the answer is null, and the callers here then keep the
// gun's own values.
const SniperRow* SniperTableRow(int sniperGunIndex) {
    constexpr int n = static_cast<int>(std::size(kSniperTable));
    return sniperGunIndex >= 0 && sniperGunIndex < n ? &kSniperTable[sniperGunIndex] : nullptr;
}

// Gives the range before stored upgrades, whether or not ApplyUpgrades has run, as long as the
// rifle has a row; otherwise it is the current range field.
float PlayerWeapon::DrawnRange() const {
    const SniperRow* row = isSniperGun ? SniperTableRow(sniperGunIndex) : nullptr;
    return row ? row->range : range;
}

// Searches again on the next call while nothing has been found.
MissionControl* PlayerWeapon::FindGamePlay() {
    if (!gamePlay_) gamePlay_ = world().FindObjectOfType<MissionControl>();
    return gamePlay_.get();
}

engine::Slider* PlayerWeapon::ZoomSlider() {
    if (!scope_) scope_ = world().FindObjectOfType<GunScope>(true);
    return scope_ ? scope_->extraZoomSlider.get() : nullptr;
}

// ApplyUpgrades runs again after later draws, so without the bit the same bad level would be
// logged each time.
void PlayerWeapon::SayOnce(int which, const std::string& line) {
    if (said_ & static_cast<unsigned>(which)) return;
    said_ |= static_cast<unsigned>(which);
    log().Info(line);
}

void PlayerWeapon::Start() {
    if (world().scenes().activeScene().buildIndex != SceneIndex::Mission) return;
    // The knife and the grenade keep what the scene gave them.
    if (gunName == "Knife" || gunName == "Frag Grenade") return;
    const size_t clip = silentShots ? 1 : 0;
    if (silencer) silencer->SetActive(silentShots);
    // A clip list too short for the entry wanted leaves fireSnd as it was.
    if (clip < fireAudioClip.size()) fireSnd = fireAudioClip[clip];
}

void PlayerWeapon::OnEnable() {
    kit::Weapon::OnEnable();
    StartRoutine(ApplyUpgradesAfterDraw());
}

engine::Routine PlayerWeapon::ApplyUpgradesAfterDraw() {
    co_await engine::Wait(kUpgradeDelay);
    ApplyUpgrades();
}

void PlayerWeapon::ApplyUpgrades() {
    engine::ProgressStore* store = world().hasStore() ? &world().store() : nullptr;
    if (isSniperGun) {
        if (const SniperRow* row = SniperTableRow(sniperGunIndex)) {
            // The row's figures are assigned, not added, so the additions further down start from
            // the same base at the next draw.
            range = DrawnRange();
            bulletsLeft = bulletsPerClip = bulletsToReload = row->rounds;
            if (engine::Slider* slider = ZoomSlider()) {
                slider->minValue = row->sliderMin;
                slider->maxValue = row->sliderMax;
                // The top of the slider is the weakest zoom, since its value is the field of view.
                slider->SetValue(row->sliderMax);
            }
        }
        MissionControl* gp = FindGamePlay();
        const long nameIndex = static_cast<long>(sniperGunIndex) + kSniperNameOffset;
        if (gp && nameIndex >= 0 && nameIndex < static_cast<long>(gp->gunsName.size())) {
            const std::string key = gp->gunsName[static_cast<size_t>(nameIndex)] + "Range";
            const int level = store ? store->GetInt(key, 0) : 0;
            if (level >= 0 && level <= kMaxUpgradeLevel) {
                // A range of 180 at stored level 2 becomes 200; level 5 gives the most, 50 more.
                range += 10.0f * static_cast<float>(level);
            } else {
                SayOnce(kSaidRangeLevel,
                        fmt::format("Stored range level {} of {} is outside 0 to 5; the rifle "
                                    "keeps its range {}.",
                                    level, key, range));
            }
        } else if (gp) {
            SayOnce(kSaidNoShopName,
                    fmt::format("Sniper rifle {} has no shop name at entry {} of the {} gun "
                                "names; its range gets no upgrade.",
                                gunName, nameIndex, gp->gunsName.size()));
        }
    }
    const int magazine = store ? store->GetInt(gunName + "Magzine", 0) : 0;
    // Level 0 means no upgrade and is passed over silently. At level 3 a gun of 4 rounds holds 7,
    // with the loaded rounds and the reload amount raised alike.
    if (magazine >= 1 && magazine <= kMaxUpgradeLevel) {
        bulletsLeft += magazine;
        bulletsPerClip += magazine;
        bulletsToReload += magazine;
    } else if (magazine != 0) {
        SayOnce(kSaidMagazineLevel,
                fmt::format("Stored magazine level {} of {} is outside 0 to 5; the gun keeps "
                            "{} rounds.",
                            magazine, gunName, bulletsPerClip));
    }
    upgradesApplied_ = true;
}

void PlayerWeapon::Update() {
    kit::Weapon::Update();
    const engine::Time& t = time();
    // While time is stopped the zoom keeps its last value.
    if (!isSniperGun || t.timeScale <= 0.0f || t.deltaTime <= 0.0f) return;
    if (engine::Slider* slider = ZoomSlider()) zoomFOV = slider->value();
}

bool PlayerWeapon::ChoosesSlowMotion(const kit::BodyPartDamage& part) const {
    if (!enableSlowMotionEffect) return false;
    // The player's setting may have the shot dealt at once; and a shot fired
    // while a slow-motion bullet flies is dealt at once too.
    if (PlayerSettings::ReadSlowMotionShot(world()) == PlayerSettings::SlowMotionShot::Off)
        return false;
    if (world().FindObjectOfType<SlowMotionBullet>()) return false;
    const kit::CharacterDamage* c = part.characterDamage.get();
    // A head qualifies by itself; another part does so when its character is marked victom.
    return part.IsHead() || (c && c->victom);
}

bool PlayerWeapon::HoldsFire() const {
    return world().FindObjectOfType<SlowMotionBullet>() != nullptr;
}

void PlayerWeapon::OnCharacterHit(const engine::PhysicsHit& hit, float damageAmount,
                                  const glm::vec3& direction) {
    engine::GameObject& target = hit.collider->gameObject();
    kit::FirstPersonPlayer* p = player();
    if (auto* c = target.GetComponent<kit::CharacterDamage>(); c && c->AIEnabled()) {
        DamageCharacterOnly(*c, damageAmount, direction);
        if (p) p->UpdateHitTime();
    }
    auto* part = target.GetComponent<kit::BodyPartDamage>();
    if (!part || !part->AIEnabled()) return;
    // The slow-motion path returns before damage, hit time and headshot pay, because the bullet
    // carries the shot's values from here on.
    if (ChoosesSlowMotion(*part) && slowMotionBullet.valid()) {
        StartSlowMotionBullet(hit, *part, damageAmount, direction);
        return;
    }
    DamageBodyPart(*part, damageAmount, direction);
    if (p) p->UpdateHitTime();
    if (!part->IsHead()) return;
    // A knife headshot is logged but brings no popup or reward.
    if (gunName != "Knife") {
        PayHeadShot();
        log().Info("headshot");
    } else {
        log().Info("headshot with knife");
    }
}

void PlayerWeapon::PayHeadShot() {
    MissionControl* gp = FindGamePlay();
    if (!gp) return;
    // Without a canvas the popup is created with no parent. The reward below does not depend on
    // the popup.
    engine::Transform* canvas = gp->UiCanvas ? &gp->UiCanvas->transform() : nullptr;
    if (engine::GameObject* popup = engine::Instantiate(world(), gp->headshotObject, canvas))
        world().Destroy(popup, kHeadshotPopupLifetime);
    gp->AddHeadShotReward();
}

void PlayerWeapon::StartSlowMotionBullet(const engine::PhysicsHit& hit, kit::BodyPartDamage& part,
                                         float damageAmount, const glm::vec3& direction) {
    // The character's AI is stopped first, so it does not act while the bullet is on its way.
    if (kit::CharacterDamage* c = part.characterDamage.get()) c->StopAI();
    world().SetTimeScale(0.1f);
    engine::Transform* rig = list() ? &list()->transform() : &transform();
    engine::GameObject* bullet = engine::Instantiate(world(), slowMotionBullet, rig);
    if (!bullet) return;
    for (const auto& comp : bullet->components()) {
        // The bullet is known here by its SlowMotionShot side, hence the cast over its components;
        // the first match gets the shot's values and the search ends.
        if (auto* shot = dynamic_cast<SlowMotionShot*>(comp.get())) {
            shot->setDamageValues(player(), hit, damageAmount, direction, AimTransform(),
                                  &transform(), part.IsHead());
            break;
        }
    }
}
