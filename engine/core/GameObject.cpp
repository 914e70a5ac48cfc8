/*
 * Changes an object's switch, components and parent, then hands the consequences to the world. A
 * dormant object only stores its switch, while a live one may be refused. Attach and Reparent
 * reach the world through the object's table, so it must be registered first.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject() {
    transform_.gameObject_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    if (live_ && world().RefuseWhileSwitching(*this, active ? "switch on" : "switch off")) return;
    activeSelf_ = active;
    if (live_) world().OnActiveChanged(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, uint32_t hookMask,
                              const char* typeName) {
    Component& c = *component;
    c.gameObject_ = this;
    c.typeName_ = typeName;
    // Set before the cast below so that its answer is recorded for the concrete type.
    c.castRecord_ = &world().castRecords().Of(typeid(c));
    if (auto* b = ComponentCast<Behaviour>(&c)) b->hookMask_ = hookMask;
    world().objects().Register(&c);
    components_.push_back(std::move(component));
    world().OnComponentAttached(*this, c);
    return c;
}

std::vector<Transform*>& GameObject::sceneRoots() const {
    return scene_->roots;
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

void GameObject::Reparent(Transform* parent, bool worldPositionStays) {
    if (parent == transform_.parent_) return;
    if (!world().MayReparent(*this, parent)) return;
    // Read before detaching, while the old parents still define the world pose.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();
    world().OnReparented(*this, parent);  // detaches
    if (parent) {
        transform_.parent_ = parent;
        parent->children_.push_back(&transform_);
    } else if (scene_) {
        scene_->roots.push_back(&transform_);
    }
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under parent scale 2 gives local 3; the floor prevents division by zero.
        transform_.SetLocalScale(scale / glm::max(parentScale, glm::vec3(1e-6f)));
    } else {
        transform_.MarkChanged();
    }
    // New ancestors may be switched differently, so the world is told though activeSelf_ is
    // unchanged.
    world().OnActiveChanged(*this);
}

}  // namespace engine
