/*
 * Builds, as one JSON string, the scene that a test hands to TestWorld::LoadScene. Small helpers
 * return fragments for bursts, sound lists and mark templates, and EffectsScene joins them with
 * the generated weapons and effect fields in one final format call. The fragments are tied
 * together by name: paths such as "Bursts/Dirt" or "Camera/Rig/W3" have to match the objects
 * created elsewhere in the string, so a rename must be made on both sides. No state is kept
 * between calls.
 */
#pragma once

// A small first-person range for the effects' tests: the main camera with
// the camera control, the player (walker) behind it, the weapon rig with
// fourteen weapons as the mission's rig has them (slot 2 a shotgun, slot 3 a
// semi-automatic rifle, slot 9 silenced) and the weapon effects, a burst
// object per surface whose child bursts `rate` particles, named sound
// lists, a pool whose copies are named after their surface, and the
// tracer and bubble systems.

#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/player/WeaponEffects.h"
#include "kits/first_person/WeaponList.h"
#include "support/TestWorld.h"

namespace fxtest {

// Each surface is given a different rate, from 2 for flesh to 8 for stone, so the number of
// particles tells which burst was played. Nothing plays on awake, so particles appear only on
// request. Doubled braces come out of fmt as single ones.
inline std::string Burst(const std::string& name, int rate) {
    return fmt::format(R"({{"name": "{}", "active": false, "children": [{{"name": "Spray",
        "components": [{{"type": "ParticleSystem", "fields": {{"playOnAwake": false, "loop": false,
        "emissionRate": {}, "startSpeed": 4, "startLifetime": 3, "maxParticles": 200}}}}]}}]}})",
                       name, rate);
}

// Sounds("metal") gives [{"name": "metal-a"}, {"name": "metal-b"}], so a sound's name tells which
// list it was taken from.
inline std::string Sounds(const std::string& list) {
    return fmt::format(R"([{{"name": "{0}-a"}}, {{"name": "{0}-b"}}])", list);
}

// Returns a keyed entry for the "templates" object, not an object that can stand alone. The name
// serves as both key and object name, and the pool's "prefab" values must match the key.
inline std::string Mark(const std::string& name) {
    return fmt::format(
        R"("{0}": {{"name": "{0}", "children": [{{"name": "Decal", "scale": [0.2, 0.2, 0.2],
        "components": [{{"type": "DecalFade", "fields": {{"parentObjTransform": "./"}}}}]}}]}})",
        name);
}

