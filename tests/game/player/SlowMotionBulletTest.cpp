// The slow-motion bullet: chosen only by a gun with the effect, for a head
// or a marked victim; time at 0.1 from the shot through the hold and back
// to 1 after it (also when the mission ends meanwhile); damage dealt once on
// the flesh contact; the head-shot banner once and no ordinary reward; a
// bullet that finds no flesh gives up; the trace says when it starts and ends.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/content/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderView.h"
#include "engine/render/RenderViewBuilder.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/PlayerSettings.h"
#include "game/mission/GamePlay.h"
#include "game/player/BulletCamera.h"
#include "game/player/CharacterHealth.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/SlowMotionBullet.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/WeaponList.h"
#include "support/TestWorld.h"

namespace {

// The enemy stands `distance` ahead of the camera: a head (the part with the
// head flag) above a body, both flesh.
// `bulletFields`: more fields of the bullet (", " led), e.g. the shipped ones.
std::string Scene(bool effect, float distance, bool missionHealth = false,
                  const std::string& bulletFields = "") {
    // Literal braces are doubled for fmt; the four single {} take, in this order, the extra bullet
    // fields, the effect flag, the enemy's distance and the enemy's health components. The head's
    // centre lies at height 1.5, the same as the camera's, so a shot at it flies level along z,
    // and distance is the length of the way from camera to head.
    return fmt::format(R"({{"templates": {{
        "Popup": {{"name": "Popup"}},
        "Burst": {{"name": "Burst"}},
        "Bullet": {{"name": "Bullet", "components": [
            {{"type": "SlowMotionBullet", "fields": {{"bulletHitParticle": "Burst"{}}}}},
            {{"type": "SphereCollider", "fields": {{"radius": 0.3, "isTrigger": true}}}},
            {{"type": "AudioSource", "fields": {{"playOnAwake": false, "clip": {{"name": "thud"}}}}}}],
          "children": [{{"name": "Visible"}},
            {{"name": "BulletCamera", "components": [{{"type": "Camera"}}, {{"type": "BulletCamera"}}]}}]}}}},
      "objects": [
        {{"name": "GamePlay", "components": [{{"type": "GamePlay", "fields": {{
            "UiCanvas": "Canvas", "headshotObject": "Popup", "disableObjects": ["Hud"]}}}}]}},
        {{"name": "Canvas"}},
        {{"name": "Hud"}},
        {{"name": "Player", "layer": 11, "position": [0, 0, -1], "components": [
            {{"type": "HealthBase"}}, {{"type": "FirstPersonPlayer"}}, {{"type": "Walker"}}]}},
        {{"name": "Camera", "tag": "MainCamera", "position": [0, 1.5, 0], "components": [
            {{"type": "Camera"}}, {{"type": "CameraControl", "fields": {{"playerObj": "Player"}}}}],
         "children": [{{"name": "Rig", "components": [{{"type": "WeaponList", "fields": {{
                "weapons": ["Camera/Rig/Rifle"], "firstWeapon": 0, "playerObj": "Player"}}}}],
            "children": [{{"name": "Rifle", "components": [{{"type": "PlayerWeapon", "fields": {{
                "weaponName": "Rifle", "gunName": "Rifle", "haveWeapon": true, "damage": 40,
                "range": 500, "fireRate": 0.1, "aimTransform": "Camera",
                "enableSlowMotionEffect": {}, "slowMotionBullet": "Bullet"}}}}]}}]}}]}},
        {{"name": "Enemy", "layer": 13, "position": [0, 0, {}], "components": [
            {{"type": "NpcAI", "fields": {{"shootDelay": 1000000}}}},
            {{"type": "NPCAttack"}},
            {}],
         "children": [
            {{"name": "Head", "layer": 13, "tag": "Flesh", "position": [0, 1.5, 0], "components": [
                {{"type": "SphereCollider", "fields": {{"radius": 0.25}}}},
                {{"type": "BodyPartDamage", "fields": {{"isHead": true, "damageMultiplier": 3}}}}]}},
            {{"name": "Body", "layer": 13, "tag": "Flesh", "position": [0, 0.6, 0], "components": [
                {{"type": "BoxCollider", "fields": {{"size": [0.6, 1.2, 0.4]}}}},
                {{"type": "BodyPartDamage"}}]}}]}}]}})",
                       bulletFields, effect ? "true" : "false", distance,
                       missionHealth
                           ? R"({"type": "CharacterMotor"}, {"type": "CharacterHealth", "fields": {
                                 "Health": 100, "MaxHealth": 100}},
                                {"type": "CharacterDamage"})"
                           : R"({"type": "CharacterDamage", "fields": {"hitPoints": 100}})");
}

