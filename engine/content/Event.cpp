/*
 * Runs an event's handlers in a fixed order, those bound in content first and those added in code
 * after them; a bound handler whose target reference yields null is passed over.
 */
#include "engine/content/Event.h"

namespace engine {

namespace {

void Call(const BoundCall& c, const MethodArg& arg) {
    if (!c.method) {
        if (GameObject* go = c.targetObject.get()) go->SetActive(arg.b || arg.i != 0);
        return;
    }
    if (Component* target = c.target.get()) c.method->call(*target, arg);
}

}  // namespace

void Event::Invoke() const {
    // Copy-free iteration, but handlers may add listeners: walk by index.
    for (size_t i = 0; i < calls.size(); ++i) Call(calls[i], calls[i].arg);
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]();
}

void EventFloat::Invoke(float value) const {
    for (size_t i = 0; i < calls.size(); ++i) {
        const BoundCall& c = calls[i];
        if (c.arg.kind == MethodArg::Kind::None) {
            // The value fills all three numeric forms: 0.5 arrives as f 0.5, i 0 and b true, so a
            // handler bound to SetActive turns its object on.
            MethodArg a;
            a.kind = MethodArg::Kind::Float;
            a.f = value;
            a.i = static_cast<int>(value);
            a.b = value != 0.0f;
            Call(c, a);
        } else {
            Call(c, c.arg);
        }
    }
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i](value);
}

}  // namespace engine
