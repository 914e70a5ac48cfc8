#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine
namespace kit {
class CharacterMotor;
class Weapon;
class WeaponList;
}  // namespace kit
class CutSceneDirector;
class EnemyDisplayManager;
class GamePlay;
class LevelManager;
class TargetObjective;

namespace longshot {

// Who plays a headless mission. Both take the second chance of a lost
// mission: the failed panel's offer and its revive video.
enum class PilotMode {
    Auto,    // skips a story intro after a look, dismisses the briefing, aims at the enemies
             // the overlay shows (a bar over one in sight, else it turns the way an edge arrow
             // points; once none is left, a prison door's lock in view; never a prisoner),
             // fires through the scope once the aim is steady, reloads an empty gun, watches
             // its slow-motion bullets, and taps the revive button a low health bar offers
    Novice,  // plays as an ordinary person: shoots only what the screen shows (an enemy under
             // a bar of the overlay with nothing in front of him, else he looks round the way
             // an edge arrow points, at his search pace), waits a reaction time before each
             // shot, aims with an error that shrinks only while the scope is held steady, so
             // it misses; reloads an empty gun and takes the revives
    Idle,    // watches the intros, dismisses the briefing and never touches the controls
             // while the mission runs
    Off,     // touches nothing: a person plays in the window, or a script
};

// Plays a mission through the controls a person has: it taps HUD buttons by
// path (ui::Click) and gives the engine's input a look of a few degrees a
// frame, the zoom and the fire button. It looks at the screen the way a
// player does (the enemy bars and edge arrows of the overlay, which panel is
// open, whether the character is running, who is a civilian) and never
// writes game or kit state.
class Pilot {
public:
    // Largest camera turn per frame, degrees: a quick but human drag.
    static constexpr float kMaxTurnPerFrame = 4.0f;
    // Beyond this distance, world units, the pilot zooms in.
    static constexpr float kZoomDistance = 25.0f;
    // The shot waits until the aim has stayed within this many degrees of
    // the target for kSteadyFrames frames in a row.
    static constexpr float kSteadyAngle = 0.6f;
    static constexpr int kSteadyFrames = 4;
    // A story intro is watched this many frames before its skip button is tapped.
    static constexpr int kIntroLookFrames = 30;
    // A prison door's lock farther than this, world units, is left alone.
    static constexpr float kLockRange = 60.0f;
    // A grenade goes to three or more enemies in sight standing within this
    // many world units of one spot (inside the blast), when a lob reaches it.
    static constexpr float kGrenadeGroupRadius = 4.5f;
    static constexpr int kGrenadeGroupSize = 3;
    // The steepest the view turns up for a lob, degrees; and the share of
    // its speed across the ground a landed grenade keeps rolling with.
    static constexpr float kGrenadeSteepest = 42.0f;
    static constexpr float kGrenadeRollShare = 0.8f;

    // The novice's reaction before the first shot at a new enemy, and
    // before each shot after it, seconds (drawn between the two).
    static constexpr float kNoviceReaction[2] = {0.35f, 0.75f};
    static constexpr float kNoviceNextShot[2] = {0.15f, 0.4f};
    // The novice's aim error when he finds an enemy and after each shot,
    // degrees, and how fast it shrinks while he holds steady (seconds to
    // fall to a third).
    static constexpr float kNoviceAimError[2] = {1.0f, 3.0f};
    static constexpr float kNoviceRecoilError[2] = {0.6f, 1.6f};
    static constexpr float kNoviceSteadyTime = 0.6f;
    // The view, vertical degrees, his aim errors are angles in; a narrower
    // one (a scope) shrinks them as it magnifies the screen.
    static constexpr float kNoviceViewFov = 60.0f;
    // How far the novice's camera may turn per frame, and how fast he looks
    // around when nothing is in view, degrees.
    static constexpr float kNoviceTurnPerFrame = 2.5f;
    static constexpr float kNoviceSearchPerFrame = 1.5f;