// Fixture that owns one world and works in two stages: Load builds the scene and starts the
// mission, then ShootAt fires the rifle. The pointers are set by Load, so a test may not use them
// before it, and a second Load replaces them. A test that loads several times keeps the same
// world, its log and the gathered trace lines.
class SlowMotionBulletTest : public ::testing::Test {
protected:
    // The order matters: the trace is hooked before the first step so that nothing from then on is
    // missed, the objective panel is confirmed after that step, and the components are looked up
    // before the clock is read. The asserting macro returns from this method alone, so the caller
    // goes on even after a failed load.
    void Load(bool effect = true, float distance = 20.0f, bool missionHealth = false,
              const std::string& bulletFields = "") {
        // A slow-motion shot switches this off and may leave it so when a test reloads in
        // mid-flight; each load therefore begins with it on.
        G().ApplyDamage = true;
        ASSERT_EQ(t.LoadScene(Scene(effect, distance, missionHealth, bulletFields)), "");
        t.world.scenes().activeScene().buildIndex = 5;
        // The text is copied into a string, because the view need not stay valid after the call.
        t.world.trace = [this](std::string_view l) { lines.emplace_back(l); };
        t.world.Step(1);
        gp = t.Find("GamePlay")->GetComponent<GamePlay>();
        gp->OnClickObjectivePanelOk();  // the mission runs
        rifle = t.Find("Camera/Rig/Rifle")->GetComponent<PlayerWeapon>();
        enemy = t.Find("Enemy")->GetComponent<kit::CharacterDamage>();
        t.world.Step(1);
        // The mission time before any shot, against which a test can see that no bonus was added.
        clock = gp->timeCount;
    }
    // Aims the camera at `part` and fires.
    void ShootAt(const std::string& part) {
        // Aiming turns the camera, which is the rifle's aimTransform. The physics poses are then
        // synced, so that the shot is tested against where things stand now and not where they
        // stood at the last step. The part is a child name below Enemy, "Head" or "Body".
        engine::Transform& cam = t.Find("Camera")->transform();
        cam.LookAt(t.Find("Enemy/" + part)->transform().position());
        engine::PhysicsSystem::Of(t.world).SyncTransforms();
        // Waits at most 30 frames, half a second, for the rifle to be ready. If it still is not,
        // the assertion on Fire reports it instead of the loop running on.
        for (int i = 0; i < 30 && !rifle->ReadyToFire(); ++i) t.world.Step(1);
        ASSERT_TRUE(rifle->Fire());
    }
    // Looked up afresh on each call, not kept, so that it gives null once the bullet is gone;
    // tests use that to see that it has ended.
    SlowMotionBullet* Bullet() { return t.world.FindObjectOfType<SlowMotionBullet>(); }
    // The scene gives Canvas no children, so its child count is the number of banners put up since
    // the load.
    int Popups() { return t.Find("Canvas")->transform().childCount(); }
    // Counts trace lines that begin with the text: a backward search from position 0 can match at
    // 0 alone. The lines pile up over loads, so a test that counts per row must clear them first.
    int Lines(const std::string& start) {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    bool HudShown() { return t.Find("Hud")->activeSelf(); }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    // Trace lines in the order they came, kept until a test clears them.
    std::vector<std::string> lines;
    GamePlay* gp = nullptr;
    PlayerWeapon* rifle = nullptr;
    kit::CharacterDamage* enemy = nullptr;
    float clock = 0.0f;
};

// Covers both conditions: the gun needs the effect, and the target must be a head or carry the
// victim mark. The rows without the effect show that neither a head nor the mark is enough alone.
TEST_F(SlowMotionBulletTest, OnlyAGunWithTheEffectFiresOneForAHeadOrAMarkedVictim) {
    struct Row {
        const char* what;
        bool effect;
        const char* part;
        bool victom;
        bool bullet;
    };
    const Row rows[] = {
        {"head, no effect", false, "Head", false, false},
        {"victim's body, no effect", false, "Body", true, false},
        {"head", true, "Head", false, true},
        {"body", true, "Body", false, false},
        {"victim's body", true, "Body", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        t.world.Destroy(t.Find("Enemy"));  // a fresh scene each row
        t.world.Step(1);
        Load(row.effect);
        // Set after the load, since the load brings a new enemy and a new pointer to it.
        enemy->victom = row.victom;
        ShootAt(row.part);
        EXPECT_EQ(Bullet() != nullptr, row.bullet);
        if (row.bullet) {
            EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.1f);
            EXPECT_FLOAT_EQ(enemy->hitPoints, 100.0f) << "no damage before the bullet lands";
        } else {
            EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
            // Less than full, not an exact value, because these rows hit both the head, with its
            // multiplier of 3, and the body.
            EXPECT_LT(enemy->hitPoints, 100.0f);
        }
    }
}

// Follows one shot through its phases in order: flight, hold, normal speed with the HUD still
// hidden, then the HUD and enemy fire back and the bullet gone. The later waits count from the
// frame of the hit, so no step may be added between them without changing the numbers.
TEST_F(SlowMotionBulletTest, AHeadShotIsSlowFromShotToHoldDealsOnceAndShowsTheBannerOnce) {
    Load();
    ShootAt("Head");
    ASSERT_NE(Bullet(), nullptr);
    EXPECT_FALSE(HudShown());
    EXPECT_FALSE(G().ApplyDamage);
    EXPECT_TRUE(enemy->dead() || !enemy->AIEnabled()) << "the enemy freezes";
    // Flight: the 19.45 units to the touch (20 less the two radii) from rest
    // at 20/s² take 1.39 s of game time, fourteen of real time when slowed.
    int frames = 0;
    // The cap of 1800 frames is thirty real seconds; the flight needs about 837, since 1.395 game
    // seconds at 0.1 are 13.95 real seconds. Without the cap a bullet that stopped short would
    // hang the test.
    while (!Bullet()->isHitEnemy && frames < 60 * 30) {
        ASSERT_FLOAT_EQ(t.world.time().timeScale, 0.1f);
        t.world.Step(1);
        ++frames;
    }
    ASSERT_TRUE(Bullet()->isHitEnemy);
    // Each frame is 1/60 s real and a tenth of that in game time, so the tolerance of 0.03 allows
    // about 18 frames either way.
    EXPECT_NEAR(frames / 60.0f * 0.1f, 1.39f, 0.03f);  // game seconds of flight
    // 120 damage against 100 points: the result is held at 0, not left at -20.
    EXPECT_FLOAT_EQ(enemy->hitPoints, 0.0f) << "40 × 3 on the head";
    EXPECT_EQ(Popups(), 1);
    EXPECT_FALSE(Bullet()->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(Lines("slow motion: bullet toward Enemy/Head (head) started"), 1);
    // The hold: one second of game time, still slowed.
    t.world.StepSeconds(9.8f);
    // The hold's one game second is ten real seconds at 0.1. The checks stand on both sides of its
    // end: 9.8 s is still inside, and the 0.4 s more make 10.2 s, just past it.
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.1f);
    EXPECT_FALSE(HudShown());
    t.world.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_FALSE(HudShown());
    EXPECT_FALSE(G().ApplyDamage);
    t.world.StepSeconds(1.05f);  // a second later the HUD and enemy fire return
    EXPECT_TRUE(HudShown());
    EXPECT_TRUE(G().ApplyDamage);
    t.world.Step(2);
    EXPECT_EQ(Bullet(), nullptr);
    EXPECT_EQ(Lines("slow motion: bullet ended with a hit"), 1);
    EXPECT_EQ(t.world.log.Count("Bullet Hit Enemy"), 1);
    EXPECT_EQ(t.world.log.Count("headshot"), 0) << "no ordinary head-shot reward";
    // A time bonus would raise the count above the value noted at the load.
    EXPECT_LE(gp->timeCount, clock) << "no time bonus";
}

// Uses the enemy with CharacterHealth in place of plain hit points. Both rows expect one banner:
// the head shot earns it whether or not the victim dies, and the death must not add a second.
TEST_F(SlowMotionBulletTest, ASoldierKilledByTheHeadShotShowsTheBannerOnceToo) {
    struct Row {
        const char* what;
        float damage;  // × 3 on the head, against 100 health
        // 40 × 3 = 120 kills; 20 × 3 = 60 leaves him wounded with 40.
        bool kills;
    };
    for (const Row row : {Row{"killed", 40, true}, Row{"wounded", 20, false}}) {
        SCOPED_TRACE(row.what);
        t.world.Destroy(t.Find("Enemy"));
        t.world.Step(1);
        Load(true, 20.0f, true);
        auto* health = t.Find("Enemy")->GetComponent<CharacterHealth>();
        rifle->damage = row.damage;
        ShootAt("Head");
        // The flight takes about 14 real seconds and the hold ten more, so 16 falls inside the
        // hold, when the bullet still exists to be asked.
        t.world.StepSeconds(16.0f);
        ASSERT_TRUE(Bullet() && Bullet()->isHitEnemy);
        EXPECT_EQ(health->_isDead, row.kills);
        EXPECT_EQ(Popups(), 1);
    }
}

TEST_F(SlowMotionBulletTest, TimeIsRestoredAfterTheHoldAlsoWhenTheMissionEndedMeanwhile) {
    Load();
    // The mark is what makes a body shot fire the slow bullet here.
    enemy->victom = true;
    ShootAt("Body");
    // The bullet lands after about 14 s, so 15 s is early in the hold and the mission can be ended
    // during it.
    t.world.StepSeconds(15.0f);
    ASSERT_TRUE(Bullet() && Bullet()->isHitEnemy);
    gp->isEnd = true;  // the mission ended during the hold
    // 25.5 s from the shot, past the end of the hold at about 24 s. The two further seconds then
    // cover the time at which the HUD would otherwise return, to show that it stays hidden.
    t.world.StepSeconds(10.5f);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    t.world.StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_EQ(Bullet(), nullptr);
    EXPECT_FALSE(HudShown()) << "the ended mission keeps its HUD hidden";
    EXPECT_FALSE(G().ApplyDamage);
}

// The two ways to miss: the flight runs out before the target, or the target vanishes under way.
// Both must leave the game as it was before the shot, with no damage and no banner.
TEST_F(SlowMotionBulletTest, ABulletWithoutFleshInReachGivesUpAndDealsNothing) {
    struct Row {
        const char* what;
        float distance;
        bool removeTarget;
        // Real, not game, seconds: at 0.1 one second of flight takes ten of them, hence the large
        // value for the far target.
        float seconds;  // real seconds until it gives up, at most
    };
    const Row rows[] = {
        {"target farther than the bullet flies", 140.0f, false, 52.0f},
        {"target gone", 20.0f, true, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        t.world.Destroy(t.Find("Enemy"));
        t.world.Step(1);
        // The lines of the row before would otherwise be counted in this row's check for one end
        // line.
        lines.clear();
        Load(true, row.distance);
        ShootAt("Head");
        ASSERT_NE(Bullet(), nullptr);
        engine::Ref<engine::GameObject> head(t.Find("Enemy/Head"));
        // The head alone is removed; the enemy stays, so its hit points can still be read below.
        if (row.removeTarget) t.world.Destroy(head.get());
        t.world.StepSeconds(row.seconds);
        EXPECT_EQ(Bullet(), nullptr);
        EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
        EXPECT_TRUE(HudShown());
        EXPECT_TRUE(G().ApplyDamage);
        EXPECT_FLOAT_EQ(enemy->hitPoints, 100.0f);
        EXPECT_EQ(Popups(), 0);
        EXPECT_EQ(Lines("slow motion: bullet ended without a hit"), 1);
    }
}

// The bullet is checked twice: once past the post, still flying, and once at the head. The second
// part shows that the graze neither ended the flight nor used up the hit.
TEST_F(SlowMotionBulletTest, ACoverItGrazesOnTheWayIsNoHitOnlyTheFleshIs) {
    Load();
    ShootAt("Head");
    ASSERT_NE(Bullet(), nullptr);
    // A wooden post halfway, whose edge the bullet brushes as it passes.
    engine::GameObject& post = t.world.CreateGameObject("Post");
    post.tag = "Wood";
    // Kept inactive while it is placed and sized, so that its collider does not come alive with a
    // default size or at the wrong place.
    post.SetActive(false);
    // The post is 0.2 wide and centred at x = 0.35, so its near side is at 0.25. The bullet flies
    // along x = 0 with radius 0.3 and overlaps it by 0.05, while its centre passes clear.
    post.transform().SetPosition({0.35f, 1.5f, 10.0f});
    post.AddComponent<engine::BoxCollider>().size = {0.2f, 3.0f, 0.2f};
    post.SetActive(true);
    engine::PhysicsSystem::Of(t.world).SyncTransforms();
    int frames = 0;
    // Bullet() is tested first, so a bullet that has ended stops the loop and is not dereferenced.
    // Passing z = 12 means the post, which ends at 10.1, lies fully behind.
    while (Bullet() && !Bullet()->isHitEnemy && Bullet()->transform().position().z < 12.0f &&
           frames < 60 * 30) {
        t.world.Step(1);
        ++frames;
    }
    ASSERT_NE(Bullet(), nullptr);
    EXPECT_FALSE(Bullet()->isHitEnemy) << "wood is no flesh";
    EXPECT_FLOAT_EQ(enemy->hitPoints, 100.0f);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.1f) << "still in flight, slowed";
    ASSERT_GE(Bullet()->transform().position().z, 12.0f) << "it flew past the post";
    // The frame count runs on from the first loop, so 3600 caps both together at one real minute.
    while (Bullet() && !Bullet()->isHitEnemy && frames < 60 * 60) {
        t.world.Step(1);
        ++frames;
    }
    ASSERT_NE(Bullet(), nullptr);
    EXPECT_TRUE(Bullet()->isHitEnemy);
    EXPECT_FLOAT_EQ(enemy->hitPoints, 0.0f) << "the head, when the bullet reaches it";
}

}  // namespace

