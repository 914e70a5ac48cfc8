#include "kits/third_person/Hit.h"

#include "kits/third_person/BodyPart.h"
#include "kits/third_person/HealthBase.h"

namespace kit {

namespace {

// A body part on the same object as its health already forwards the hit
// (with the head flag and its scale); the health must not take it twice.
bool ForwardedByBodyPart(const engine::GameObject& target, const HitReceiver* receiver) {
    const auto* health = dynamic_cast<const HealthBase*>(receiver);
    if (!health) return false;
    for (const auto& c : target.components()) {
        const auto* part = dynamic_cast<const BodyPart*>(c.get());
        if (part && part->Target == health) return true;
    }
    return false;
}

}  // namespace

void SendHit(engine::GameObject& target, const Hit& hit) {
    // By index: a receiver may add components to the object.
    const auto& components = target.components();
    for (size_t i = 0; i < components.size(); ++i) {
        auto* receiver = dynamic_cast<HitReceiver*>(components[i].get());
        if (!receiver || ForwardedByBodyPart(target, receiver)) continue;
        receiver->OnHit(hit);
    }
}

}  // namespace kit
