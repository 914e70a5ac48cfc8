#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

// An argument a scene gives a bound handler.
struct MethodArg {
    enum class Kind { None, Int, Float, Bool, String };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
};

// A method of a component type that content can bind by name.
struct MethodEntry {
    std::string name;
    MethodArg::Kind parameter = MethodArg::Kind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

// One handler bound by the scene: a method on a component, or the target
// object's SetActive.
struct BoundCall {
    Ref<Component> target;
    Ref<GameObject> targetObject;
    const MethodEntry* method = nullptr;  // null: SetActive(arg.b) on targetObject
    MethodArg arg;
};

// A list of handlers to call, bound in content or added in code.
class Event {
public:
    std::vector<BoundCall> calls;

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;
    size_t handlerCount() const { return calls.size() + listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

// Handlers that receive a value (slider changes). A bound handler with its
// own argument gets that; one without gets the value.
class EventFloat {
public:
    std::vector<BoundCall> calls;

    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(float value) const;

private:
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
