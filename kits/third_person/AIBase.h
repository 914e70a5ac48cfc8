#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace kit {

// Base of the character's self-driving behaviours: broadcasts messages by
// name to every component of its object that is a MessageReceiver.
class AIBase : public engine::Behaviour {
public:
    void Message(std::string_view name);
    void Message(std::string_view name, const glm::vec3& value);
};

}  // namespace kit
