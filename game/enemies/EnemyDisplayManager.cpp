/*
 * Marks enemies on the player's overlay: a health bar over those in sight, an arrow at the screen
 * edge toward the rest. LateUpdate does the work once per call: it measures the screen, places the
 * bars, drops the stale ones, then gives arrows to enemies left without a bar. Markers pair an
 * enemy with its bar or arrow, and instances no longer needed return to a pool through Give for
 * Take to reuse. The placing helpers read the screen size, scale and parent rectangle that
 * LateUpdate has just stored.
 */
#include "game/enemies/EnemyDisplayManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/Characters.h"
#include "kits/third_person/HealthBar.h"
#include "kits/third_person/HealthBase.h"

namespace {

// Trace lines of every bar and arrow coming and going would drown the
// trace; the overlay reports its counts instead.
void Untraced(engine::GameObject& go) {
    go.traced = false;
    for (engine::Transform* child : go.transform().children()) Untraced(child->gameObject());
}

}  // namespace

void EnemyDisplayManager::Start() {
    if (!HealthPrototype.valid())
        log().Info(fmt::format("\"{}\" has no HealthPrototype: enemies in sight get no bar.",
                               gameObject().Path()));
    if (!ArrowPrototype.valid())
        log().Info(fmt::format("\"{}\" has no ArrowPrototype: enemies out of sight get no arrow.",
                               gameObject().Path()));
    // A negative poolSize counts as 0; cast directly, it would become a huge size. The reserved
    // room is no limit, as the vectors can still grow.
    const size_t n = static_cast<size_t>(std::max(poolSize, 0));
    _bars.reserve(n);
    _away.reserve(n);
    _keep.reserve(2 * n);
    barPool_.free.reserve(n);
    arrowPool_.free.reserve(n);
    // Made now so a steady mission allocates nothing for its overlay.
    for (size_t i = 0; i < n; ++i) {
        if (HealthPrototype.valid()) Give(barPool_, Take(barPool_, HealthPrototype));
        if (ArrowPrototype.valid()) Give(arrowPool_, Take(arrowPool_, ArrowPrototype));
    }
}

// Prefers the instance returned last and creates one only when the pool has none left. A reused
// instance is still inactive, so the caller must switch it on; null means none could be created.
engine::GameObject* EnemyDisplayManager::Take(Pool& pool, const engine::Template& prototype) {
    while (!pool.free.empty()) {
        engine::GameObject* go = pool.free.back().get();
        pool.free.pop_back();
        // A parked instance may have been destroyed in the meantime; such entries are dropped and
        // the search goes on.
        if (go && !go->isDestroying()) return go;
    }
    engine::GameObject* go = engine::Instantiate(world(), prototype, &transform());
    if (!go) return nullptr;
    ++pool.made;
    Untraced(*go);
    return go;
}

void EnemyDisplayManager::Give(Pool& pool, engine::GameObject* instance) {
    // A marker's instance can already be gone when its marker is removed; then there is nothing to
    // park.
    if (!instance) return;
    instance->SetActive(false);
    pool.free.emplace_back(instance);
}

bool EnemyDisplayManager::InSight(const glm::vec3& v, float heightOverWidth) {
    // The side margin is scaled by height over width so that it covers as many pixels as the top
    // one. At 1920 by 1080, a margin of 0.1 would be 108 pixels both ways: 0.1 of the height and
    // 0.05625 of the width.
    const float m = kSightMargin * heightOverWidth;
    return v.z > 0.0f && v.y >= kSightMargin && v.y <= 1.0f - kSightMargin && v.x >= m &&
           v.x <= 1.0f - m;
}

EnemyDisplayManager::ArrowPlace EnemyDisplayManager::PlaceArrow(const glm::vec3& v) {
    float x = v.x, y = v.y;
    // A point behind the camera projects mirrored through the centre, so it is turned back: (0.2,
    // 0.7) becomes (0.8, 0.3).
    if (v.z < 0.0f) {
        x = 1.0f - x;
        y = 1.0f - y;
    }
    constexpr float lo = kArrowEdge, hi = 1.0f - kArrowEdge;
    // Rows top, middle, bottom; columns left, middle, right.
    const int row = y > hi ? 0 : (y >= lo ? 1 : 2);
    const int column = x < lo ? 0 : (x <= hi ? 1 : 2);
    // Degrees by row and column. An enemy off to the right at mid-height, say (1.3, 0.5), falls in
    // the middle row and right column: roll -90, x held at the edge, y kept. The centre cell
    // serves enemies that land inside the edges yet have no bar.
    static constexpr float kRoll[3][3] = {{45, 0, -45}, {90, 0, -90}, {135, 180, -135}};
    const float ax = column == 0 ? lo : (column == 1 ? x : hi);
    const float ay = row == 0 ? hi : (row == 1 ? y : lo);
    return {{ax, ay}, kRoll[row][column]};
}