    // `seed` seeds the pilot's own draws (the novice's), apart from the game's.
    Pilot(engine::World& world, PilotMode mode, uint32_t seed = 1);

    // Looks and acts once; call before every frame.
    void BeforeFrame();

    PilotMode mode() const { return mode_; }
    // Hands the controls over from here on (a script's `pilot` line).
    void SetMode(PilotMode mode) { mode_ = mode; }
    // Frames in which the fire button was held.
    long fireFrames() const { return fireFrames_; }
    // Grenades thrown.
    int grenadesThrown() const { return grenadesThrown_; }
    // Reloads asked for, and frames spent watching a slow-motion bullet.
    int reloads() const { return reloads_; }
    long slowMotionFrames() const { return slowMotionFrames_; }
    // Buttons tapped, for the run's report.
    int clicks() const { return clicks_; }
    // Revive buttons tapped: the low-health ones and the revive offer's.
    int reviveTaps() const { return reviveTaps_; }

    // Whether a lost mission still has a second chance on screen that the
    // pilot will take or is taking: the failed panel's offer button, or the
    // revive offer itself.
    bool TakingSecondChance() const;

private:
    // The scene's pieces, looked up again after a scene load.
    bool Refresh();
    bool TapFirstButtonOn(engine::GameObject& panel);
    bool Tap(engine::GameObject& button);
    // The failed panel's second chance and the revive offer it opens. True
    // when the end screens took this frame's attention.
    bool TakeSecondChance();
    // A revive button beside a low health bar (the player's or the ally's).
    bool TapLowHealthRevive();
    engine::GameObject* SecondChanceButton() const;
    engine::GameObject* AllyReviveButton() const;
    // The skip button of a playing intro, tapped after a look. True while an
    // intro holds the screen.
    bool SkipIntro();
    // What the overlay shows to go for: an enemy under a bar (the one aimed
    // at stays chosen while it keeps its bar, else the bar nearest the
    // crosshair), or else the edge arrow nearest the crosshair.
    struct Sighting {
        engine::GameObject* enemy = nullptr;  // under a bar
        glm::vec2 arrow{0.0f};                // the arrow's place, viewport units
        bool hasArrow = false;
    };
    Sighting Look();
    // Whether a person would shoot at what a bar marks: not a civilian, an
    // ally or a prison door's lock.
    static bool Shootable(const engine::GameObject& enemy);
    // The enemy under the bar nearest the crosshair (with `clearView`, only
    // one with nothing in front of him), or null.
    engine::GameObject* BarNearestCrosshair(bool clearView) const;
    // The place of the edge arrow nearest the crosshair (viewport units);
    // false with none.
    bool NearestArrow(glm::vec2& arrow) const;
    // A marker's middle from the middle of the screen, viewport units.
    glm::vec2 FromCentre(const engine::GameObject& marker) const;
    // Turns `turn` degrees the way an arrow at `arrow` (viewport units) points.
    void TurnTowardArrow(const glm::vec2& arrow, float turn);
    // The nearest lock still on a prison door in clear view, or null.
    engine::GameObject* NearestLock(const engine::Transform& camera) const;
    // Where to throw a grenade: the middle of the largest group of enemies
    // under bars that fits the blast, within throwing distance. False when
    // there is none or no grenade is left. `arc`: the lob's upward angle.
    bool GrenadeSpot(const engine::Transform& camera, glm::vec3& spot, float& arc) const;
    // The upward angle, radians, of the lob that lands `grenade` `distance`
    // away across and `height` up from the hand, so that it rolls into the
    // spot as its fuse ends. False when no lob the view can turn to does.
    static bool LobAngle(float distance, float height, const kit::Weapon& grenade, float& up);
    // The grenade slot's weapon when it holds a grenade, or null.
    const kit::Weapon* Grenade() const;
    // Takes the grenade, turns to the arc that lands it at the spot, throws
    // and takes the gun back. False once the throw is over.
    bool Throw(const engine::Transform& camera);
    // Where to aim on `enemy`: its head part when it has one, a lock's middle.
    glm::vec3 AimPoint(engine::GameObject& enemy) const;
    // The expert's point: the head of the last enemy the overlay shows (the
    // slow-motion shot), the chest of the others while it is in view, so the
    // fight between the slow-motion shots is fought at full speed.
    glm::vec3 ExpertAimPoint(engine::GameObject& enemy) const;
    // Whether the camera's centre ray meets `enemy` before anything else.
    bool OnTarget(const engine::Transform& camera, engine::GameObject& enemy) const;
    void Fly();
    // The novice's hands: what he sees, his reaction, his unsteady aim.
    void FlyNovice();
    bool InView(engine::GameObject& enemy, const glm::vec3& at) const;
    // How much smaller an angle a distance on the screen is in the view now
    // than in his unmagnified view (about 1 unzoomed).
    float ScreenScale() const;
    // Turns the camera toward `direction`, at most `maxTurn` degrees a
    // frame; returns the angle left, degrees.
    float TurnToward(const glm::vec3& direction, float maxTurn);
    // Whether the drawn gun is empty: then it is reloaded (true).
    bool ReloadWhenEmpty();
    void HoldFire(bool on);

