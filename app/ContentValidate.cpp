/*
 * Loads the game's content into a session with an in-memory progress store and gathers what is
 * wrong as lines in one report. The settings files come first, then each scene of the build list
 * is built dormant and discarded, then the mission scene is loaded once per mission with the level
 * number set beforehand. A checker for the loaded mission borrows the world and the report's
 * problem list, and goes from structure to walking, sight and range. It switches cover sets on and
 * off as it goes, and the sight rays depend on which one stands.
 */
#include "app/ContentValidate.h"

#include "app/ContentFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/PromiseChecks.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/SceneIndex.h"
#include "game/menus/Garage.h"
#include "game/menus/GunRecommendation.h"
#include "game/menus/RecommendationBudget.h"
#include "game/mission/GamePlay.h"
#include "game/mission/LevelManager.h"
#include "game/mission/TargetObjective.h"
#include "game/player/CharacterHealth.h"
#include "game/player/DoorLock.h"
#include "game/player/PlayerWeapon.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/WeaponList.h"
#include "kits/third_person/CharacterMotor.h"

namespace longshot {

namespace {

constexpr int kFewestPoints = 3;
constexpr int kMostPoints = 6;
// How far above or beside the mesh a standing place may be (world units);
// the mesh lies about a cell above the ground it was baked from.
constexpr float kOnMeshDistance = 0.5f;
// Where the player's eyes are above a firing point, when the enemy does not say.
constexpr float kDefaultEyeHeight = 1.6f;

// Pads to two digits, so mission 7 gives missions/07.json. Here the text only names the file in
// problem lines; nothing is opened by it.
std::string MissionFile(int mission) {
    return fmt::format("missions/{:02}.json", mission);
}

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Null comes back for a null parent and for an index outside 0 to childCount - 1. A container
// reference that was never set and a mission beyond the container's last child therefore both come
// out as a missing part.
engine::Transform* ChildOrNull(const engine::Transform* parent, int index) {
    if (!parent || index < 0 || index >= parent->childCount()) return nullptr;
    return parent->GetChild(index);
}

// An enemy is a health component with none of these four roles set. A role added to
// CharacterHealth has to be excluded here too, or its bearers count as enemies.
bool IsEnemy(const CharacterHealth& h) {
    return !h.IsPlayer && !h.IsAlly && !h.IsCivilian && !h.IsPrisonDoor;
}

// What a child of the mission's set holds.
struct SetChild {
    engine::Transform* transform = nullptr;
    // Read from the health on the child itself; an ally deeper in its subtree does not set it.
    bool ally = false;
    std::vector<CharacterHealth*> enemies;
    std::vector<engine::GameObject*> civiliansAndDoors;
};

// Sorts the health components found in the child's subtree. The player and allies go into neither
// list, while a civilian or prison door is kept as its object, because a door may be known by its
// DoorLock alone.
SetChild Inspect(engine::Transform& t) {
    SetChild c;
    c.transform = &t;
    const auto* own = t.gameObject().GetComponent<CharacterHealth>();
    c.ally = own && own->IsAlly;
    std::vector<CharacterHealth*> healths;
    t.gameObject().GetComponentsInChildren(healths, true);
    for (CharacterHealth* h : healths) {
        if (IsEnemy(*h)) c.enemies.push_back(h);
        if (h->IsCivilian || h->IsPrisonDoor) c.civiliansAndDoors.push_back(&h->gameObject());
    }
    // A door can carry both a DoorLock and a health marked as a prison door. The search keeps such
    // an object from being listed, and later reported, twice.
    std::vector<DoorLock*> doors;
    t.gameObject().GetComponentsInChildren(doors, true);
    for (DoorLock* d : doors) {
        engine::GameObject* go = &d->gameObject();
        if (std::find(c.civiliansAndDoors.begin(), c.civiliansAndDoors.end(), go) ==
            c.civiliansAndDoors.end())
            c.civiliansAndDoors.push_back(go);
    }
    return c;
}

// Checks the one mission the world has loaded at the moment. It keeps references to the world and
// to the problem list, so both must outlive it.
class MissionCheck {
public:
    MissionCheck(engine::World& world, int mission, std::vector<std::string>& problems)
        : world_(world), mission_(mission), file_(MissionFile(mission)), problems_(problems) {}

