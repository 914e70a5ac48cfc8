/*
 * Builds a live debugging panel with ImGui and adds debug lines to the frame's render view. Draw
 * lays out three windows (scene tree, selected object, game state) and applies each edit to the
 * world as soon as its widget reports a change. Clicking a tree node stores the selection that the
 * object window reads next. Drawing also rebuilds the list of window rectangles that Covers tests,
 * so Covers answers for the latest Draw. Record fills a ring of frame times for the graph, and
 * runs whether the panel is open or not. AddOverlays must run before the view is rendered, since
 * its lines travel as tracers inside that view.
 */
#include "app/window/Inspector.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/FieldEdit.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderView.h"
#include "engine/store/ProgressStore.h"

namespace longshot::window {

namespace {

constexpr float kLineWidth = 0.03f;
const engine::Color kColliderColor{0.2f, 1.0f, 0.3f, 0.9f};
const engine::Color kTriggerColor{1.0f, 0.8f, 0.1f, 0.9f};
const engine::Color kNavColor{0.2f, 0.7f, 1.0f, 0.8f};
const engine::Color kPathColor{1.0f, 0.2f, 0.8f, 1.0f};

// Overlay lines are ordinary tracer items, so whatever draws the view's tracers draws them too and
// no separate line pass is needed.
void Line(engine::RenderView& view, glm::vec3 a, glm::vec3 b, engine::Color color) {
    engine::TracerItem t;
    t.from = a;
    t.to = b;
    t.width = kLineWidth;
    t.color = color;
    view.tracers.push_back(t);
}

// The twelve edges of a box given by its eight corners (bit i of the index: +axis i).
void Box(engine::RenderView& view, const glm::mat4& m, glm::vec3 center, glm::vec3 half,
         engine::Color color) {
    // The index bits pick the sign on each axis: corner 5 (binary 101) is +x, -y, +z. The matrix
    // is applied after the centre offset, so the box turns and scales with its object.
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local =
            center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                               (i & 4) ? half.z : -half.z);
        c[i] = glm::vec3(m * glm::vec4(local, 1.0f));
    }
    // An edge joins two corners that differ in one bit. Starting only from the corner where that
    // bit is clear draws each edge once: corner 0 starts three (to 1, 2 and 4), corner 7 starts
    // none.
    for (int i = 0; i < 8; ++i)
        for (int axis = 1; axis < 8; axis <<= 1)
            if (!(i & axis)) Line(view, c[i], c[i | axis], color);
}

// Three rings around a centre (spheres; a capsule's ends and middle).
void Rings(engine::RenderView& view, const glm::mat4& m, glm::vec3 center, float radius,
           engine::Color color, bool upright = false) {
    constexpr int kSegments = 16;
    // Plane 0 is the local YZ circle, 1 the XZ circle, 2 the XY circle. With `upright` the loop
    // runs for plane 1 alone, giving one ring around the y axis.
    for (int plane = upright ? 1 : 0; plane < (upright ? 2 : 3); ++plane) {
        glm::vec3 last{};
        // Runs to kSegments inclusive: 17 points make 16 segments, and the last point falls back
        // on the first to close the ring. Point 0 has no predecessor, so it only sets `last`.
        for (int i = 0; i <= kSegments; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSegments;
            const float u = radius * std::cos(a), v = radius * std::sin(a);
            const glm::vec3 local = center + (plane == 0   ? glm::vec3(0, u, v)
                                              : plane == 1 ? glm::vec3(u, 0, v)
                                                           : glm::vec3(u, v, 0));
            const glm::vec3 p(m * glm::vec4(local, 1.0f));
            if (i > 0) Line(view, last, p, color);
            last = p;
        }
    }
}

