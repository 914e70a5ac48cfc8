/*
 * Compares the pairs Bullet holds in contact after a step with those of the step before and queues
 * events for the differences. CollectTouchingPairs builds currentPairs_ sorted by key,
 * ReportPairChanges merges it with previousPairs_ and swaps the two, and the events wait until
 * Drain hands them over. Both lists name colliders by slot index, so the pairs of a departing
 * collider must be ended through EndPairsOf before its slot is released.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

#include "engine/physics/BulletConversions.h"
#include "engine/physics/ColliderTable.h"

namespace engine {
namespace {

// Gives a pair one key whatever order Bullet lists its bodies in: (7, 3) and (3, 7) both become
// 0x0000000300000007. The widening cast must come before the shift, as shifting a 32-bit value by
// 32 is undefined.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}
std::uint32_t Lower(std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32);
}
std::uint32_t Higher(std::uint64_t key) {
    return static_cast<std::uint32_t>(key);
}

}  // namespace

void ContactTracker::AfterStep() {
    CollectTouchingPairs();
    ReportPairChanges();
}

void ContactTracker::Drain(std::vector<ContactEvent>& out) {
    out.insert(out.end(), events_.begin(), events_.end());
    events_.clear();
}

// Looks both slots up at once, so they must still be occupied here. The event carries its own
// copies of the ids and user ids and does not depend on the slots afterwards.
void ContactTracker::QueueEvent(ContactKind kind, const LivePair& pair) {
    const std::uint32_t a = Lower(pair.key), b = Higher(pair.key);
    ContactEvent e;
    e.kind = kind;
    e.a = colliders_.IdOf(a);
    e.b = colliders_.IdOf(b);
    e.userA = colliders_.At(a).settings.userId;
    e.userB = colliders_.At(b).settings.userId;
    if (kind == ContactKind::CollisionEnter) {
        e.point = pair.point;
        e.normal = pair.normal;
    }
    events_.push_back(e);
}

// Only trigger pairs report their end; ContactKind has no exit for collisions, so those pairs just
// drop out of the list.
void ContactTracker::PairEnded(const LivePair& pair) {
    if (!pair.trigger) return;
    QueueEvent(ContactKind::TriggerExit, pair);
}

void ContactTracker::PairBegan(const LivePair& pair) {
    QueueEvent(pair.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, pair);
}

void ContactTracker::EndPairsOf(std::uint32_t index) {
    auto involves = [index](const LivePair& p) {
        return Lower(p.key) == index || Higher(p.key) == index;
    };
    for (const auto& pair : previousPairs_)
        if (involves(pair)) PairEnded(pair);
    // remove_if keeps the order of the remaining pairs, so previousPairs_ stays sorted for WasLive
    // and the merge.
    previousPairs_.erase(std::remove_if(previousPairs_.begin(), previousPairs_.end(), involves),
                         previousPairs_.end());
}

// Binary search that relies on previousPairs_ being sorted. A pair whose trigger flag has changed
// counts as new, so it must reach zero distance again to be collected.
bool ContactTracker::WasLive(std::uint64_t key, bool trigger) const {
    auto it = std::lower_bound(previousPairs_.begin(), previousPairs_.end(), key,
                               [](const LivePair& p, std::uint64_t k) { return p.key < k; });
    return it != previousPairs_.end() && it->key == key && it->trigger == trigger;
}

void ContactTracker::CollectTouchingPairs() {
    currentPairs_.clear();
    const btCollisionDispatcher& dispatcher = colliders_.Dispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        // Manifolds of pairs that stopped being simulated keep stale points.
        const PairRule rule = colliders_.Rule(o0, o1);
        if (rule == PairRule::Reject) continue;
        // Distance is negative when the shapes overlap, so the smallest one is the deepest: 0.01,
        // -0.02, -0.005 selects index 1.
        int deepest = 0;
        for (int p = 1; p < points; ++p)
            if (manifold->getContactPoint(p).getDistance() <
                manifold->getContactPoint(deepest).getDistance())
                deepest = p;
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const auto i0 = static_cast<std::uint32_t>(o0->getUserIndex());
        const auto i1 = static_cast<std::uint32_t>(o1->getUserIndex());
        LivePair pair;
        pair.key = PairKey(i0, i1);
        pair.trigger = rule == PairRule::Trigger;
        // A pair starts touching at zero distance and stays touching while
        // Bullet keeps contact points (a few cm), so resting contacts do
        // not flicker.
        if (point.getDistance() > 0 && !WasLive(pair.key, pair.trigger)) continue;
        pair.point = ToGlm(point.getPositionWorldOnB());
        // Bullet's normal points from body1 towards body0.
        const glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
        // Flips the normal when body1 has the lower slot, so that it points towards the lower
        // index in either case.
        pair.normal = i0 < i1 ? normal : -normal;
        currentPairs_.push_back(pair);
    }
    std::sort(currentPairs_.begin(), currentPairs_.end(),
              [](const LivePair& a, const LivePair& b) { return a.key < b.key; });
    // Keeps one entry per key. With previous {5} and current {5, 5}, the merge would match the
    // first 5 and report the second as a new contact.
    currentPairs_.erase(
        std::unique(currentPairs_.begin(), currentPairs_.end(),
                    [](const LivePair& a, const LivePair& b) { return a.key == b.key; }),
        currentPairs_.end());
}

// Walks both sorted lists in one pass. With previous keys {3, 7} and current {7, 9}, 3 ends, 7
// continues without an event and 9 begins.
void ContactTracker::ReportPairChanges() {
    std::size_t i = 0, j = 0;
    while (i < previousPairs_.size() || j < currentPairs_.size()) {
        if (j == currentPairs_.size() ||
            (i < previousPairs_.size() && previousPairs_[i].key < currentPairs_[j].key)) {
            PairEnded(previousPairs_[i++]);
        } else if (i == previousPairs_.size() || currentPairs_[j].key < previousPairs_[i].key) {
            PairBegan(currentPairs_[j++]);
        } else {
            // The pair still touches but changed kind, so the old contact ends before the new one
            // begins: a trigger turned solid gives TriggerExit, then CollisionEnter.
            if (previousPairs_[i].trigger != currentPairs_[j].trigger) {
                PairEnded(previousPairs_[i]);
                PairBegan(currentPairs_[j]);
            }
            ++i;
            ++j;
        }
    }
    previousPairs_.swap(currentPairs_);
}

}  // namespace engine
