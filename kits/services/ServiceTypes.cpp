/*
 * Registers the kit's components with the type registry under string names, along with the fields
 * and methods reachable by name. Scene files refer to these strings, so renaming a C++ member is
 * harmless to them while changing a string is not.
 */
#include "kits/services/ServiceTypes.h"

#include "engine/content/Registry.h"
#include "kits/services/CameraPathPlayer.h"
#include "kits/services/CutSceneSequencer.h"
#include "kits/services/ObjectPool.h"
#include "kits/services/OutlineEffect.h"

namespace kit {

void RegisterServiceTypes(engine::TypeRegistry& registry) {
    registry.Register<ObjectPool>("ObjectPool").Field("objects", &ObjectPool::objects);
    registry.Register<CutSceneSequencer>("CutSceneSequencer")
        .Field("playOnAwake", &CutSceneSequencer::playOnAwake)
        .Field("markers", &CutSceneSequencer::markers)
        .Method("Play", &CutSceneSequencer::Play)
        .Method("Stop", &CutSceneSequencer::Stop);
    // This Play is registered with its parameter type in the name, unlike the sequencer's plain
    // "Play".
    registry.Register<CameraPathPlayer>("CameraPathPlayer")
        .Field("target", &CameraPathPlayer::target)
        .Field("points", &CameraPathPlayer::points)
        .Method("Play(float)", &CameraPathPlayer::Play)
        .Method("Stop", &CameraPathPlayer::Stop);
    registry.Register<OutlineEffect>("OutlineEffect")
        .Field("outlineColor", &OutlineEffect::outlineColor);
}

}  // namespace kit
