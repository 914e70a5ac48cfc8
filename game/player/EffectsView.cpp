/*
 * Installs one render feed that turns live effects into draw lists. For each view it looks up the
 * scene's WeaponEffects and adds a streak per moving tracer particle, then adds a mark for each
 * DecalFade it finds. The EffectsFeed service holds the once-only flag and the reused list of
 * marks.
 */
#include "game/player/EffectsView.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderView.h"
#include "game/player/WeaponEffects.h"
#include "kits/first_person/DecalFade.h"

namespace {

constexpr float kStreakSeconds = 0.012f;  // a streak is as long as this much flight
constexpr float kStreakMax = 6.0f;        // world units
constexpr float kTracerWidth = 0.035f;    // world units
constexpr engine::Color kPlayerTracer{1.0f, 0.86f, 0.45f, 0.9f};
constexpr engine::Color kEnemyTracer{1.0f, 0.55f, 0.25f, 0.9f};
constexpr engine::Color kMark{0.06f, 0.05f, 0.04f, 0.9f};

struct EffectsFeed {
    bool added = false;
    std::vector<kit::DecalFade*> marks;  // scratch, keeps its storage
};

void Streaks(const engine::ParticleSystem* system, engine::Color color, engine::RenderView& view) {
    if (!system) return;
    for (const engine::Particle& p : system->particles()) {
        const float speed = glm::length(p.velocity);
        // The direction below is velocity divided by speed, so a particle almost at rest is
        // skipped rather than divided by nearly zero.
        if (speed < 1e-4f) continue;
        // At 300 units per second a streak is 300 * 0.012 = 3.6 units long; from 500 upwards the
        // cap of 6 holds. It trails behind the particle, whose position is the leading end.
        const float length = std::min(speed * kStreakSeconds, kStreakMax);
        view.tracers.push_back(
            {p.position - p.velocity / speed * length, p.position, kTracerWidth, color});
    }
}

}  // namespace

void AddWeaponEffectsToView(engine::World& world) {
    EffectsFeed& feed = world.Service<EffectsFeed>();
    // A second feed in the same world would draw every streak and mark twice.
    if (feed.added) return;
    feed.added = true;
    engine::World* w = &world;
    engine::RenderHooks::Of(world).feeds.push_back([w, &feed](engine::RenderView& view) {
        if (const WeaponEffects* fx = w->FindObjectOfType<WeaponEffects>()) {
            // Room for a streak of every particle the two systems may hold.
            size_t most = view.tracers.size();
            // A negative maxParticles would wrap to a huge size_t, hence the clamp to zero before
            // the cast.
            for (const engine::ParticleSystem* ps :
                 {fx->playerTracerParticles.get(), fx->npcTracerParticles.get()})
                most += ps ? static_cast<size_t>(std::max(ps->maxParticles, 0)) : 0;
            view.tracers.reserve(most);
            Streaks(fx->playerTracerParticles.get(), kPlayerTracer, view);
            Streaks(fx->npcTracerParticles.get(), kEnemyTracer, view);
        }
        feed.marks.clear();
        w->FindObjectsOfType(feed.marks);
        for (const kit::DecalFade* mark : feed.marks) {
            const engine::Transform& t = mark->transform();
            const glm::vec3 s = t.lossyScale();
            engine::Color c = kMark;
            c.a *= mark->alpha();
            view.marks.push_back({t.position(), t.up(), std::max(s.x, s.z), c});
        }
    });
}
