#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Pilot.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputRecording.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class CutSceneDirector;
class GamePlay;

namespace longshot {

// How a headless mission ended.
struct MissionResult {
    enum class Outcome {
        Won,         // the cleared panel opened
        Lost,        // the failed panel opened
        Stopped,     // the run ended before either (frame limit, no controller)
        NotStarted,  // the mission's own file was refused: its set is not in the scene
    };
    Outcome outcome = Outcome::Stopped;
    std::string reason;  // why it was lost or stopped: "time out", "frame limit", ...
    int mission = 0;
    double gameTime = 0.0;  // seconds of game time from the mission's start to the run's end
    int kills = 0;
    long frames = 0;
    // What the player had left. A revive after death refills the number but
    // raises nobody, so whether he lives is kept apart.
    float playerHealth = 0.0f;
    bool playerAlive = true;
    // The same for the mission's ally; no health in a mission without one.
    std::optional<float> allyHealth;
    bool allyAlive = false;
    // What the run added to the "CurrentCash" and "Diamond" balances.
    int cashPaid = 0;
    int diamondsPaid = 0;
    // Whether everything was in the progress file when the mission ended;
    // else what was not, and why.
    bool saved = true;
    std::string unsaved;
    std::string saveError;
};

const char* ToString(MissionResult::Outcome outcome);

// One mission played headless in a world that has the game's registry and
// build list: sets the mission number, loads the mission scene, and steps
// 1/60 s frames with the pilot at the controls until an end panel opens.
// A failed panel that still offers its second chance is not the end yet:
// the run goes on while the pilot takes the offer, and ends once the failed
// panel stands with nothing left to take.
class MissionRun {
public:
    // A run that nobody stops ends here: half an hour of frames.
    static constexpr long kDefaultFrameLimit = 60L * 60L * 30L;

    struct Options {
        int mission = 1;
        PilotMode pilot = PilotMode::Auto;
        uint32_t seed = 1;              // the pilot's own draws (a novice's reactions and aim)
        std::optional<long> maxFrames;  // none: kDefaultFrameLimit
        // Receives every frame's input and every UI control worked, from
        // the mission's load to the run's end.
        engine::InputRecording* record = nullptr;
        // Played in place of the pilot. A failed panel ends the run only
        // once it is used up: until then the recorded person may still be
        // taking the second chance.
        const engine::InputRecording* replay = nullptr;
    };

    MissionRun(engine::World& world, const Options& options);
    ~MissionRun();
    MissionRun(const MissionRun&) = delete;
    MissionRun& operator=(const MissionRun&) = delete;

    // Sets LevelNo and loads the mission scene. False when the content was
    // refused, or when this mission's own file was (the outcome is then
    // NotStarted); `error` then names the file, object and field.
    bool Start(std::string& error);
    // Takes over the mission scene the menus have just opened, for the
    // mission they chose (LevelNo). A mission whose file was refused ends
    // the run at once, NotStarted, its line in the result's reason.
    void Attach();
    // Ends the run before its end screen (the player left the mission).
    void Stop(std::string reason) { Finish(MissionResult::Outcome::Stopped, std::move(reason)); }
    // What Start found wrong with the mission's set, one sentence each (no
    // content yet, route points and groups that do not pair up): the run
    // goes on, but the player should be told.
    const std::vector<std::string>& notices() const { return notices_; }
    // Plays one frame of `realSeconds` (headless: exactly 1/60 s). False
    // once the run is over (see result()).
    bool Step(float realSeconds = engine::World::kHeadlessFrame);
    // Start's scene must have loaded; plays until the run is over.
    const MissionResult& RunToEnd();

    const MissionResult& result() const { return result_; }
    bool finished() const { return finished_; }
    Pilot& pilot() { return pilot_; }
    // The mission controller of the loaded scene, or null.
    GamePlay* gamePlay() const;
    // The player character's object, or null.
    engine::GameObject* player() const;

private:
    // The loaded scene's controller, its checks and its navigation mesh.
    void Begin();
    // Whether an intro is playing: its end reloads the mission scene, and the
    // mission proper starts in the scene that opens.
    bool IntroPlaying() const;
    // Notices for content the sequencer will trip over.
    void CheckMissionSet();
    // Ends the run before it began when the scene holds only stand-ins for
    // this mission's set; true if it did.
    bool RefuseBrokenSet();
    void Finish(MissionResult::Outcome outcome, std::string reason);
    void Record();

    engine::World& world_;
    Options options_;
    Pilot pilot_;
    std::optional<engine::InputPlayback> playback_;
    engine::Ref<GamePlay> gamePlay_;
    engine::Ref<CutSceneDirector> director_;  // the scene's story sequences, if any
    MissionResult result_;
    std::vector<std::string> notices_;
    bool finished_ = false;
    double startTime_ = 0.0;    // game time when the mission scene opened
    long long cashBefore_ = 0;  // the balances when the mission started
    long long diamondsBefore_ = 0;
};

}  // namespace longshot