    void Run();

private:
    void Problem(const std::string& line) { problems_.push_back(file_ + ": " + line); }
    void Problem(const engine::GameObject& go, const std::string& line) {
        problems_.push_back(fmt::format("{}: {}: {}", file_, go.Path(), line));
    }
    // Only cover set `index` of this mission stands, as at that point in play.
    void StandCoverSet(int index);
    bool Sees(const CharacterHealth& enemy, const glm::vec3& point);
    float RecommendedRange(std::string& gunName);

    engine::World& world_;
    int mission_;
    std::string file_;
    std::vector<std::string>& problems_;
    engine::Transform* covers_ = nullptr;  // this mission's cover sets
    // Shared by the rays to save a new buffer for each; Sees empties it before every cast.
    std::vector<engine::PhysicsHit> hits_;
};

// Returns early only where the later checks would have nothing to work on: no controllers, a
// missing start, point list or enemy set, no points or no enemies, or no navigation mesh. Other
// problems are noted and the checks go on, so one run tells as much as it can.
void MissionCheck::Run() {
    auto* gp = world_.FindObjectOfType<GamePlay>(true);
    auto* objective = world_.FindObjectOfType<TargetObjective>(true);
    auto* levels = world_.FindObjectOfType<LevelManager>(true);
    if (!gp || !objective || !levels) {
        Problem(
            "the mission scene has no mission controller, firing-point sequencer or level "
            "manager, so no mission can be played");
        return;
    }
    // One index picks this mission's child under all four containers, so they must list the
    // missions in the same order.
    const int index = GameConstantsLocal::Of(world_).MissionIndex();
    engine::Transform* start = ChildOrNull(gp->positionManager.get(), index);
    engine::Transform* points = ChildOrNull(&objective->transform(), index);
    covers_ = ChildOrNull(objective->coverManager.get(), index);
    engine::Transform* set = ChildOrNull(&levels->transform(), index);
    const auto missing = [&](const char* container, const char* what) {
        Problem(fmt::format("mission {} has no {} (the scene's {} has no child {})", mission_, what,
                            container, index));
    };
    if (!start) missing("PositionManager", "start pose");
    if (!points) missing("TargetObjective", "firing points");
    if (!covers_) missing("CoverManager", "cover sets");
    if (!set) missing("LevelManager", "enemy groups");
    // Missing cover sets do not end the run: covers_ is tested for null before each use below, and
    // walking, sight and range can still be judged without them.
    if (!start || !points || !set) return;
    // Each file's parts land at its mission's index only while every file
    // before it gave all of its parts.
    const std::string expected = fmt::format("Mission{:02}", mission_);
    const std::pair<engine::Transform*, const char*> parts[] = {{start, "start pose"},
                                                                {points, "firing points"},
                                                                {covers_, "cover sets"},
                                                                {set, "enemy groups"}};
    for (const auto& [part, what] : parts) {
        // A null part was reported above already. As an example, take index 3 for mission 4: if
        // mission 2 gave no cover sets, the container holds Mission01, Mission03, Mission04,
        // Mission05, and child 3 is Mission05 where Mission04 is expected.
        if (!part || part->gameObject().name == expected) continue;
        const engine::Transform* container = part->parent();
        Problem(part->gameObject(),
                fmt::format("is child {} of {}, where mission {}'s {} belongs: a mission file "
                            "before it lacks this part, or its parts are out of order",
                            index, container ? container->gameObject().name : "?", mission_, what));
    }

    // The order is kept, because entry i of this list is paired with firing point i in all the
    // checks below.
    std::vector<SetChild> children;
    for (int i = 0; i < set->childCount(); ++i) children.push_back(Inspect(*set->GetChild(i)));
    const int pointCount = points->childCount();
    size_t enemyCount = 0;
    for (const SetChild& c : children) enemyCount += c.enemies.size();
    // A mission still without points or enemies gets this one line instead of a string of
    // consequences. Past this block pointCount is at least 1, which the index of the last group
    // relies on.
    if (pointCount == 0 || enemyCount == 0) {
        Problem(pointCount == 0 && enemyCount == 0
                    ? fmt::format("mission {} has no content yet: no firing points and no "
                                  "enemies, so it can only run out of time",
                                  mission_)
                    : fmt::format("mission {} has no content yet: no {}", mission_,
                                  pointCount == 0 ? "firing points" : "enemies"));
        return;
    }
    // Both bounds are allowed: 3 and 6 pass, 2 and 7 are reported. The checks then go on with the
    // points there are.
    if (pointCount < kFewestPoints || pointCount > kMostPoints) {
        Problem(points->gameObject(), fmt::format("{} firing points; a mission has {} to {}",
                                                  pointCount, kFewestPoints, kMostPoints));
    }
    // The point number in the line counts from 0. With 3 cover sets for 5 points it says that
    // point 3 on have no cover, meaning the fourth and the fifth.
    if (covers_ && covers_->childCount() < pointCount) {
        Problem(covers_->gameObject(),
                fmt::format("{} cover sets for {} firing points; point {} on have no cover",
                            covers_->childCount(), pointCount, covers_->childCount()));
    }
    // Point i waits for child i of the set to empty.
    for (int i = 0; i < pointCount; ++i) {
        engine::GameObject& point = points->GetChild(i)->gameObject();
        // The size is tested before the next branch reads children[i]. With 4 points and 3
        // children, the point at index 3 gets this line.
        if (i >= static_cast<int>(children.size())) {
            Problem(point, fmt::format("has no enemy group (the set has {} children): the "
                                       "mission stops here and can only run out of time",
                                       children.size()));
        } else if (children[static_cast<size_t>(i)].ally) {
            Problem(point,
                    fmt::format("its group is the ally {}, who never leaves: the mission stops "
                                "here and can only run out of time",
                                children[static_cast<size_t>(i)].transform->gameObject().name));
        }
    }
    // The opposite mismatch: children from index pointCount up have no point to pair with. One
    // without enemies is passed over, since nobody in it waits to be woken.
    for (size_t i = static_cast<size_t>(pointCount); i < children.size(); ++i) {
        if (!children[i].enemies.empty())
            Problem(children[i].transform->gameObject(),
                    fmt::format("holds {} enemies but no firing point wakes it (only {} points)",
                                children[i].enemies.size(), pointCount));
    }
    // The last group is the one paired with the last firing point, not the last child of the set:
    // with 4 points and 6 children it is child 3. If the set is shorter than that, the point
    // without a group was reported above.
    const size_t last = static_cast<size_t>(pointCount - 1);
    if (last < children.size()) {
        for (engine::GameObject* go : children[last].civiliansAndDoors)
            Problem(*go,
                    "a civilian or prison door in the last group: the mission counts it "
                    "among the enemies to kill and cannot end");
    }

    // Walking: the start, every point and every enemy on foot on the mesh.
    engine::NavigationSystem& nav = engine::NavigationSystem::Of(world_);
    // Returning here also skips the sight, range and promise checks, so their problems show only
    // once the scene has a mesh.
    if (!nav.EnsureBaked()) {
        Problem("the mission scene has no navigation mesh, so the player cannot walk");
        return;
    }
    const glm::vec3 from = start->position();
    // Kept for the loop below: when the start itself is off the mesh, no paths are tried, and the
    // one mistake does not bring a line for every point.
    const bool startOnMesh = nav.IsOnNavMesh(from, kOnMeshDistance);
    if (!startOnMesh) Problem(start->gameObject(), "the start pose is off the navigation mesh");
    // Reused for each point. A true result from CalculatePath is not enough to count as reachable;
    // the status must be PathComplete as well.
    engine::NavMeshPath path;
    for (int i = 0; i < pointCount; ++i) {
        engine::Transform& p = *points->GetChild(i);
        if (!nav.IsOnNavMesh(p.position(), kOnMeshDistance)) {
            Problem(p.gameObject(), "off the navigation mesh");
        } else if (startOnMesh && (!nav.CalculatePath(from, p.position(), path) ||
                                   path.status != engine::NavMeshPathStatus::PathComplete)) {
            Problem(p.gameObject(), "cannot be walked to from the start pose");
        }
    }

    std::string gunName;
    // Asked once, as it depends on the mission alone. A result of 0 means the gun was not found
    // and has been reported, and the range > 0 test below then leaves out the distance check for
    // every enemy.
    const float range = RecommendedRange(gunName);
    for (int i = 0; i < pointCount && i < static_cast<int>(children.size()); ++i) {
        engine::Transform& p = *points->GetChild(i);
        // Must come before the rays are cast: the cover of another point could block a line that
        // is open in play, or leave one open that is blocked.
        StandCoverSet(i);
        for (CharacterHealth* enemy : children[static_cast<size_t>(i)].enemies) {
            const engine::GameObject& go = enemy->gameObject();
            const glm::vec3 at = enemy->transform().position();
            // The CharacterMotor is what marks an enemy as on foot. One without it is spared the
            // mesh and sight checks, but its distance is still measured.
            const bool onFoot = go.GetComponent<kit::CharacterMotor>() != nullptr;
            if (onFoot && !nav.IsOnNavMesh(at, kOnMeshDistance))
                Problem(go, "stands off the navigation mesh");
            if (onFoot && !Sees(*enemy, p.position()))
                Problem(go, fmt::format("cannot see its firing point {}: something stands "
                                        "between its eyes and the player's",
                                        p.gameObject().name));
            // A straight line between the two positions, height included: an enemy 30 m away along
            // the ground and 40 m up is 50 m off.
            const float distance = glm::length(at - p.position());
            if (range > 0.0f && distance > range) {
                Problem(go, fmt::format("is {:.0f} m from {}, beyond the {:.0f} m range of {}, "
                                        "the gun recommended for mission {}",
                                        distance, p.gameObject().name, range, gunName, mission_));
            }
        }
    }
    // The loop leaves the cover of the last visited point standing. Putting set 0 back gives the
    // promise checks the same starting state whatever the number of points.
    StandCoverSet(0);
    CheckPromises({world_, mission_, file_, start, points, covers_, set, gp}, problems_);
}

// An index that no cover set has switches them all off. A point beyond the last cover set is thus
// checked in the open, with no cover left over from the point before.
void MissionCheck::StandCoverSet(int index) {
    if (!covers_) return;
    for (int i = 0; i < covers_->childCount(); ++i)
        covers_->GetChild(i)->gameObject().SetActive(i == index);
}

// Tries a line to two heights above the point and is true as soon as one is clear. Without an
// NpcAI both eye heights are 1.6 and every layer can block. On level ground with those heights, a
// wall 1 unit high just before the point stops the line to the body at 0.5 but not the level one
// at 1.6, so the enemy sees.
bool MissionCheck::Sees(const CharacterHealth& enemy, const glm::vec3& point) {
    const auto* ai = enemy.gameObject().GetComponent<kit::NpcAI>();
    const float eyeHeight = ai ? ai->eyeHeight : kDefaultEyeHeight;
    const float targetEyeHeight = ai ? ai->targetEyeHeight : kDefaultEyeHeight;
    const engine::LayerMask mask = ai ? ai->searchMask : engine::kAllLayers;
    const glm::vec3 eyes = enemy.transform().position() + glm::vec3(0.0f, eyeHeight, 0.0f);
    // As the soldier looks: at the player's eyes, or low at his body.
    for (const glm::vec3 target :
         {point + glm::vec3(0.0f, targetEyeHeight, 0.0f), point + glm::vec3(0.0f, 0.5f, 0.0f)}) {
        const glm::vec3 line = target - eyes;
        const float length = glm::length(line);
        // Eyes exactly at the target count as seeing it. The test also keeps the direction below
        // from being divided by zero.
        if (length <= 0.0f) return true;
        hits_.clear();
        // All hits along the line are gathered, not just the nearest, because a character standing
        // in front would otherwise hide the wall behind him. The length ends the ray at the
        // target, so things beyond it do not count.
        engine::PhysicsSystem::Of(world_).RaycastAll(eyes, line / length, length, mask, hits_,
                                                     engine::TriggerQuery::Ignore);
        // Characters move and fall; only the scene's solid things block a line.
        const bool blocked = std::any_of(hits_.begin(), hits_.end(), [](const auto& h) {
            // The parents are searched too, since a character's colliders may sit on objects below
            // the one that holds his health.
            return h.collider &&
                   !h.collider->gameObject().template GetComponentInParent<CharacterHealth>();
        });
        if (!blocked) return true;
    }
    return false;
}

// Goes from the mission to a gun number, from the number to a name in the controller's list, and
// from the name to the weapon whose DrawnRange is the answer. Names are compared exactly, so the
// list and the weapon rig must spell them alike. Each failure adds its own line and returns 0.
float MissionCheck::RecommendedRange(std::string& gunName) {
    const GunRecommendation r = GunRecommendation::For(mission_);
    auto* gp = world_.FindObjectOfType<GamePlay>(true);
    // Negative numbers are refused here, before the cast to size_t below would turn them into a
    // huge index.
    if (!gp || r.gun < 0 || r.gun >= static_cast<int>(gp->gunsName.size())) {
        Problem(
            fmt::format("mission {}'s recommended gun {} has no name among the mission "
                        "controller's {} guns",
                        mission_, r.gun, gp ? gp->gunsName.size() : 0));
        return 0.0f;
    }
    gunName = gp->gunsName[static_cast<size_t>(r.gun)];
    std::vector<PlayerWeapon*> weapons;
    world_.FindObjectsOfType(weapons, true);
    for (const PlayerWeapon* w : weapons)
        if (w->gunName == gunName) return w->DrawnRange();
    Problem(fmt::format("the player's weapon rig has no {}, mission {}'s recommended gun", gunName,
                        mission_));
    return 0.0f;
}

// The mission's own file was refused by the loader, which kept a stand-in in
// its place: its line, named by the file as every other line here.
bool ReportBrokenSet(const engine::Scene& scene, int mission, std::vector<std::string>& problems) {
    // The caller skips the mission's checks when this returns true, as they would judge what the
    // loader put in place and not the mission's own content.
    for (const engine::SlotFault& f : scene.slotFaults) {
        // Slots count from 0 and missions from 1, so mission 7 is slot 6.
        if (f.slot != mission - 1) continue;
        std::string line = f.line;
        // rfind from position 0 matches only at the start of the line. The 2 covers the colon and
        // the blank, so "a.json: no name" becomes "no name" and the line does not name two files.
        if (line.rfind(f.file + ": ", 0) == 0) line.erase(0, f.file.size() + 2);
        problems.push_back(
            fmt::format("{}: {} (mission {} cannot start)", MissionFile(mission), line, mission));
        return true;
    }
    return false;
}

// Every scene of the build list, built dormant and dropped; the gun shop's
// catalogue reckoned on the way.
void CheckScenes(engine::World& world, ValidationReport& report, bool& missionSceneLoads) {
    const auto& list = world.scenes().buildList();
    for (size_t i = 0; i < list.size(); ++i) {
        // A local scene that is filled by LoadFile and emptied by DiscardDormant within one turn
        // of the loop, so no two scenes of the list are held here at once.
        engine::Scene scene;
        scene.buildIndex = static_cast<int>(i);
        engine::SceneLoader loader(world, *world.registry());
        std::string error;
        // A refused scene adds the loader's line and the loop goes on to the next. Only a refused
        // mission scene lowers the flag, which makes the caller leave out the missions.
        if (!loader.LoadFile(list[i], scene, error)) {
            report.problems.push_back(error);
            if (static_cast<int>(i) == SceneIndex::Mission) missionSceneLoads = false;
            continue;
        }
        ++report.scenes;
        if (static_cast<int>(i) == SceneIndex::GunShop) {
            // Points into the dormant scene, so it may be used only until DiscardDormant below.
            // The first Garage found among the roots is taken.
            const Garage* garage = nullptr;
            for (engine::Transform* root : scene.roots) {
                if (!garage) garage = root->gameObject().GetComponentInChildren<Garage>(true);
            }
            if (!garage || garage->details.empty()) {
                report.problems.push_back(
                    fmt::format("{}: the gun shop has no catalogue, so no recommendation can be "
                                "bought",
                                FileName(list[i])));
            } else {
                // Says that the catalogue was there to be reckoned, not that the reckoning came
                // out well: shortfalls may still follow.
                report.catalogue = true;
                for (const RecommendationShortfall& s :
                     ShortfallsWinningInOrder(garage->details, garage->diamondPrice)) {
                    // The name is looked up only for a number inside the catalogue; any other is
                    // written as a number, so the lookup never reads out of range.
                    const std::string gun =
                        s.gun >= 0 && s.gun < static_cast<int>(garage->details.size())
                            ? garage->details[static_cast<size_t>(s.gun)].name
                            : fmt::format("gun {}", s.gun);
                    // A negative cost marks a gun the catalogue does not hold; anything else is a
                    // lack of money. For mission 5 the second text speaks of missions 1 to 4, the
                    // ones won before the gun is needed.
                    report.problems.push_back(
                        s.cost < 0
                            ? fmt::format("{}: Garage: mission {} recommends gun {}, which the "
                                          "catalogue of {} guns does not hold",
                                          FileName(list[i]), s.mission, s.gun,
                                          garage->details.size())
                            : fmt::format("{}: Garage: mission {}'s recommendation ({} and its "
                                          "levels) cannot be paid for by a player who won "
                                          "missions 1 to {}: {} cash spent in all against {} "
                                          "earned",
                                          FileName(list[i]), s.mission, gun, s.mission - 1, s.spent,
                                          s.earned));
                }
            }
        }
        loader.DiscardDormant(scene);
    }
}

}  // namespace

// Problems come back in the report and not as a failure of the call, so a caller judges the
// outcome by whether the list is empty.
ValidationReport ValidateContent(const std::string& contentDir, const std::string& navCacheDir,
                                 int firstMission, int lastMission) {
    ValidationReport report;
    // The files play reads beside the scenes: sounds, ad settings.
    report.problems = CheckSettingsFiles(contentDir);
    // Declared before the session so that it is destroyed after it: the store the session takes
    // over was built with this log.
    engine::Log storeLog;
    // The memory backend keeps the run apart from the player's progress file: level changes made
    // here are not saved there, and saved progress does not sway the result.
    auto store = std::make_unique<engine::ProgressStore>(
        std::make_unique<engine::MemoryStoreBackend>(), storeLog);
    GameSession::Options so;
    so.contentDir = contentDir;
    so.navCacheDir = navCacheDir;
    GameSession session(so, std::move(store));
    engine::World& world = session.world();

    bool missionSceneLoads = true;
    CheckScenes(world, report, missionSceneLoads);
    if (!missionSceneLoads) return report;

    GameConstantsLocal& G = GameConstantsLocal::Of(world);
    // The range is cut to 1 up to maxLevels: asked for 0 to 80 with maxLevels at 50, it looks at 1
    // to 50. A first mission above the last gives no turns at all.
    for (int m = std::max(firstMission, 1); m <= std::min(lastMission, G.maxLevels); ++m) {
        // The load below is the same call for every mission, so the number must be set before it
        // for the right mission to be built.
        G.LevelNo = m;
        // Every mission uses this same scene, so a refusal ends the loop instead of being repeated
        // for each mission left.
        if (!world.scenes().LoadSceneNow(SceneIndex::Mission)) {
            report.problems.push_back(world.scenes().lastContentError());
            break;
        }
        // Counted before the mission's own file is judged, so a mission whose file was refused is
        // still among those looked at.
        ++report.missions;
        if (ReportBrokenSet(world.scenes().activeScene(), m, report.problems)) continue;
        MissionCheck(world, m, report.problems).Run();
    }
    return report;
}

}  // namespace longshot