// `effectsFields` may add to or replace the effects' fields.
inline std::string EffectsScene(const std::string& effectsExtra = "") {
    // Both grow in the same loop: weapons holds the child objects and slots the paths to them, so
    // place n in the weapon list is the object Wn.
    std::string weapons, slots;
    for (int slot = 0; slot < 14; ++slot) {
        std::string extra;
        // Each extra starts with a comma because it follows the last fixed field of the weapon;
        // the other slots add nothing.
        if (slot == 2) extra = R"(, "projectileCount": 6, "shotSpread": 0.01)";
        if (slot == 3) extra = R"(, "semiAuto": true)";
        if (slot == 9) extra = R"(, "silentShots": true)";
        // The separator comes before every entry but the first, since JSON allows no comma after
        // the last one.
        weapons += fmt::format(R"({}{{"name": "W{}", "components": [{{"type": "Weapon", "fields": {{
            "weaponName": "W{}", "haveWeapon": true, "range": 100, "fireRate": 0.1,
            "aimTransform": "Camera"{}}}}}]}})",
                               slot ? "," : "", slot, slot, extra);
        slots += fmt::format(R"({}"Camera/Rig/W{}")", slot ? "," : "", slot);
    }
    // The mark IDs are places in the Pool's "objects" list further down: 0 is DirtMark, 4
    // StoneMark, 5 DirtMeleeMark. Reordering that list means changing the numbers here.
    std::string fields = R"("dirtImpact": "Bursts/Dirt", "metalImpact": "Bursts/Metal",
        "woodImpact": "Bursts/Wood", "waterImpact": "Bursts/Water", "glassImpact": "Bursts/Glass",
        "fleshImpact": "Bursts/Flesh", "stoneImpact": "Bursts/Stone", "explosion": "Explosion",
        "npcTracerParticles": "Tracers/Npc", "playerTracerParticles": "Tracers/Player",
        "bubbleParticles": "Tracers/Bubbles", "objectPool": "Pool",
        "dirtMarksID": [0], "metalMarksID": [1], "woodMarksID": [2], "glassMarksID": [3],
        "stoneMarksID": [4], "dirtMarksMeleeID": [5], "metalMarksMeleeID": [6],
        "woodMarksMeleeID": [7])";
    for (const char* list : {"default", "metal", "wood", "water", "glass", "flesh", "stone"})
        fields += fmt::format(R"(, "{}ImpactSounds": {})", list, Sounds(list));
    // Melee sounds carry the suffix in their names, as in "metalMelee-a", which keeps them apart
    // from the bullet sounds of the same surface.
    for (const char* list : {"default", "metal", "wood", "flesh", "stone"})
        fields += fmt::format(R"(, "{}ImpactSoundsMelee": {})", list,
                              Sounds(std::string(list) + "Melee"));
    // Text passed in must begin with a comma, as it is joined straight onto the fields before it.
    fields += effectsExtra;
    // Braces are single here because this text goes in as an argument, and fmt treats doubled
    // braces specially only in the format string.
    const std::string tracer = R"("components": [{"type": "ParticleSystem", "fields": {
        "playOnAwake": false, "emissionRate": 1, "startSpeed": 300, "startLifetime": 0.2}}])";
    // Placeholders are filled by position: eight marks, then slots, fields, weapons, seven bursts
    // and two tracers. A new placeholder needs its argument at the same place in that order.
    return fmt::format(R"({{"templates": {{{}, {}, {}, {}, {}, {}, {}, {}}},
      "objects": [
        {{"name": "Player", "layer": 11, "position": [0, 0, -1], "components": [
            {{"type": "Walker"}}, {{"type": "FirstPersonPlayer", "fields": {{"weaponObj": "Camera/Rig"}}}}]}},
        {{"name": "Camera", "tag": "MainCamera", "position": [0, 1.5, 0], "components": [
            {{"type": "Camera"}}, {{"type": "CameraControl", "fields": {{"playerObj": "Player"}}}}],
         "children": [{{"name": "Rig", "components": [
            {{"type": "WeaponList", "fields": {{"weapons": [{}], "firstWeapon": 7, "playerObj": "Player"}}}},
            {{"type": "WeaponEffects", "fields": {{{}}}}}],
           "children": [{}]}}]}},
        {{"name": "Bursts", "children": [{}, {}, {}, {}, {}, {}, {}]}},
        {{"name": "Explosion", "children": [
            {{"name": "Fire", "components": [{{"type": "ParticleSystem", "fields": {{"playOnAwake": false, "emissionRate": 6}}}}]}},
            {{"name": "Smoke", "components": [{{"type": "ParticleSystem", "fields": {{"playOnAwake": false, "emissionRate": 2.6}}}}]}},
            {{"name": "Light"}}]}},
        {{"name": "Tracers", "children": [
            {{"name": "Npc", {}}}, {{"name": "Player", {}}},
            {{"name": "Bubbles", "components": [{{"type": "ParticleSystem", "fields": {{
                "playOnAwake": false, "emissionRate": 4, "startSpeed": 1}}}}]}}]}},
        {{"name": "Pool", "components": [{{"type": "ObjectPool", "fields": {{"objects": [
            {{"prefab": "DirtMark", "size": 2}}, {{"prefab": "MetalMark", "size": 2}},
            {{"prefab": "WoodMark", "size": 2}}, {{"prefab": "GlassMark", "size": 2}},
            {{"prefab": "StoneMark", "size": 2}}, {{"prefab": "DirtMeleeMark", "size": 2}},
            {{"prefab": "MetalMeleeMark", "size": 2}}, {{"prefab": "WoodMeleeMark", "size": 2}}]}}}}]}}]}})",
                       Mark("DirtMark"), Mark("MetalMark"), Mark("WoodMark"), Mark("GlassMark"),
                       Mark("StoneMark"), Mark("DirtMeleeMark"), Mark("MetalMeleeMark"),
                       Mark("WoodMeleeMark"), slots, fields, weapons, Burst("Dirt", 3),
                       Burst("Metal", 4), Burst("Wood", 5), Burst("Water", 6), Burst("Glass", 7),
                       Burst("Flesh", 2), Burst("Stone", 8), tracer, tracer);
}

}  // namespace fxtest
