// The player's gun hooks: the gun drawn from the shop's choice, the sniper
// table and the stored upgrades on every draw, the silencer and fire sound,
// the scope, and what a hit on a character pays or hands to the
// slow-motion bullet.

#include <climits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Slider.h"
#include "game/core/GameConstantsLocal.h"
#include "game/mission/GamePlay.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/PlayerWeaponList.h"
#include "game/player/SlowMotionShot.h"
#include "kits/first_person/BodyPartDamage.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/NpcAI.h"
#include "support/TestWorld.h"

namespace {

// A bullet template's behaviour that keeps what the gun handed it.
class CapturedShot : public engine::Behaviour, public SlowMotionShot {
public:
    // Static because the gun creates the bullet from a template and the test never gets hold of
    // the instance. The values outlive a test, so made is set back before each use.
    static inline int made = 0;
    static inline float damage = 0.0f;
    static inline bool headshot = false;
    // Only the damage and the head-shot flag are kept; the unnamed parameters are accepted to
    // match the interface and ignored.
    void setDamageValues(kit::FirstPersonPlayer*, const engine::PhysicsHit&, float damageAmt,
                         const glm::vec3&, engine::Transform*, engine::Transform*,
                         bool isHeadshot) override {
        ++made;
        damage = damageAmt;
        headshot = isHeadshot;
    }
};

// Fourteen slots as the rig has them: the knife, the grenade and the
// twelve catalogue guns; guns 5 to 11 are sniper rifles 0 to 6.
std::string RigJson() {
    // Two lists are built in one pass, the weapon objects and the paths to them, so the position
    // of a path is the slot number of its gun.
    std::string weapons, slots;
    for (int slot = 0; slot < 14; ++slot) {
        // Gives -2 and -1 for the knife and the grenade, which therefore never pass the test for
        // rifles. Slot 9, for example, is gun 7 and rifle 2.
        const int gun = slot - 2;
        std::string name = slot == 0   ? "Knife"
                           : slot == 1 ? "Frag Grenade"
                                       : fmt::format("Gun{}", gun);
        std::string extra;
        if (gun >= 5)
            extra = fmt::format(R"(, "isSniperGun": true, "sniperGunIndex": {}, "scopeImage": true,
                "ObjectsToHide": ["Camera/Rig/Hands"])",
                                gun - 5);
        // The knife reaches 20 m here, so that it can hit an enemy standing where the guns' target
        // stands.
        if (slot == 0) extra = R"(, "meleeWeapon": true, "meleeRange": 20, "meleeDamage": 10)";
        // Doubled braces are literal ones for fmt. The first placeholder is the comma between
        // objects, left empty for slot 0 so that the list does not begin with one.
        weapons +=
            fmt::format(R"({}{{"name": "S{}", "components": [{{"type": "PlayerWeapon", "fields": {{
            "weaponName": "{}", "gunName": "{}", "damage": 10, "range": 100, "bulletsLeft": 20,
            "bulletsPerClip": 20, "bulletsToReload": 20, "fireRate": 0.1,
            "aimTransform": "Camera", "fireAudioClip": [{{"name": "loud"}}, {{"name": "quiet"}}],
            "silencer": "Camera/Rig/S{}/Silencer", "slowMotionBullet": "Bullet"{}}}}}],
            "children": [{{"name": "Silencer"}}]}})",
                        slot ? "," : "", slot, name, name, slot, extra);
        slots += fmt::format(R"({}"Camera/Rig/S{}")", slot ? "," : "", slot);
    }
    // The seven named guns sit at entries 5 to 11 of gunsName, so rifle n has the shop name at
    // entry 5 + n: rifle 2 is Kestrel and rifle 6 is Eagle. The arguments follow the order of the
    // placeholders, the slot paths before the weapon objects.
    return fmt::format(R"({{"templates": {{
        "Popup": {{"name": "Popup"}},
        "Bullet": {{"name": "Bullet", "components": [{{"type": "CapturedShot"}}]}}}},
      "objects": [
        {{"name": "GamePlay", "components": [{{"type": "GamePlay", "fields": {{
            "gunsName": ["G0", "G1", "G2", "G3", "G4", "Hawk", "Falcon", "Kestrel", "Osprey",
                         "Condor", "Harrier", "Eagle"],
            "UiCanvas": "Canvas", "headshotObject": "Popup"}}}}]}},
        {{"name": "Canvas"}},
        {{"name": "Player", "layer": 11, "position": [0, 0, -1], "components": [
            {{"type": "HealthBase"}}, {{"type": "FirstPersonPlayer"}}, {{"type": "Walker"}}]}},
        {{"name": "Scope", "components": [{{"type": "GunScope", "fields": {{
            "scopeImage": "Overlay", "extraZoomSlider": "Zoom"}}}}]}},
        {{"name": "Overlay", "active": false}},
        {{"name": "Zoom", "active": false, "components": [{{"type": "Slider"}}]}},
        {{"name": "Camera", "position": [0, 1.5, 0], "components": [
            {{"type": "Camera"}}, {{"type": "CameraControl"}}], "children": [
            {{"name": "Rig", "components": [{{"type": "PlayerWeaponList", "fields": {{
                "weapons": [{}], "firstWeapon": 2, "playerObj": "Player"}}}}],
             "children": [{{"name": "Hands"}}, {}]}}]}}]}})",
                       slots, weapons);
}

