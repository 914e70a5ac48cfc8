/*
 * Runs the explosion as a coroutine: an optional delay, the burst, the blast, then for helicopters
 * a second wait before the wreck replaces the body. The helicopter steps check each reference
 * before use, so a body lacking some of them still reaches AfterDetonation.
 */
#include "game/enemies/MissionExplosiveObject.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/enemies/HeliControler.h"

engine::Routine MissionExplosiveObject::Detonation() {
    if (damageDelay > 0.0f) co_await engine::Wait(damageDelay);
    Burst();
    engine::Ref<HeliControler> heli;
    if (isHelicopter) {
        // The body stays in sight through the blast, then falls apart.
        if (engine::Renderer* r = mesh.get()) r->SetEnabled(true);
        heli = gameObject().GetComponentInParent<HeliControler>();
        if (heli) {
            // HeliControler::Flies reads this flag, so flight, rotors and fire stop before the
            // blast is dealt.
            heli->isDestroyed = true;
            if (auto* sound = heli->GetComponent<engine::AudioSource>()) sound->SetEnabled(false);
        }
        if (world().trace)
            world().Emit(fmt::format("helicopter: {} crashed",
                                     heli ? heli->gameObject().Path() : gameObject().Path()));
    }
    Blast();
    if (isHelicopter) {
        co_await engine::Wait(kWreckDelay);
        if (heliParticals) heliParticals->SetActive(true);
        if (engine::Renderer* r = mesh.get()) r->SetEnabled(false);
        // The childCount bound lets a body with fewer than two children through.
        for (int i = 0; i < 2 && i < transform().childCount(); ++i)
            transform().GetChild(i)->gameObject().SetActive(false);
        if (engine::GameObject* wreck = destroyedHelicopter.get()) {
            wreck->SetActive(true);
            // Detached before AfterDetonation, so the wreck no longer depends on this body's
            // hierarchy.
            wreck->transform().SetParent(nullptr);
        }
    }
    AfterDetonation();
}