bool EnemyDisplayManager::Counts(const engine::GameObject* object, const kit::Actor* actor) const {
    if (!object || !object->activeInHierarchy() || !actor) return false;
    const kit::Actor* player = Player.get();
    // Without a player there is no side to compare, so any active actor counts. With one, its own
    // side is left out, the player included.
    return !player || actor->Side != player->Side;
}

EnemyDisplayManager::Marker* EnemyDisplayManager::Find(std::vector<Marker>& markers,
                                                       const engine::GameObject& enemy) {
    for (Marker& m : markers)
        if (m.enemy == &enemy) return &m;
    return nullptr;
}

const engine::GameObject* EnemyDisplayManager::BarOf(const engine::GameObject& enemy) const {
    for (const Marker& m : _bars)
        if (m.enemy == &enemy) return m.instance.get();
    return nullptr;
}

const engine::GameObject* EnemyDisplayManager::ArrowOf(const engine::GameObject& enemy) const {
    for (const Marker& m : _away)
        if (m.enemy == &enemy) return m.instance.get();
    return nullptr;
}

engine::Rect EnemyDisplayManager::ScreenRectOf(const engine::GameObject& instance) const {
    const auto* rt = instance.GetComponent<engine::RectTransform>();
    return rt ? rt->ScreenRect(screen_) : engine::Rect{};
}

void EnemyDisplayManager::PlaceOnScreen(engine::GameObject& instance, glm::vec2 pixel) const {
    auto* rt = instance.GetComponent<engine::RectTransform>();
    if (!rt) return;
    // The pivot sits at the anchor point plus the anchored position.
    const glm::vec2 anchor = parentRect_.position + parentRect_.size * rt->anchorMin;
    // Pixels become canvas units by dividing by the scale. With a 1920 by 1080 parent at the
    // origin, a centred anchor and scale 2, pixel (1160, 540) gives (100, 0). Only anchorMin is
    // read, so the prototype's two anchors should coincide.
    rt->anchoredPosition = (pixel - anchor) / scale_;
}

