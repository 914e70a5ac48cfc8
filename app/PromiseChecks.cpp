/*
 * Compares what a mission says it promises with what its loaded scene holds, and appends a line of
 * text for each mismatch to the caller's list. CheckPromises builds a short-lived Checker over the
 * PromiseScene; Run reads the promises from the set object, and Check hands each one to its own
 * test. Some tests search below the set, while others walk the active scene through EachSeen,
 * which leaves out the other missions' branches. `set` and `points` must be non-null before a
 * Checker runs; `start`, `covers` and `gamePlay` may be null.
 */
#include "app/PromiseChecks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/HeliControler.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/mission/EnableAllyHealthBar.h"
#include "game/mission/GamePlay.h"
#include "game/mission/MissionPromises.h"
#include "game/player/CharacterHealth.h"
#include "game/player/CivilianMovement.h"
#include "game/player/DoorLock.h"
#include "game/player/SniperPronePosition.h"
#include "kits/first_person/BodyPartDamage.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/third_person/BodyPart.h"
#include "kits/third_person/CharacterMotor.h"

namespace longshot {

namespace {

using Promise = MissionPromises::Promise;

// How close to a firing point a bank or a parking area stands (metres,
// along the ground): the player fights in it, not at it from down the street.
constexpr float kAtAPoint = 40.0f;
// Parked cars that make a parking area.
constexpr int kParkedCars = 3;
// How far beside the walked route a hurdle may stand (metres).
constexpr float kBesideTheRoute = 6.0f;
// A top position: a firing point this far above the street (metres).
constexpr float kTopHeight = 3.0f;
// The top of a cover a prone player can still shoot over (metres).
constexpr float kProneCoverTop = 0.5f;

// Height is dropped, so a firing point on a roof is as near as the street below it: (0, 10, 0) and
// (3, 0, 4) are 5 m apart.
float Along(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Distance along the ground from `p` to the segment a-b.
float ToSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
    const glm::vec2 d = v - u;
    const float len2 = glm::dot(d, d);
    // `t` is the nearest spot on the segment, 0 at `a` and 1 at `b`. With a = (0, 0), b = (10, 0)
    // and q = (13, 4), 130 / 100 is clamped to 1 and the distance is 5, to the end `b`, not 4 to
    // the endless line. When both ends coincide on the ground, `t` stays 0 and nothing is divided
    // by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - u, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (u + t * d));
}

// Keeps references to the scene description and the problem list, so both must outlive it.
class Checker {
public:
    Checker(const PromiseScene& s, std::vector<std::string>& problems)
        : s_(s), problems_(problems) {}

    void Run() {
        const auto* promises = s_.set->gameObject().GetComponent<MissionPromises>();
        if (!promises) {
            Problem(s_.set->gameObject(),
                    "names no promises: its MissionPromises lists what the statement promises "
                    "(an empty list when it promises nothing the scene must hold)");
            return;
        }
        // Prone is compared both ways: here a prone mission whose file does not say so, in Prone()
        // a promise the game does not carry out.
        const bool prone = SniperPronePosition::IsProneMission(s_.mission);
        if (prone && !promises->Has(Promise::Prone))
            Problem(s_.set->gameObject(),
                    "the player lies prone in this mission, but its promises do not name "
                    "\"prone\"");
        for (const Promise p : promises->promises) Check(*promises, p);
    }

private:
    void Problem(const engine::GameObject& go, const std::string& line) {
        problems_.push_back(fmt::format("{}: {}: {}", s_.file, go.Path(), line));
    }
    // For a fault of the promise as a whole. It is told against the set, where the promises are
    // listed; a fault of one ally or cover goes to Problem with that object.
    void Broken(Promise p, const std::string& why) {
        Problem(s_.set->gameObject(),
                fmt::format("promises \"{}\", but {}", MissionPromises::Name(p), why));
    }

    // There is no default case: a new kind of promise without a case here would drop out of the
    // switch and report nothing.
    void Check(const MissionPromises& promises, Promise p) {
        switch (p) {
            case Promise::Allies:
                return Allies(promises.allies);
            case Promise::Civilians:
                if (Healths([](const CharacterHealth& h) { return h.IsCivilian; }).empty())
                    Broken(p, "the set holds no civilian");
                return;
            case Promise::Jail:
                return Jail();
            case Promise::Helicopters:
                if (!HasInSet<HeliControler>()) Broken(p, "the set holds no helicopter");
                return;
            case Promise::Bank:
                return Bank();
            case Promise::ParkingArea:
                return Parking();
            case Promise::Prone:
                return Prone();
            case Promise::Hurdles:
                return Hurdles();
            case Promise::TopPosition:
                return TopPosition();
        }
    }