// Draws each active, enabled collider as a wireframe in its own local space, carried to the world
// by its transform. The cast chain picks the shape; a collider of another type draws nothing.
void AddColliders(engine::World& world, engine::RenderView& view) {
    std::vector<engine::Collider*> colliders;
    world.FindObjectsOfType(colliders);
    for (engine::Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        const glm::mat4 m = c->transform().localToWorldMatrix();
        const engine::Color color = c->isTrigger ? kTriggerColor : kColliderColor;
        if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
            Box(view, m, box->center, box->size * 0.5f, color);
        } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
            Rings(view, m, sphere->center, sphere->radius, color);
        } else if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c)) {
            // Distance from the middle to the centre of each end cap: height 2 and radius 0.5 give
            // 0.5. A capsule shorter than its two caps is held at 0, so its three rings coincide
            // instead of crossing over.
            const float reach = std::max(capsule->height * 0.5f - capsule->radius, 0.0f);
            for (float y : {-reach, 0.0f, reach})
                Rings(view, m, capsule->center + glm::vec3(0, y, 0), capsule->radius, color, true);
            // Two straight sides in the local XY plane join the end rings.
            for (float x : {-capsule->radius, capsule->radius})
                Line(view, glm::vec3(m * glm::vec4(capsule->center + glm::vec3(x, -reach, 0), 1)),
                     glm::vec3(m * glm::vec4(capsule->center + glm::vec3(x, reach, 0), 1)), color);
        } else if (auto* mesh = dynamic_cast<engine::MeshCollider*>(c)) {
            const auto& v = mesh->vertices;
            // Takes indices three at a time; one or two left over at the end are ignored. Writing
            // the test as i + 2 < size also keeps an empty list from wrapping below zero.
            for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
                glm::vec3 p[3];
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    const int index = mesh->indices[i + static_cast<size_t>(k)];
                    // Once an index is negative or past the vertices, `inside` stays false, so no
                    // later corner is looked up and the whole triangle is skipped.
                    inside = inside && index >= 0 && static_cast<size_t>(index) < v.size();
                    if (inside) p[k] = glm::vec3(m * glm::vec4(v[static_cast<size_t>(index)], 1));
                }
                if (!inside) continue;
                for (int k = 0; k < 3; ++k) Line(view, p[k], p[(k + 1) % 3], color);
            }
        }
    }
}

void AddNavMesh(engine::World& world, engine::RenderView& view) {
    std::vector<glm::vec3> triangles;
    engine::NavigationSystem::Of(world).mesh().Triangles(triangles);
    // Raises the lines slightly so they don't lie in the same plane as the floor they describe. An
    // edge shared by two triangles is drawn twice.
    const glm::vec3 lift(0.0f, 0.05f, 0.0f);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
            Line(view, triangles[i + k] + lift, triangles[i + (k + 1) % 3] + lift, kNavColor);
}

}  // namespace

// Averages over time, not over per-frame rates: 240 frames of 16 ms sum to 3840 ms, which gives
// 62.5. Until the ring is full the recorded frames sit in slots 0 to recorded_ - 1, and afterwards
// they fill it, so counting from 0 is right in both cases.
float Inspector::FramesPerSecond() const {
    float ms = 0.0f;
    for (int i = 0; i < recorded_; ++i) ms += frameTimes_[static_cast<size_t>(i)];
    return ms > 0.0f ? 1000.0f * static_cast<float>(recorded_) / ms : 0.0f;
}

// nextFrame_ is the slot written next, which makes it the oldest entry once the ring is full; the
// newest is always the slot before it.
void Inspector::Record(float frameSeconds, int drawCalls) {
    frameTimes_[static_cast<size_t>(nextFrame_)] = frameSeconds * 1000.0f;
    nextFrame_ = (nextFrame_ + 1) % static_cast<int>(frameTimes_.size());
    recorded_ = std::min(recorded_ + 1, static_cast<int>(frameTimes_.size()));
    drawCalls_ = drawCalls;
}

// Forgets the rectangles in both directions, so Covers reports nothing until the next Draw has
// placed the windows.
void Inspector::SetOpen(bool open) {
    open_ = open;
    windows_.clear();
}

bool Inspector::Covers(glm::vec2 pixel) const {
    if (!open_) return false;
    // The left and top edges count as inside, the right and bottom ones do not: a window at x 10
    // with width 330 covers 10 up to, but not including, 340.
    for (const auto& [lo, hi] : windows_)
        if (pixel.x >= lo.x && pixel.y >= lo.y && pixel.x < hi.x && pixel.y < hi.y) return true;
    return false;
}

// Must be called between Begin and End, because ImGui reports the position and size of the window
// being built.
void Inspector::NoteWindow() {
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    windows_.push_back({{at.x, at.y}, {at.x + size.x, at.y + size.y}});
}

void Inspector::Select(engine::GameObject* object) {
    selected_.Reset(object);
}

engine::GameObject* Inspector::selected() const {
    return selected_.get();
}

void Inspector::AddOverlays(engine::World& world, engine::RenderView& view) const {
    if (!open_) return;
    if (drawColliders) AddColliders(world, view);
    if (drawNavMesh) AddNavMesh(world, view);
    if (drawPath && hooks.playerPath) {
        std::vector<glm::vec3> path;
        hooks.playerPath(world, path);
        // Joins neighbouring points, so a path of no points or one draws nothing.
        for (size_t i = 1; i < path.size(); ++i) Line(view, path[i - 1], path[i], kPathColor);
    }
}

void Inspector::Draw(engine::World& world) {
    if (!open_) return;
    windows_.clear();
    DrawTree(world);
    DrawSelected(world);
    DrawGame(world);
}

