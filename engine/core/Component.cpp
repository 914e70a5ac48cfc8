/*
 * Reaches the transform through the owner, so needs an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}

}  // namespace engine