void EnemyDisplayManager::LateUpdate() {
    engine::Camera* cam = engine::Camera::main(world());
    // Without a usable camera the last size stays, which keeps a zero width from the camera out of
    // the division below.
    if (cam && cam->pixelWidth > 0 && cam->pixelHeight > 0)
        screen_ = {static_cast<float>(cam->pixelWidth), static_cast<float>(cam->pixelHeight)};
    const engine::Canvas* canvas = engine::Canvas::RootOf(gameObject());
    scale_ = canvas ? canvas->ScaleFactor(screen_) : 1.0f;
    const auto* ownRect = GetComponent<engine::RectTransform>();
    parentRect_ = ownRect ? ownRect->ScreenRect(screen_) : engine::Rect{{0.0f, 0.0f}, screen_};
    const float aspect = screen_.y / screen_.x;
    auto viewport = [cam](const engine::GameObject& go) {
        // The zero vector has no depth in front of the camera, so InSight refuses it and no bars
        // show without a camera.
        return cam ? cam->WorldToViewportPoint(go.transform().position()) : glm::vec3(0.0f);
    };
    const auto& living = kit::Characters::Of(world()).All();

    // The scope's clear circle, while it shows.
    bool scoped = false;
    glm::vec2 scopeCentre{0.0f};
    float scopeRadius = 0.0f;
    if (engine::GameObject* scope = scopeOverlay.get(); scope && scope->activeInHierarchy()) {
        if (const auto* rt = scope->GetComponent<engine::RectTransform>()) {
            const engine::Rect r = rt->ScreenRect(screen_);
            scoped = true;
            scopeCentre = r.position + r.size * 0.5f;
            // Slightly under half the shorter side: a 1000 by 800 overlay gives 376 pixels, not
            // 400.
            scopeRadius = std::min(r.size.x, r.size.y) * 0.47f;
        }
    }

    // Bars over the enemies in sight.
    _keep.clear();
    if (HealthPrototype.valid()) {
        for (const kit::Characters::Entry& e : living) {
            engine::GameObject* enemy = e.Object.get();
            if (!Counts(enemy, e.Actor.get())) continue;
            const glm::vec3 v = viewport(*enemy);
            if (!InSight(v, aspect)) continue;
            _keep.push_back(enemy->instanceId());
            const glm::vec3 top = headHeight > 0.0f && cam
                                      ? cam->WorldToViewportPoint(enemy->transform().position() +
                                                                  glm::vec3(0.0f, headHeight, 0.0f))
                                      : v;
            // Both offsets are fractions of the screen height, so 0.05 is 54 pixels in either
            // direction at 1080.
            const glm::vec2 at{top.x * screen_.x + Offset.x * screen_.y,
                               top.y * screen_.y + Offset.y * screen_.y};
            Marker* m = Find(_bars, *enemy);
            if (!m) {
                engine::GameObject* bar = Take(barPool_, HealthPrototype);
                if (!bar) continue;
                // A reused bar may still follow its former enemy, so its target is set whenever
                // one is taken.
                if (auto* widget = bar->GetComponentInChildren<kit::HealthBar>(true))
                    widget->Target = e.Health;
                _bars.push_back({enemy, bar});
                m = &_bars.back();
            }
            engine::GameObject& bar = *m->instance;
            // A bar outside the scope's circle is hidden but keeps its marker, so BarOf still
            // finds it and the enemy gets no arrow.
            const bool clipped = scoped && glm::distance(at, scopeCentre) > scopeRadius;
            if (bar.activeSelf() == clipped) bar.SetActive(!clipped);
            if (!clipped) PlaceOnScreen(bar, at);
        }
    }
    auto stale = [this](const Marker& m) {
        const engine::GameObject* enemy = m.enemy.get();
        // Reads _keep at the moment of the call, so the same test serves the bars now and the
        // arrows after the list is refilled.
        return !enemy || std::find(_keep.begin(), _keep.end(), enemy->instanceId()) == _keep.end();
    };
    for (size_t i = 0; i < _bars.size();) {
        if (stale(_bars[i])) {
            Give(barPool_, _bars[i].instance.get());
            _bars.erase(_bars.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Moves on only when nothing was erased, since erasing shifts the next marker into
            // this place.
            ++i;
        }
    }

    // Arrows toward the others.
    _keep.clear();
    if (ArrowPrototype.valid()) {
        for (const kit::Characters::Entry& e : living) {
            engine::GameObject* enemy = e.Object.get();
            // Relies on stale bars being gone already: an enemy that has just left sight gets its
            // arrow in the same pass.
            if (!Counts(enemy, e.Actor.get()) || BarOf(*enemy)) continue;
            const ArrowPlace place = PlaceArrow(viewport(*enemy));
            _keep.push_back(enemy->instanceId());
            Marker* m = Find(_away, *enemy);
            if (!m) {
                engine::GameObject* arrow = Take(arrowPool_, ArrowPrototype);
                if (!arrow) continue;
                _away.push_back({enemy, arrow});
                m = &_away.back();
            }
            engine::GameObject& arrow = *m->instance;
            if (!arrow.activeSelf()) arrow.SetActive(true);
            PlaceOnScreen(arrow, place.at * screen_);
            const glm::vec3 euler = arrow.transform().localEulerAngles();
            // Only the roll is replaced; the arrow keeps its other two angles.
            arrow.transform().SetLocalEulerAngles({euler.x, euler.y, place.roll});
        }
    }
    for (size_t i = 0; i < _away.size();) {
        if (stale(_away[i])) {
            Give(arrowPool_, _away[i].instance.get());
            _away.erase(_away.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    TraceCounts();
}

void EnemyDisplayManager::TraceCounts() {
    // Emits a line only when a count has changed since the last one, so a steady overlay adds
    // nothing to the trace.
    if (!world().trace || (barCount() == tracedBars_ && arrowCount() == tracedArrows_)) return;
    tracedBars_ = barCount();
    tracedArrows_ = arrowCount();
    world().Emit(fmt::format("overlay: {} bars, {} arrows", tracedBars_, tracedArrows_));
}
