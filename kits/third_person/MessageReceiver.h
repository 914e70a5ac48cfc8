#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace kit {

// Components that answer messages broadcast by name to their object
// ("OnMoving", "OnWalkDirection", ...). Answering is optional.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void OnMessage(std::string_view name, const glm::vec3* value) = 0;
};

}  // namespace kit