    // `keep` picks by the flags on each CharacterHealth found under the set. The pointers returned
    // still belong to the scene.
    template <class F>
    std::vector<const CharacterHealth*> Healths(F keep) const {
        std::vector<CharacterHealth*> all;
        s_.set->gameObject().GetComponentsInChildren(all, true);
        std::vector<const CharacterHealth*> kept;
        for (const CharacterHealth* h : all)
            if (keep(*h)) kept.push_back(h);
        return kept;
    }

    template <class T>
    bool HasInSet() const {
        return s_.set->gameObject().GetComponentInChildren<T>(true) != nullptr;
    }

    // The count must match exactly, so an ally too many is reported like one too few.
    void Allies(int promised) {
        const auto allies = Healths([](const CharacterHealth& h) { return h.IsAlly; });
        if (static_cast<int>(allies.size()) != promised)
            Broken(Promise::Allies,
                   fmt::format("the set holds {} {} where {} {} promised", allies.size(),
                               allies.size() == 1 ? "ally" : "allies", promised,
                               promised == 1 ? "is" : "are"));
        // Runs even when the count is wrong, so each ally can add up to two lines of his own.
        for (const CharacterHealth* ally : allies) {
            const engine::GameObject& go = ally->gameObject();
            const auto* bar = go.GetComponent<MissionHealthBar>();
            // A MissionHealthBar counts only with at least one of its images set;
            // EnableAllyHealthBar counts by being there.
            const bool hasBar = (bar && (bar->enemyHealthImage || bar->playerHealthImage)) ||
                                go.GetComponent<EnableAllyHealthBar>();
            if (!hasBar) Problem(go, "an ally the player must cover has no health bar");
            const bool hittable = go.GetComponentInChildren<kit::CharacterDamage>(true) ||
                                  go.GetComponentInChildren<kit::BodyPartDamage>(true) ||
                                  go.GetComponentInChildren<kit::BodyPart>(true);
            // Motor, damage flag and a body that can be hit are all needed. The line is the same
            // whichever is lacking, so look at all three when it appears.
            if (!go.GetComponent<kit::CharacterMotor>() || !ally->IsTakingDamage || !hittable)
                Problem(go,
                        "an ally the player must cover cannot fall: he needs a motor, damage "
                        "taken and a body the enemies' shots wound");
        }
    }

    // One door with one civilian keeps the promise. Null entries are passed over, so a list of
    // empty slots holds nobody.
    void Jail() {
        std::vector<DoorLock*> locks;
        s_.set->gameObject().GetComponentsInChildren(locks, true);
        for (const DoorLock* lock : locks)
            for (const auto& c : lock->civilians)
                if (c) return;
        Broken(Promise::Jail,
               locks.empty() ? "the set holds no prison door" : "its prison door holds nobody");
    }

    // Every object this mission shows: the scene's own, and of the
    // containers only this mission's children.
    void EachSeen(const std::function<void(const engine::GameObject&)>& visit) const {
        const engine::Transform* mine[] = {s_.start, s_.points, s_.covers, s_.set};
        std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
            visit(t.gameObject());
            // A container is the direct parent of one of this mission's four nodes. If it holds
            // the sets A, B and C and `s_.set` is B, the container itself is visited, B is walked,
            // and A and C are skipped. Anything else placed directly under a container is skipped
            // too, so shared scenery has to stand elsewhere to be seen.
            const bool container = std::any_of(std::begin(mine), std::end(mine),
                                               [&](auto* m) { return m && m->parent() == &t; });
            for (const engine::Transform* c : t.children()) {
                if (container && std::find(std::begin(mine), std::end(mine), c) == std::end(mine))
                    continue;
                walk(*c);
            }
        };
        for (const engine::Transform* root : s_.world.scenes().activeScene().roots) walk(*root);
    }

    // Stays at the largest float when there are no points to measure from.
    float NearestPoint(const glm::vec3& at) const {
        float best = std::numeric_limits<float>::max();
        for (const engine::Transform* p : s_.points->children())
            best = std::min(best, Along(at, p->position()));
        return best;
    }

    void Bank() {
        float nearest = std::numeric_limits<float>::max();
        // Banks are known by their exact name. With several, the closest pair of bank and firing
        // point decides.
        EachSeen([&](const engine::GameObject& go) {
            if (go.name == "Bank")
                nearest = std::min(nearest, NearestPoint(go.transform().position()));
        });
        // The exact comparison works because the start value is only replaced, never calculated
        // with.
        if (nearest == std::numeric_limits<float>::max())
            Broken(Promise::Bank, "the mission shows no bank building");
        else if (nearest > kAtAPoint)
            Broken(Promise::Bank,
                   fmt::format("the nearest bank building stands {:.0f} m from the nearest firing "
                               "point (at most {:.0f})",
                               nearest, kAtAPoint));
    }