namespace {

// The bullet's tuning as the shipped mission scene gives it, as more
// fields for the test scene's bullet.
std::string ShippedBulletFields() {
    engine::Json doc;
    std::string error;
    EXPECT_TRUE(engine::ReadJsonFile(
        std::string(LONGSHOT_TEST_CONTENT_DIR) + "/scenes/mission.json", doc, error))
        << error;
    std::string out;
    for (const auto& c : doc["templates"]["SlowMotionBullet"]["components"])
        if (c["type"] == "SlowMotionBullet")
            for (const auto& [key, value] : c["fields"].items())
                if (key != "bulletHitParticle")
                    out += fmt::format(", \"{}\": {}", key, value.dump());
    // Makes sure the tuning was really found; with empty text the tests would quietly run on the
    // bullet's defaults.
    EXPECT_NE(out.find("maxFlightTime"), std::string::npos) << out;
    return out;
}

// Log lines that hold `part`.
int LogLinesWith(const engine::World& world, std::string_view part) {
    int n = 0;
    for (const auto& line : world.log.Lines())
        n += line.text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// Frames from now until the time scale is back at 1.
int FramesToNormalSpeed(engine::World& world) {
    int frames = 0;
    while (world.time().timeScale != 1.0f && frames < 60 * 120) {
        world.Step(1);
        ++frames;
    }
    return frames;
}

}  // namespace

// Follows what the player sees: the view moves to the bullet's camera, stays behind the bullet
// during the flight, and goes back to the main camera when the shot is over. The main camera keeps
// its role throughout the flight, as aiming depends on it.
TEST_F(SlowMotionBulletTest, TheBulletLeavesTheRigOnItsFirstFrameAndTheScreenFollowsItToTheTarget) {
    Load(true, 50.0f, false, ShippedBulletFields());
    ShootAt("Head");
    ASSERT_NE(Bullet(), nullptr);
    t.world.Step(1);
    EXPECT_EQ(Bullet()->transform().parent(), nullptr) << "it flies on its own";
    EXPECT_EQ(LogLinesWith(t.world, "being switched on or off"), 0);

    auto& hooks = engine::RenderHooks::Of(t.world);
    ASSERT_NE(hooks.viewCamera.get(), nullptr) << "the screen shows the bullet's camera";
    const engine::Transform& cam = hooks.viewCamera->transform();
    EXPECT_EQ(cam.parent(), &Bullet()->transform());
    EXPECT_EQ(engine::Camera::main(t.world)->gameObject().name, "Camera")
        << "the game still aims through the main camera";
    const glm::vec3 head = t.Find("Enemy/Head")->transform().position();
    engine::RenderViewBuilder builder;
    engine::RenderView view;
    // Samples the flight every third frame for at most 60 frames, one real second.
    for (int i = 0; i < 20; ++i) {
        t.world.Step(3);
        if (Bullet()->isHitEnemy) break;
        const glm::vec3 bullet = Bullet()->transform().position();
        // Behind the bullet, turned to the man it flies to.
        EXPECT_GT(glm::distance(cam.position(), head), glm::distance(bullet, head));
        EXPECT_LT(glm::distance(cam.position(), bullet), 3.5f);
        // A dot product above 0.999 allows about 2.5 degrees off the line to the head.
        EXPECT_GT(glm::dot(cam.forward(), glm::normalize(head - cam.position())), 0.999f);
        builder.Build(t.world, {1280, 720}, engine::UiPointer{}, view);
        EXPECT_NEAR(glm::distance(view.cameraPosition, cam.position()), 0.0f, 1e-4f);
    }
    // A short trail behind it while it flies, ending at the bullet.
    t.world.Step(1);
    // The trail is drawn in flight, so the bullet must still be under way after the samples above;
    // a hit by now would make the checks below meaningless.
    ASSERT_FALSE(Bullet()->isHitEnemy);
    builder.Build(t.world, {1280, 720}, engine::UiPointer{}, view);
    ASSERT_GE(view.tracers.size(), 1u);
    EXPECT_LT(glm::distance(view.tracers.front().to, Bullet()->transform().position()), 1e-3f);
    // The trail may consist of several pieces, so their lengths are added up before the sum is
    // compared with the tuned length.
    float trail = 0.0f;
    for (const engine::TracerItem& tracer : view.tracers)
        trail += glm::distance(tracer.from, tracer.to);
    const float tuned = Bullet()->gameObject().GetComponentInChildren<BulletCamera>()->trailLength;
    EXPECT_NEAR(trail, tuned, 0.01f);
    FramesToNormalSpeed(t.world);
    // The hit seen from a few metres, then back to the player's own view.
    EXPECT_EQ(hooks.viewCamera.get(), nullptr);
    builder.Build(t.world, {1280, 720}, engine::UiPointer{}, view);
    EXPECT_NEAR(glm::distance(view.cameraPosition, t.Find("Camera")->transform().position()), 0.0f,
                1e-4f);
}

struct ShotTiming {
    const char* what;
    float distance;
    PlayerSettings::SlowMotionShot setting;
    // The lower bound catches a shot that skips the slow motion, the upper one a shot that drags
    // on.
    float atLeast, atMost;  // real seconds from the trigger to normal speed
};

// Found by GoogleTest through the type's namespace, so a failing case is reported by its name and
// not as raw bytes.
void PrintTo(const ShotTiming& row, std::ostream* os) {
    *os << row.what;
}

// Adds the parameter to the existing fixture, so the timed cases share its loading and firing.
class SlowMotionTimingTest : public SlowMotionBulletTest,
                             public testing::WithParamInterface<ShotTiming> {};

TEST_P(SlowMotionTimingTest, FromTheTriggerToNormalSpeedTakesAtMostFourRealSecondsAtAnyRange) {
    const ShotTiming& row = GetParam();
    Load(true, row.distance, false, ShippedBulletFields());
    // Written after the load and before the trigger, so that the shot is fired under this row's
    // setting.
    PlayerSettings::WriteSlowMotionShot(t.world, row.setting);
    ShootAt("Head");
    ASSERT_NE(Bullet(), nullptr);
    const float seconds = static_cast<float>(FramesToNormalSpeed(t.world)) / 60.0f;
    EXPECT_LE(seconds, row.atMost);
    EXPECT_GE(seconds, row.atLeast) << "the shot is still seen slowed";
    EXPECT_FLOAT_EQ(enemy->hitPoints, 0.0f) << "the bullet reached him";
    EXPECT_EQ(t.world.log.Count("Bullet Hit Enemy"), 1);
}

// The range grows sixfold from 50 to 300 while the full setting keeps the same limit of 4 s, so
// the time may not grow in step with the distance. The short setting must stay under 1.8 s at the
// far range.
INSTANTIATE_TEST_SUITE_P(
    ShippedBullet, SlowMotionTimingTest,
    testing::Values(
        ShotTiming{"full at 50 m", 50.0f, PlayerSettings::SlowMotionShot::Full, 1.5f, 4.0f},
        ShotTiming{"full at 300 m", 300.0f, PlayerSettings::SlowMotionShot::Full, 2.5f, 4.0f},
        ShotTiming{"short at 300 m", 300.0f, PlayerSettings::SlowMotionShot::Short, 0.5f, 1.8f}));

TEST_F(SlowMotionBulletTest, AClickDuringTheFlightSkipsToTheHitDealtOnceAndOnToNormalSpeed) {
    Load(true, 300.0f, false, ShippedBulletFields());
    rifle->damage = 10;  // 30 on the head: wounded, so a second dealing would show
    ShootAt("Head");
    // Taken after the shot itself, so the comparison at the end shows any further shot.
    const int shots = rifle->shotsFired();
    // Gives the rifle up to 100 frames to get over its fire rate, so that the refusal below comes
    // from the flying bullet and not from the pause between shots.
    for (int i = 0; i < 100 && !rifle->ReadyToFire(); ++i) t.world.Step(1);
    ASSERT_NE(Bullet(), nullptr);
    ASSERT_FALSE(Bullet()->isHitEnemy);
    EXPECT_FALSE(rifle->Fire()) << "the trigger is held back while the bullet flies";
    // The tap is taken up by the step that follows; that single frame must bring the hit from 300
    // units away.
    t.world.input.Tap(engine::InputAction::Fire);
    t.world.Step(1);
    ASSERT_NE(Bullet(), nullptr);
    EXPECT_TRUE(Bullet()->isHitEnemy);
    EXPECT_FLOAT_EQ(enemy->hitPoints, 70.0f);
    EXPECT_LE(FramesToNormalSpeed(t.world), 2);
    // Time is normal again but the bullet may still be winding down, so this click could deal the
    // damage a second time or fire the rifle. The 1.5 s after it outlast the one second until the
    // HUD returns.
    t.world.input.Tap(engine::InputAction::Fire);  // a second click on the way out
    t.world.StepSeconds(1.5f);
    EXPECT_EQ(Bullet(), nullptr);
    EXPECT_FLOAT_EQ(enemy->hitPoints, 70.0f) << "dealt once";
    EXPECT_EQ(t.world.log.Count("Bullet Hit Enemy"), 1);
    EXPECT_EQ(rifle->shotsFired(), shots) << "the click skipped; it fired nothing";
    EXPECT_TRUE(HudShown());
}

// With the setting off, even a gun with the effect deals its damage within the shot: 120 on the
// head, with no bullet and no slowed time.
TEST_F(SlowMotionBulletTest, WithTheSettingOffTheShotIsDealtAtOnceAndABadValueReadsAsFull) {
    Load();
    PlayerSettings::WriteSlowMotionShot(t.world, PlayerSettings::SlowMotionShot::Off);
    ShootAt("Head");
    EXPECT_EQ(Bullet(), nullptr);
    EXPECT_FLOAT_EQ(enemy->hitPoints, 0.0f);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);

    // 7 stands for none of the settings, and it overwrites the Off stored above, so Full must come
    // from the fallback. It is read twice to show that the second read gives the same answer
    // without a second log line.
    t.world.store().SetInt(PlayerSettings::SlowMotionShotKey, 7);
    EXPECT_EQ(PlayerSettings::ReadSlowMotionShot(t.world), PlayerSettings::SlowMotionShot::Full);
    EXPECT_EQ(PlayerSettings::ReadSlowMotionShot(t.world), PlayerSettings::SlowMotionShot::Full);
    EXPECT_EQ(LogLinesWith(t.world, "The stored setting SlowMotionShot is 7"), 1) << "told once";
}