    engine::World& world_;
    PilotMode mode_;
    engine::Random random_;
    engine::Ref<GamePlay> gamePlay_;
    engine::Ref<TargetObjective> objective_;
    engine::Ref<LevelManager> levelManager_;
    engine::Ref<EnemyDisplayManager> overlay_;
    engine::Ref<engine::GameObject> target_;  // the enemy aimed at
    engine::Ref<engine::GameObject> player_;
    engine::Ref<kit::CharacterMotor> motor_;
    engine::Ref<engine::Transform> camera_;
    engine::Ref<kit::WeaponList> weapons_;  // the first-person rig: the drawn gun and its rounds
    engine::Ref<CutSceneDirector> director_;
    std::vector<engine::Ref<engine::GameObject>> locks_;  // the mission's prison-door locks
    int introFrames_ = 0;  // frames the playing intro has been watched
    bool skipTapped_ = false;
    int steadyFrames_ = 0;
    // A grenade throw under way: the grenade taken, the arc turned to, the gun taken back.
    enum class ThrowStep { None, Take, Aim, Back };
    ThrowStep throw_ = ThrowStep::None;
    glm::vec3 throwAt_{0.0f};
    float throwUp_ = 0.0f;  // the lob's upward angle, radians
    int throwFrames_ = 0;   // frames in the current step
    int gunSlot_ = -1;      // the slot to take back after the throw
    int grenadesThrown_ = 0;
    double nextThrow_ = 0.0;  // game time before which no grenade is thrown
    bool fireHeld_ = false;   // the fire button as the pilot last left it
    long fireFrames_ = 0;
    int reloads_ = 0;
    long slowMotionFrames_ = 0;
    int clicks_ = 0;
    int reviveTaps_ = 0;
    bool offerTapped_ = false;  // the open revive offer's Revive was tapped
    // A shown low-health revive button was tapped (player's, ally's); it is
    // tapped again only after it has been hidden.
    bool lowHealthTapped_[2] = {false, false};
    // The novice's state.
    engine::Ref<engine::GameObject> noviceTarget_;
    bool aimAtHead_ = false;
    float waitLeft_ = 0.0f;     // seconds of reaction still to pass
    glm::vec2 aimError_{0.0f};  // yaw and pitch off the target, degrees
    float steadyTime_ = 0.0f;   // seconds the aim has been held still
    float fireAfter_ = 0.0f;    // the steady time he waits for before firing
    float burstLeft_ = 0.0f;    // seconds the trigger stays down on an automatic gun
    int shotsAtTarget_ = 0;
};

}  // namespace longshot