    // Cars are counted for each point on its own, not summed over the route: two at one point and
    // two at another give a best of 2, and the promise is broken. A car within reach of both
    // points counts for both.
    void Parking() {
        int best = 0;
        for (const engine::Transform* p : s_.points->children()) {
            int cars = 0;
            EachSeen([&](const engine::GameObject& go) {
                const auto* r = go.GetComponent<engine::Renderer>();
                if (r && r->model == "vehicle" &&
                    Along(go.transform().position(), p->position()) <= kAtAPoint)
                    ++cars;
            });
            best = std::max(best, cars);
        }
        if (best < kParkedCars)
            Broken(Promise::ParkingArea,
                   fmt::format("no firing point has {} parked cars within {:.0f} m (at most {})",
                               kParkedCars, kAtAPoint, best));
    }

    void Prone() {
        if (!SniperPronePosition::IsProneMission(s_.mission))
            Broken(Promise::Prone, "the game does not lay the player prone in this mission");
        // Without cover sets there is nothing that could stand too high.
        if (!s_.covers) return;
        std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
            const engine::GameObject& go = t.gameObject();
            if (go.name == "PlayerCover") {
                std::vector<engine::BoxCollider*> boxes;
                go.GetComponentsInChildren(boxes, true);
                // Starts at street height, so a cover without box colliders passes.
                float top = 0.0f;
                for (const engine::BoxCollider* b : boxes) {
                    // Covers stand upright: only turned about the vertical.
                    const engine::Transform& bt = b->transform();
                    // The middle of the box's top face is taken to world space, so the object's
                    // position and scale count. A centre at y 0.5 with a height of 1, unscaled at
                    // street level, gives a top of 1.0 and is reported.
                    top = std::max(top,
                                   bt.TransformPoint(b->center + glm::vec3(0, b->size.y / 2, 0)).y);
                }
                if (top > kProneCoverTop)
                    Problem(go, fmt::format("a standing cover {:.1f} m high in a prone mission: "
                                            "lying behind it the player sees nothing (at most "
                                            "{:.1f} m)",
                                            top, kProneCoverTop));
            }
            // Goes on below a cover as well, so one nested in another is measured by itself.
            for (const engine::Transform* c : t.children()) walk(*c);
        };
        walk(*s_.covers);
    }

    void Hurdles() {
        // Compared by address below: a hurdle must share this very material, and a copy with the
        // same look does not count. When it is null no object matches, and the promise is reported
        // as broken.
        const engine::Material* hurdle = s_.gamePlay ? s_.gamePlay->hurdleMaterial.get() : nullptr;
        std::vector<glm::vec3> route;
        // The route is the start, if there is one, and then the points in child order. Fewer than
        // two places make no segment, so no hurdle can be found.
        if (s_.start) route.push_back(s_.start->position());
        for (const engine::Transform* p : s_.points->children()) route.push_back(p->position());
        int found = 0;
        EachSeen([&](const engine::GameObject& go) {
            const auto* r = go.GetComponent<engine::Renderer>();
            if (!hurdle || !r || r->sharedMaterial.get() != hurdle) return;
            for (size_t i = 1; i < route.size(); ++i)
                if (ToSegment(go.transform().position(), route[i - 1], route[i]) <=
                    kBesideTheRoute) {
                    // Returning ends the visit for this object, so a hurdle near two segments is
                    // counted once.
                    ++found;
                    return;
                }
        });
        if (found == 0)
            Broken(Promise::Hurdles,
                   fmt::format("no hurdle (drawn with the hurdle material) stands within {:.0f} m "
                               "of the route",
                               kBesideTheRoute));
    }

    // Heights are compared as they stand, which takes the street to lie at y = 0. One point at 3 m
    // or above is enough.
    void TopPosition() {
        for (const engine::Transform* p : s_.points->children())
            if (p->position().y >= kTopHeight) return;
        Broken(Promise::TopPosition,
               fmt::format("no firing point stands {:.0f} m or more above the street", kTopHeight));
    }

    const PromiseScene& s_;
    std::vector<std::string>& problems_;
};

}  // namespace

// A scene without a set or points is passed over without a line, since the tests use both
// unchecked. Problems are added to what the list already holds, so one list can serve many
// missions.
void CheckPromises(const PromiseScene& scene, std::vector<std::string>& problems) {
    if (!scene.set || !scene.points) return;
    Checker(scene, problems).Run();
}

}  // namespace longshot
