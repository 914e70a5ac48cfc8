/*
 * Delivers a named message, with or without a vector, to the receivers on the behaviour's own
 * object, in component order and before Message returns.
 */
#include "kits/third_person/AIBase.h"

#include "engine/core/GameObject.h"
#include "kits/third_person/MessageReceiver.h"

namespace kit {

namespace {

void Broadcast(engine::GameObject& object, std::string_view name, const glm::vec3* value) {
    // By index: an answer may add components to the object.
    const auto& components = object.components();
    for (size_t i = 0; i < components.size(); ++i)
        if (auto* receiver = dynamic_cast<MessageReceiver*>(components[i].get()))
            receiver->OnMessage(name, value);
}

}  // namespace

void AIBase::Message(std::string_view name) {
    Broadcast(gameObject(), name, nullptr);
}

void AIBase::Message(std::string_view name, const glm::vec3& value) {
    // Receivers get the address of the caller's value, which may not outlive this call.
    Broadcast(gameObject(), name, &value);
}

}  // namespace kit