// Keeps the rig, the GamePlay object and the latest enemy at hand. A test writes the store first
// and calls Load after, because the gun choice is read during start-up.
class PlayerGunTest : public ::testing::Test {
protected:
    PlayerGunTest() {
        // The Bullet template names this type, so it has to be known before the scene text is
        // read.
        t.registry.Register<CapturedShot>("CapturedShot");
        CapturedShot::made = 0;
        G().LevelNo = 1;
    }
    // Loads the rig as the mission scene and runs its start-up.
    void Load() {
        // May be called several times in a test: each call loads the rig anew and looks list and
        // gamePlay up again, so references to guns of an earlier load must not be used afterwards.
        const std::string error = t.LoadScene(RigJson());
        ASSERT_EQ(error, "");
        // Set between loading and the first step, because start-up runs in that step and has to
        // find itself in the mission scene.
        t.world.scenes().activeScene().buildIndex = 5;
        t.world.Step(1);
        list = t.Find("Camera/Rig")->GetComponent<PlayerWeaponList>();
        ASSERT_NE(list, nullptr);
        gamePlay = t.Find("GamePlay")->GetComponent<GamePlay>();
        t.world.SetTimeScale(1.0f);  // as when the briefing is dismissed
    }
    // The cast is not checked at run time; it holds because RigJson gives every slot a
    // PlayerWeapon.
    PlayerWeapon& Gun(int slot) { return *static_cast<PlayerWeapon*>(list->WeaponAt(slot)); }
    void Draw(int slot) {
        ASSERT_TRUE(list->SelectWeapon(slot));
        t.world.StepSeconds(0.6f);  // the upgrades land half a second after the draw
    }
    // Log lines that contain `text`.
    int Lines(const std::string& text) {
        int n = 0;
        // Counts a line once if the text occurs anywhere in it, so "headshot" also finds "headshot
        // with knife". Clear the log first to count one case alone.
        for (const auto& line : t.world.log.Lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
    // An enemy 10 m ahead, with a body part unless `withPart` is false (null then).
    kit::BodyPartDamage* Enemy(bool victom = false, bool withPart = true) {
        // Also points ai and character at the new enemy, replacing those of the one before. The
        // box stands at camera height straight ahead, its near face at z = 9.75, well within the
        // guns' range of 100.
        engine::GameObject& go = t.world.CreateGameObject("Enemy");
        go.SetActive(false);
        go.layer = 13;
        go.transform().SetPosition({0.0f, 1.5f, 10.0f});
        go.AddComponent<engine::BoxCollider>().size = {1.0f, 1.0f, 0.5f};
        ai = &go.AddComponent<kit::NpcAI>();
        character = &go.AddComponent<kit::CharacterDamage>();
        // Enough that a few hits of 10 never kill, so hitPoints shows exactly how much damage
        // arrived.
        character->hitPoints = 1000.0f;
        character->victom = victom;
        kit::BodyPartDamage* part = nullptr;
        if (withPart) part = &go.AddComponent<kit::BodyPartDamage>();
        go.SetActive(true);
        // The shot may follow without a step in between, so the new collider has to be known to
        // the physics now.
        engine::PhysicsSystem::Of(t.world).SyncTransforms();
        return part;
    }
    // Gives the gun up to 60 frames to become ready, after a draw or an earlier shot, and then
    // returns what Fire says, so a gun that never gets ready shows up as a failed shot.
    bool FireCurrent() {
        for (int i = 0; i < 60 && !list->CurrentWeapon()->ReadyToFire(); ++i) t.world.Step(1);
        return list->CurrentWeapon()->Fire();
    }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    PlayerWeaponList* list = nullptr;
    GamePlay* gamePlay = nullptr;
    kit::NpcAI* ai = nullptr;
    kit::CharacterDamage* character = nullptr;
};

// Gun n belongs in slot n + 2. 12 would be slot 14, the first past the end; -1 would land on the
// grenade's slot and is refused all the same; INT_MAX would overflow when 2 is added. All of these
// leave the default slot 2.
TEST_F(PlayerGunTest, TheMissionDrawsTheShopsGunTwoSlotsOnAndKeepsTheDefaultForOthers) {
    struct Case {
        int stored;
        int slot;
        bool told;
    } cases[] = {{3, 5, false}, {0, 2, false}, {11, 13, false},   {12, 2, true},
                 {-1, 2, true}, {-3, 2, true}, {INT_MAX, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        t.store->SetInt("SelectedVehicle", c.stored);
        // Start-up writes the lines counted below, so the log is emptied before each load to keep
        // one case from counting for the next.
        t.world.log.ClearCaptured();
        Load();
        EXPECT_EQ(list->currentWeapon(), c.slot);
        EXPECT_EQ(Lines("has no weapon slot among the rig's 14"), c.told ? 1 : 0);
        EXPECT_EQ(Lines("Give Weapons to the Player in gameplay"), 1);
        EXPECT_FALSE(Gun(0).haveWeapon) << "the knife is not handed out";
        EXPECT_TRUE(Gun(1).haveWeapon);
        EXPECT_TRUE(Gun(13).haveWeapon);
    }
}

// The rig gives every gun a range of 100 and 20 rounds; for a rifle both are replaced. Three draws
// must give the same values, so a stored level may not pile up.
TEST_F(PlayerGunTest, ASniperRifleFollowsItsTableRowAndStoredLevelsOnEveryDraw) {
    t.store->SetInt("KestrelRange", 3);  // rifle 2 is shop gun 7
    // The two upgrades have different keys: the range goes by the gun's shop name, the magazine by
    // its catalogue number.
    t.store->SetInt("Gun7Magzine", 2);
    Load();
    for (int draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE(draw);
        Draw(9);
        PlayerWeapon& rifle = Gun(9);
        EXPECT_FLOAT_EQ(rifle.range, 280.0f);
        // A magazine level adds one round per level, so the 8 rounds contain the 2 stored here on
        // top of the rifle's own 6.
        EXPECT_EQ(rifle.bulletsLeft, 8);
        EXPECT_EQ(rifle.bulletsPerClip, 8);
        EXPECT_EQ(rifle.bulletsToReload, 8);
        auto* slider = t.Find("Zoom")->GetComponent<engine::Slider>();
        EXPECT_FLOAT_EQ(slider->minValue, 11.0f);
        EXPECT_FLOAT_EQ(slider->maxValue, 20.0f);
        // The slider starts at its upper end, the widest view and so the weakest zoom.
        EXPECT_FLOAT_EQ(slider->value(), 20.0f);
        // Putting the rifle away makes the next pass a real new draw of slot 9.
        Draw(2);
    }
}

// Level 0 is the normal case of nothing bought and stays silent. 1 to 5 add that many rounds;
// anything outside adds none and is reported once, though the rifle is drawn twice.
TEST_F(PlayerGunTest, MagazineLevelsOutsideOneToFiveAddNothingAndAreToldOnce) {
    struct Case {
        int level;
        int rounds;
        bool told;
    } cases[] = {{0, 12, false}, {1, 13, false}, {5, 17, false},
                 {6, 12, true},  {-1, 12, true}, {INT_MIN, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        t.store->SetInt("OspreyMagzine", 0);
        // Rifle 3 is catalogue gun 8 and sits in slot 10, the slot drawn below.
        t.store->SetInt("Gun8Magzine", c.level);  // rifle 3: 8 rounds in its row
        t.world.log.ClearCaptured();
        Load();
        Draw(10);
        Draw(2);
        Draw(10);
        // The rounds column is 4 too high for every case, so it is taken off here: level 1 expects
        // 13 - 4 = 9, which is 8 + 1, and level 5 expects 17 - 4 = 13.
        EXPECT_EQ(Gun(10).bulletsPerClip, c.rounds - 4);  // rifle 3 has 8, not 12
        EXPECT_EQ(Lines("Stored magazine level"), c.told ? 1 : 0);
    }
}

// Without a table row nothing sets the clip back between draws, so the level is added to the
// current size every time: 20 + 2 = 22 at the first draw and 22 + 2 = 24 at the second.
TEST_F(PlayerGunTest, AnOrdinaryGunGainsItsMagazineLevelAgainAtEveryDraw) {
    t.store->SetInt("Gun1Magzine", 2);
    Load();
    Draw(3);
    EXPECT_EQ(Gun(3).bulletsPerClip, 22);
    Draw(2);
    Draw(3);
    EXPECT_EQ(Gun(3).bulletsPerClip, 24);
}

TEST_F(PlayerGunTest, RangeLevelsAndRiflesOutsideTheTableNeverReachPastAnArray) {
    // A level far beyond 0 to 5 must be reported and must still leave the rifle with a usable
    // range.
    t.store->SetInt("EagleRange", 40);
    Load();
    Draw(13);  // rifle 6, shop name "Eagle"
    EXPECT_FLOAT_EQ(Gun(13).range, 1000.0f);
    EXPECT_EQ(Lines("Stored range level 40 of EagleRange is outside 0 to 5"), 1);
    // Rifle 9 would have its name at entry 5 + 9 = 14, past the last of the 12 names. The gun then
    // keeps the rig's range of 100 and its 20 rounds.
    Gun(12).sniperGunIndex = 9;  // no row, no shop name
    Draw(12);
    EXPECT_FLOAT_EQ(Gun(12).range, 100.0f);
    EXPECT_EQ(Gun(12).bulletsPerClip, 20);
    EXPECT_EQ(Lines("has no shop name at entry 14 of the 12 gun names"), 1);
    // Drawn a second time only to show that the complaint is not repeated.
    Draw(2);
    Draw(12);
    EXPECT_EQ(Lines("has no shop name"), 1) << "said once";
}

TEST_F(PlayerGunTest, SilencedGunsShowTheSilencerAndFireQuietlyTheKnifeKeepsItsOwn) {
    ASSERT_NO_FATAL_FAILURE(Load());
    // Start-up has run with every gun loud: set one silenced and start again.
    t.world.scenes().activeScene().buildIndex = 5;
    // Start is what applies silentShots, so the flag is set first and Start is then called by
    // hand. Slot 5 gets the same treatment without the flag, as the loud counterpart.
    Gun(4).silentShots = true;
    Gun(4).Start();
    Gun(5).Start();
    EXPECT_TRUE(t.Find("Camera/Rig/S4/Silencer")->activeSelf());
    // The clips are listed as loud, then quiet, in the rig, and a silenced gun takes the second.
    EXPECT_EQ(Gun(4).fireSnd.name, "quiet");
    EXPECT_FALSE(t.Find("Camera/Rig/S5/Silencer")->activeSelf());
    EXPECT_EQ(Gun(5).fireSnd.name, "loud");
    // The knife's silencer object stays active as the scene has it, and neither clip of the pair
    // is put into its fire sound.
    EXPECT_TRUE(t.Find("Camera/Rig/S0/Silencer")->activeSelf());
    EXPECT_EQ(Gun(0).fireSnd.name, "");
}

TEST_F(PlayerGunTest, AHeadShotPaysTheRewardExceptWithTheKnife) {
    Load();
    kit::BodyPartDamage* head = Enemy();
    head->isHead = true;
    // Read before the first shot; the same clock + 5 is expected again at the end, which proves
    // that the knife's head shot adds nothing.
    const float clock = gamePlay->timeCount;
    ASSERT_TRUE(FireCurrent());
    EXPECT_FLOAT_EQ(character->hitPoints, 1000.0f - 20.0f) << "character and head each take 10";
    EXPECT_FLOAT_EQ(gamePlay->timeCount, clock + 5.0f);
    EXPECT_EQ(Lines("headshot"), 1);  // "headshot" alone
    // The reward popup is made from its template under the canvas, so the number of children tells
    // whether it is there; after 1.3 s it must have removed itself.
    EXPECT_EQ(t.Find("Canvas")->transform().childCount(), 1);
    t.world.StepSeconds(1.3f);
    EXPECT_EQ(t.Find("Canvas")->transform().childCount(), 0);

    // Start-up does not hand out the knife, so it has to be granted before it can be selected.
    Gun(0).haveWeapon = true;  // the scene's own knife
    ASSERT_TRUE(list->SelectWeapon(0));
    ASSERT_TRUE(FireCurrent());
    EXPECT_EQ(Lines("headshot with knife"), 1);
    EXPECT_FLOAT_EQ(gamePlay->timeCount, clock + 5.0f);
}

// The bullet needs the effect switched on, a body part hit, a running AI, and either a head or a
// victim. The first two rows reach it in both ways; each of the others lacks one requirement.
TEST_F(PlayerGunTest, TheSlowMotionBulletTakesHeadShotsAndVictimsOfGunsThatHaveIt) {
    struct Case {
        const char* name;
        bool effect, head, victom, part, aiOn;
        bool bullet;
    } cases[] = {
        {"head, effect on", true, true, false, true, true, true},
        {"victim's body, effect on", true, false, true, true, true, true},
        {"head, effect off", false, true, false, true, true, false},
        {"body of a non-victim", true, false, false, true, true, false},
        {"no body part", true, false, true, false, true, false},
        {"AI switched off", true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is static and would otherwise carry the bullets of earlier cases into this
        // one.
        CapturedShot::made = 0;
        t.world.log.ClearCaptured();
        Load();
        PlayerWeapon& gun = Gun(2);
        gun.enableSlowMotionEffect = c.effect;
        kit::BodyPartDamage* part = Enemy(c.victom, c.part);
        // The row without a body part gets null from Enemy, and its head flag has nowhere to go.
        if (part) part->isHead = c.head;
        ai->SetEnabled(c.aiOn);
        ASSERT_TRUE(FireCurrent());
        EXPECT_EQ(CapturedShot::made, c.bullet ? 1 : 0);
        if (c.bullet) {
            EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.1f);
            // The enemy is halted while the bullet flies, so that he is still in its path when it
            // arrives.
            EXPECT_TRUE(ai->stopped());
            EXPECT_EQ(CapturedShot::headshot, c.head);
            // The bullet is handed the gun's plain 10 points even for a head; the flag travels
            // separately.
            EXPECT_FLOAT_EQ(CapturedShot::damage, 10.0f);
            // Only the character receiver took the shot; the part's share waits for the bullet.
            EXPECT_FLOAT_EQ(character->hitPoints, 990.0f);
            EXPECT_EQ(Lines("headshot"), 0) << "no ordinary head-shot reward";
        } else {
            EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
        }
        // Ends the slow motion of this case, so the next load and its first step run at normal
        // speed.
        t.world.SetTimeScale(1.0f);
    }
}

TEST_F(PlayerGunTest, TheScopeShowsWhileZoomedAndItsSliderIsTheRiflesZoom) {
    Load();
    Draw(9);
    auto* camera = t.Find("Camera")->GetComponent<kit::CameraControl>();
    camera->SetZoomed(true);
    // The scope follows the camera's zoom state when the frame is updated, so each change needs a
    // step before it can be seen.
    t.world.Step(1);
    EXPECT_TRUE(t.Find("Overlay")->activeSelf());
    EXPECT_TRUE(t.Find("Zoom")->activeSelf());
    EXPECT_FALSE(t.Find("Camera/Rig/Hands")->activeSelf());
    // 13 lies inside the rifle's slider range of 11 to 20, so it is taken over as it is.
    t.Find("Zoom")->GetComponent<engine::Slider>()->SetValue(13.0f);
    t.world.Step(1);
    EXPECT_FLOAT_EQ(Gun(9).zoomFOV, 13.0f);

    t.world.SetTimeScale(0.0f);  // paused: the slider does not reach the gun
    // 15 would be just as valid, so the gun keeping 13 can only be due to the pause.
    t.Find("Zoom")->GetComponent<engine::Slider>()->SetValue(15.0f);
    t.world.Step(1);
    EXPECT_FLOAT_EQ(Gun(9).zoomFOV, 13.0f);
    t.world.SetTimeScale(1.0f);

    camera->SetZoomed(false);
    t.world.Step(1);
    EXPECT_FALSE(t.Find("Overlay")->activeSelf());
    EXPECT_FALSE(t.Find("Zoom")->activeSelf());
    // Leaving the scope has to undo all three changes, including the hands listed in
    // ObjectsToHide.
    EXPECT_TRUE(t.Find("Camera/Rig/Hands")->activeSelf());
}

TEST_F(PlayerGunTest, InTheScopeTheWheelZoomsInStepsBetweenTheSlidersEnds) {
    Load();
    Draw(9);
    auto* camera = t.Find("Camera")->GetComponent<kit::CameraControl>();
    auto* slider = t.Find("Zoom")->GetComponent<engine::Slider>();
    // The slider holds a field of view, where smaller means closer: its upper end is the weakest
    // zoom and its lower end the strongest.
    const float weakest = slider->maxValue, strongest = slider->minValue;
    ASSERT_LT(strongest, weakest);
    // For this rifle (20 - 11) / 4 = 2.25 a notch, so one notch up from 20 gives 17.75.
    const float step = (weakest - strongest) / 4.0f;  // the default four steps
    slider->SetValue(weakest);
    // Out of the scope the wheel does nothing.
    t.world.input.AddWheel(1.0f);
    // Also uses up the wheel movement before the scope opens, so it cannot be counted later as a
    // first step.
    t.world.Step(1);
    EXPECT_FLOAT_EQ(slider->value(), weakest);
    camera->SetZoomed(true);
    t.world.Step(1);
    t.world.input.AddWheel(1.0f);  // a notch up: one step in
    // Two frames leave room for the wheel to move the slider in one and the gun to take the
    // slider's value in the next.
    t.world.Step(2);
    EXPECT_FLOAT_EQ(slider->value(), weakest - step);
    EXPECT_FLOAT_EQ(Gun(9).zoomFOV, weakest - step);
    t.world.input.AddWheel(10.0f);  // no further than the strongest
    t.world.Step(2);
    EXPECT_FLOAT_EQ(Gun(9).zoomFOV, strongest);
    // Two notches back from the strongest end, 11 + 2 x 2.25 = 15.5. Were the surplus of the ten
    // notches remembered, the view would not widen yet.
    t.world.input.AddWheel(-2.0f);
    t.world.Step(2);
    EXPECT_FLOAT_EQ(Gun(9).zoomFOV, strongest + 2.0f * step);
}

TEST_F(PlayerGunTest, AScopedGunThatIsNoRifleZoomsInStepsDownToHalfItsViewAndGetsItBack) {
    Load();
    // Slot 6 is the last gun before the rifles, so it has no table row with zoom limits and its
    // own zoomFOV has to serve as the starting point.
    Gun(6).scopeImage = true;  // catalogue gun 4 with the scope overlay
    Gun(6).zoomFOV = 16.0f;
    Draw(6);
    auto* camera = t.Find("Camera")->GetComponent<kit::CameraControl>();
    camera->SetZoomed(true);
    t.world.Step(1);
    t.world.input.AddWheel(1.0f);
    t.world.Step(1);
    // Four steps cover the way from the full view to half of it, so one notch takes off an eighth:
    // 16 x 0.875 = 14.
    EXPECT_FLOAT_EQ(Gun(6).zoomFOV, 16.0f * (1.0f - 0.5f / 4.0f));
    // Ten notches are more than the four there are, so the view must stop at 8 and not run on
    // towards zero.
    t.world.input.AddWheel(10.0f);
    t.world.Step(1);
    EXPECT_FLOAT_EQ(Gun(6).zoomFOV, 8.0f) << "half its own view at most";
    // Another gun drawn: this one has its own zoom again.
    camera->SetZoomed(false);
    Draw(9);
    t.world.Step(1);
    // The wheel works on the gun's own zoomFOV, so the 16 has to be put back when another gun is
    // drawn; otherwise the next zoom would start from 8 and halve again.
    EXPECT_FLOAT_EQ(Gun(6).zoomFOV, 16.0f);
}

}  // namespace