void Inspector::DrawTree(engine::World& world) {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(330, 520), ImGuiCond_FirstUseEver);
    const bool shownScene = ImGui::Begin("Scene");
    // Noted before the shown test, so a collapsed window's title bar still counts for Covers.
    NoteWindow();
    if (shownScene) {
        auto scene = [&](engine::Scene& s, const char* label) {
            // TreePop may only follow a node that returned open, hence the early return. The label
            // also serves as the node's ImGui ID, so it must not be empty.
            if (!ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_DefaultOpen)) return;
            for (engine::Transform* root : s.roots) DrawNode(root->gameObject());
            ImGui::TreePop();
        };
        engine::Scene& active = world.scenes().activeScene();
        scene(active, active.name.empty() ? "(scene)" : active.name.c_str());
        scene(world.scenes().persistentScene(), "(kept across loads)");
    }
    // ImGui requires End after every Begin, even when Begin returned false.
    ImGui::End();
}

// Draws one row and, if the node is open, its children by recursion. The object's address is
// pushed as an ID because every row uses the same widget labels; without it the rows would share
// their clicks and open state.
void Inspector::DrawNode(engine::GameObject& object) {
    ImGui::PushID(&object);
    // The tick shows the object's own flag, not the effective one: a ticked child under a
    // switched-off parent stays ticked and is drawn dim.
    bool active = object.activeSelf();
    if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
    ImGui::SameLine();
    const auto& children = object.transform().children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    // Switched-off objects (or under a switched-off parent) are drawn dim.
    if (!object.activeInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
    // The name goes in as an argument, not as the format, so a percent sign in it prints as it is.
    // With the fixed label, renaming the object doesn't fold its node.
    const bool opened = ImGui::TreeNodeEx("##node", flags, "%s", object.name.c_str());
    if (!object.activeInHierarchy()) ImGui::PopStyleColor();
    // Both calls ask about the last item, so they must come after the tree node and before any
    // other widget. A click that only folds or unfolds the node does not select it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&object);
    if (opened) {
        for (engine::Transform* child : children) DrawNode(child->gameObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::DrawSelected(engine::World& world) {
    ImGui::SetNextWindowPos(ImVec2(350, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 520), ImGuiCond_FirstUseEver);
    const bool shownObject = ImGui::Begin("Object");
    NoteWindow();
    if (shownObject) {
        engine::GameObject* object = selected_.get();
        if (!object) {
            ImGui::TextDisabled("Pick an object in the scene tree.");
        } else {
            ImGui::Text("%s", object->Path().c_str());
            engine::Transform& t = object->transform();
            // The widgets work on copies, and a setter runs only in a frame where its widget
            // reports a change.
            glm::vec3 position = t.localPosition(), euler = t.localEulerAngles(),
                      scale = t.localScale();
            if (ImGui::DragFloat3("position", &position.x, 0.05f)) t.SetLocalPosition(position);
            if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) t.SetLocalEulerAngles(euler);
            if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) t.SetLocalScale(scale);
            for (const auto& component : object->components()) {
                // Keeps widgets apart when two components have the same type or fields of the same
                // name.
                ImGui::PushID(component.get());
                const char* type = component->typeName()[0] ? component->typeName() : "(code)";
                if (ImGui::CollapsingHeader(type, ImGuiTreeNodeFlags_DefaultOpen)) {
                    for (engine::InspectedField& f : engine::InspectFields(world, *component)) {
                        // Stays null unless a widget changes the value this frame; null is what
                        // marks "no edit" below.
                        engine::Json edited;
                        switch (f.kind) {
                            case engine::FieldKind::Bool: {
                                bool v = f.value.get<bool>();
                                if (ImGui::Checkbox(f.name.c_str(), &v)) edited = v;
                                break;
                            }
                            case engine::FieldKind::Number: {
                                // Whole numbers get their own widget so that an edited integer
                                // goes back as a JSON integer: 3 becomes 4, not 4.0.
                                if (f.value.is_number_integer()) {
                                    int v = f.value.get<int>();
                                    if (ImGui::DragInt(f.name.c_str(), &v)) edited = v;
                                } else {
                                    float v = f.value.get<float>();
                                    if (ImGui::DragFloat(f.name.c_str(), &v, 0.01f)) edited = v;
                                }
                                break;
                            }
                            case engine::FieldKind::Color:
                            case engine::FieldKind::Vector: {
                                // Room for up to four numbers. Only the field's own n are written
                                // back, so a three-number field remains three long.
                                float v[4] = {0, 0, 0, 0};
                                const int n = static_cast<int>(f.value.size());
                                for (int i = 0; i < n; ++i)
                                    v[i] = f.value[static_cast<size_t>(i)].get<float>();
                                bool changed =
                                    f.kind == engine::FieldKind::Color
                                        ? ImGui::ColorEdit4(f.name.c_str(), v)
                                        : ImGui::DragScalarN(f.name.c_str(), ImGuiDataType_Float, v,
                                                             n, 0.05f);
                                if (changed) {
                                    edited = engine::Json::array();
                                    for (int i = 0; i < n; ++i) edited.push_back(v[i]);
                                }
                                break;
                            }
                            case engine::FieldKind::Text:
                                ImGui::Text("%s: %s", f.name.c_str(),
                                            f.value.get<std::string>().c_str());
                                break;
                            case engine::FieldKind::Hidden:
                                ImGui::TextDisabled("%s", f.name.c_str());
                                break;
                        }
                        // Edits go through EditField by field name. The widgets are refilled from
                        // InspectFields on every frame, so they show what the component holds
                        // rather than what was last typed.
                        if (!edited.is_null()) {
                            std::string error;
                            if (engine::EditField(world, *component, f.name, edited, error))
                                editError_.clear();
                            else
                                editError_ = error;
                        }
                    }
                }
                ImGui::PopID();
            }
            if (!editError_.empty()) ImGui::TextWrapped("%s", editError_.c_str());
        }
    }
    ImGui::End();
}

void Inspector::DrawGame(engine::World& world) {
    ImGui::SetNextWindowPos(ImVec2(780, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(340, 520), ImGuiCond_FirstUseEver);
    const bool shownGame = ImGui::Begin("Game");
    NoteWindow();
    if (shownGame) {
        const engine::Time& time = world.time();
        float scale = time.timeScale;
        if (ImGui::SliderFloat("time scale", &scale, 0.0f, 2.0f)) world.SetTimeScale(scale);
        ImGui::Text("frame %llu, game time %.2f s",
                    static_cast<unsigned long long>(time.frameCount), time.time);
        // Slots not yet recorded hold 0 and cannot raise the maximum.
        float longest = 0.0f;
        for (float ms : frameTimes_) longest = std::max(longest, ms);
        // The latest time is in the slot before nextFrame_. Adding the size before the modulo
        // keeps the index from going negative: with nextFrame_ at 0 and 240 slots it gives 239.
        const std::string label =
            fmt::format("last {:.1f} ms, longest {:.1f} ms",
                        frameTimes_[static_cast<size_t>(
                            (nextFrame_ + static_cast<int>(frameTimes_.size()) - 1) %
                            static_cast<int>(frameTimes_.size()))],
                        longest);
        // Starting the plot at nextFrame_ puts the oldest frame on the left and the newest on the
        // right. The top of the scale is at least 20 ms, so short frames stay low in the graph,
        // while a 50 ms frame stretches it to 50.
        ImGui::PlotLines("##frames", frameTimes_.data(), static_cast<int>(frameTimes_.size()),
                         nextFrame_, label.c_str(), 0.0f, std::max(longest, 20.0f),
                         ImVec2(ImGui::GetContentRegionAvail().x, 70));
        ImGui::Text("%.0f fps, draw calls %d", FramesPerSecond(), drawCalls_);
        ImGui::Separator();
        ImGui::Checkbox("colliders", &drawColliders);
        ImGui::Checkbox("navmesh", &drawNavMesh);
        if (hooks.playerPath) ImGui::Checkbox("player's path", &drawPath);
        // Needs both hooks, since calling an empty std::function throws. The state is asked for
        // each frame, so a switch made elsewhere shows here.
        if (hooks.pilotOn && hooks.setPilot) {
            bool pilot = hooks.pilotOn();
            if (ImGui::Checkbox("pilot", &pilot)) hooks.setPilot(pilot);
        }
        ImGui::Separator();
        DrawStore(world);
    }
    ImGui::End();
}

void Inspector::DrawStore(engine::World& world) {
    ImGui::TextUnformatted("Store");
    // Takes the height left in the window, but at least 60 pixels, and scrolls inside that.
    // EndTable must be called only if BeginTable returned true, so the early return skips it.
    if (!ImGui::BeginTable("store", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY,
                           ImVec2(0, std::max(ImGui::GetContentRegionAvail().y, 60.0f))))
        return;
    for (const engine::StoreEntry& e : world.store().Entries()) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(e.key.c_str());
        ImGui::TableSetColumnIndex(1);
        // A value that is not an integer is read as a float.
        if (e.value.IsInt())
            ImGui::Text("%d", e.value.AsInt());
        else
            ImGui::Text("%g", static_cast<double>(e.value.AsFloat()));
    }
    ImGui::EndTable();
}

}  // namespace longshot::window
