/*
 * Keeps one entry per health component, so registering twice, as a resurrection may do, changes
 * nothing.
 */
#include "kits/third_person/Characters.h"

#include <algorithm>

#include "kits/third_person/Actor.h"
#include "kits/third_person/HealthBase.h"

namespace kit {

void Characters::Register(HealthBase& health) {
    for (const Entry& e : entries_)
        if (e.Health == &health) return;
    Entry entry;
    entry.Object.Reset(&health.gameObject());
    entry.Health.Reset(&health);
    // Looked up once; an actor added later leaves this empty, and readers must ask the object
    // again.
    entry.Actor.Reset(health.GetComponent<kit::Actor>());
    entries_.push_back(entry);
}

void Characters::Unregister(HealthBase& health) {
    // Entries whose health is gone (destroyed without unregistering) go too.
    std::erase_if(entries_, [&](const Entry& e) { return !e.Health || e.Health == &health; });
}

}  // namespace kit
