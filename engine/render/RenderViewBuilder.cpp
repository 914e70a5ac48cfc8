/*
 * Flattens a world into the lists and values the renderer draws, so that drawing needs no game
 * objects. Build clears the view, then fills in camera, sky, items and particles, lets the feeds
 * append, and adds the UI last. The builder carries state from one call to the next: the last
 * frame number, which decides whether animation time advances, and the ids drawn before, which
 * show what has since been destroyed. One builder should therefore follow one world. World
 * positions stay in world space, while UI rectangles are flipped from y up to y down on the way
 * out.
 */
#include "engine/render/RenderViewBuilder.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

// How a control tints its own image in each state.
float StateTint(UiState state) {
    // The factor applies to red, green and blue alike; Normal takes the default and leaves the
    // colour unchanged.
    switch (state) {
        case UiState::Hover:
            return 0.88f;
        case UiState::Pressed:
            return 0.7f;
        case UiState::Disabled:
            return 0.78f;
        default:
            return 1.0f;
    }
}

// Alpha is multiplied, never replaced, so fades add up: opaque white on a disabled control in an
// element at alpha 0.5 comes out as 0.78 grey with alpha 1 * 0.5 * 0.5 = 0.25.
Color Tinted(Color c, UiState state, float alpha) {
    const float t = StateTint(state);
    c.r *= t;
    c.g *= t;
    c.b *= t;
    if (state == UiState::Disabled) c.a *= 0.5f;  // greyed out
    c.a *= alpha;
    return c;
}

// Layout rectangles start at their bottom-left corner with y up, while UiItem counts y down from
// the top, so the rectangle's top edge gives min.y. On a screen 720 high, y = 100 with height 50
// becomes min.y = 570 and max.y = 620.
UiItem RectItem(const Rect& r, float screenHeight, Color color, ObjectId id) {
    UiItem item;
    item.kind = UiItemKind::Rect;
    item.min = {r.position.x, screenHeight - (r.position.y + r.size.y)};
    item.max = {r.position.x + r.size.x, screenHeight - r.position.y};
    item.color = color;
    item.id = id;
    return item;
}

}  // namespace

void RenderViewBuilder::Build(World& world, glm::ivec2 screenSize, const UiPointer& pointer,
                              RenderView& view) {
    view.Clear();
    view.screenSize = screenSize;
    view.time = static_cast<float>(world.time().time);
    // Drawing the same world frame again moves no animation on.
    view.deltaTime = world.time().frameCount != lastFrame_ ? world.time().deltaTime : 0.0f;
    // Must come after the comparison above, or the delta would always be 0.
    lastFrame_ = world.time().frameCount;
    BuildCamera(world, view);
    BuildSky(world, view);
    BuildItems(world, view);
    BuildParticles(world, view);
    // Feeds run once the camera and sky are set, so they can read them from the view. Anything
    // they append to the UI list lies beneath the world's own UI, which follows.
    for (auto& feed : RenderHooks::Of(world).feeds) feed(view);
    BuildUi(world, pointer, view);
}

void RenderViewBuilder::BuildCamera(World& world, RenderView& view) {
    // The hook's camera wins only while it exists, is enabled and sits on an active object;
    // otherwise the main camera takes over at once.
    Camera* camera = RenderHooks::Of(world).viewCamera.get();
    if (!camera || !camera->enabled() || !camera->gameObject().activeInHierarchy())
        camera = Camera::main(world);
    // Clear has left hasCamera false, but the matrices and position still hold the last camera's
    // values, so they mean something only when hasCamera is true.
    if (!camera) return;
    // The camera draws at the window's size.
    camera->pixelWidth = view.screenSize.x;
    // The size is written to the camera component itself, before its projection matrix is asked
    // for below.
    camera->pixelHeight = view.screenSize.y;
    view.hasCamera = true;
    view.viewMatrix = camera->worldToCameraMatrix();
    view.projectionMatrix = camera->projectionMatrix();
    view.cameraPosition = camera->transform().position();
    view.cameraForward = camera->transform().forward();
    view.fieldOfView = camera->fieldOfView;
    view.nearClip = camera->nearClipPlane;
    view.farClip = camera->farClipPlane;
}

void RenderViewBuilder::BuildSky(World& world, RenderView& view) {
    // Stands in when there is no sky, or its material has no SkyLighting beside it, so `light` is
    // never null below.
    const SkyLighting defaults;
    const Material* sky = RenderSettings::Of(world).skybox.get();
    const SkyLighting* light = sky ? sky->GetComponent<SkyLighting>() : nullptr;
    if (!light) light = &defaults;
    view.sky = sky ? light->kind : SkyKind::Plain;
    if (sky) {
        view.skyColor = sky->color;
        view.horizonColor = light->horizonColor;
    } else {
        // The view is reused, so the colours must be reset here or the previous sky's would stay.
        // A fresh RenderView supplies the plain colour.
        view.skyColor = view.horizonColor = RenderView{}.skyColor;
    }
    view.sunDirection = light->sunDirection;
    // Intensity is folded into the colour, and alpha is then forced to 1 so that brightness cannot
    // change it.
    view.sunColor = light->sunColor * light->sunIntensity;
    view.sunColor.a = 1.0f;
    view.ambientColor = light->ambientColor;
    view.fogColor = light->fogColor;
    // Without a sky there is no fog, though sun and ambient light still take their defaults.
    view.fogDensity = sky ? light->fogDensity : 0.0f;
}

void RenderViewBuilder::BuildItems(World& world, RenderView& view) {
    const RenderHooks& hooks = RenderHooks::Of(world);
    // Last frame's ids move to drawnBefore_, and the older list is emptied for reuse, keeping its
    // storage.
    std::swap(drawn_, drawnBefore_);
    drawn_.clear();
    for (const Renderer* r : RendererList::Of(world).renderers()) {
        const GameObject& go = r->gameObject();
        if (go.isDestroying()) continue;
        DrawItem item;
        item.id = go.instanceId();
        item.shape = r->shape;
        if (r->shape == RenderShape::Model) item.model = r->model;
        // The size applies first, then the centre offset, then the object's transform, so the
        // offset is not scaled by the size. With size 2 and centre x = 1, the shape's point x =
        // 0.5 lands at 2 in the object's space.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), r->center);
        local = glm::scale(local, r->size);
        item.world = go.transform().localToWorldMatrix() * local;
        item.color = r->DrawColor();
        item.texture = r->DrawTexture();
        item.castShadows = r->castShadows;
        if (hooks.outlineColor) item.outline = hooks.outlineColor(*r);
        if (!r->bone.empty()) {
            // Climbs to the nearest ancestor drawn as a model, passing over parents without a
            // renderer or with another shape. If there is none, holder and bone stay empty and the
            // item is placed by its own transform.
            for (const Transform* up = go.transform().parent(); up; up = up->parent()) {
                const auto* held = up->gameObject().GetComponent<Renderer>();
                if (!held || held->shape != RenderShape::Model) continue;
                item.holder = up->gameObject().instanceId();
                item.bone = r->bone;
                break;
            }
        }
        // Parameters the controller lacks read as 0 or false, giving a neutral pose. GetBool also
        // sees triggers but does not consume them, so building a view leaves the animator
        // unchanged.
        if (const auto* animator = go.GetComponent<Animator>(); animator && animator->enabled()) {
            item.animated = true;
            item.pose.speed = animator->GetFloat("Speed");
            item.pose.aim = animator->GetBool("Aim");
            item.pose.crouch = animator->GetBool("Crouch");
            item.pose.prone = animator->GetBool("Prone");
            item.pose.hit = animator->GetBool("Hit");
            item.pose.dead = animator->GetBool("Dead");
            item.pose.fire = animator->GetBool("Fire");
            item.pose.reload = animator->GetBool("Reload");
        }
        view.items.push_back(item);
        drawn_.push_back(item.id);
    }
    // What was drawn last frame and is gone now.
    for (ObjectId id : drawnBefore_)
        if (!world.objects().Get(id)) view.released.push_back(id);
}

void RenderViewBuilder::BuildParticles(World& world, RenderView& view) {
    particleSystems_.clear();
    world.FindObjectsOfType(particleSystems_);
    // Room for every particle the systems may hold, so the list never grows
    // while their counts rise and fall.
    size_t most = 0;
    // A negative maximum counts as 0; cast directly to size_t it would become a huge reservation.
    for (const ParticleSystem* ps : particleSystems_)
        most += static_cast<size_t>(std::max(ps->maxParticles, 0));
    view.particles.reserve(most);
    for (const ParticleSystem* ps : particleSystems_) {
        for (const Particle& p : ps->particles()) {
            // Alpha falls in step with the life left: 2 of 5 seconds remaining gives 0.4. A zero
            // starting lifetime counts as full life, avoiding a division by zero.
            float life = p.startLifetime > 0.0f ? p.remainingLifetime / p.startLifetime : 1.0f;
            Color c = p.color;
            c.a *= std::clamp(life, 0.0f, 1.0f);
            view.particles.push_back({p.position, p.size, c});
        }
    }
}

void RenderViewBuilder::BuildUi(World& world, const UiPointer& pointer, RenderView& view) {
    const glm::vec2 screen(view.screenSize);
    const float h = screen.y;
    // The pointer counts y from the top and the layout from the bottom, so y is flipped before the
    // hit test.
    const glm::vec2 point{pointer.position.x, h - pointer.position.y};
    Selectable* hovered = pointer.inside ? layout_.HitTest(world, screen, point) : nullptr;
    hovered_.Reset(hovered);

    // Items are drawn in the order they are pushed, so within one element the text covers the
    // slider or scrollbar, which covers the image.
    layout_.Walk(world, screen, [&](const UiElement& e) {
        const GameObject& go = *e.object;
        const ObjectId id = go.instanceId();
        const Selectable* control = go.GetComponent<Selectable>();
        UiState state = UiState::Normal;
        if (control) {
            // Disabled wins over the pointer. Pressed needs the pointer to be over the control, so
            // dragging off it while held shows Normal again.
            if (!control->IsInteractable())
                state = UiState::Disabled;
            else if (control == hovered)
                state = pointer.down ? UiState::Pressed : UiState::Hover;
        }
        if (const auto* image = go.GetComponent<Image>(); image && image->enabled()) {
            UiItem item = RectItem(e.rect, h, Tinted(image->color, state, e.alpha), id);
            item.sprite = image->sprite;
            item.roll = go.transform().localEulerAngles().z;
            if (image->type == ImageType::Filled) {
                item.fill = image->fillAmount();
                item.fillVertical = image->fillMethod == FillMethod::Vertical;
                item.fillFromEnd = image->fillOrigin == 1;
            }
            view.ui.push_back(item);
        }
        // dynamic_cast on a null control yields null, so elements without a control skip this
        // block.
        if (const auto* slider = dynamic_cast<const Slider*>(control);
            slider && slider->enabled()) {
            // A track along the long side, its filled part and a square handle.
            const bool vertical = e.rect.size.y > e.rect.size.x;
            const float t = slider->normalizedValue();
            const float side = std::min(e.rect.size.x, e.rect.size.y);
            Rect track = e.rect;
            Rect filled = e.rect;
            Rect handle{e.rect.position, {side, side}};
            if (vertical) {
                track.position.x += track.size.x * 0.35f;
                track.size.x *= 0.3f;
                filled = track;
                filled.size.y *= t;  // from the bottom up
                handle.position.y += (e.rect.size.y - side) * t;
            } else {
                // The track takes the middle 30% of the thickness: 20 pixels high gives a strip 6
                // high, starting 7 up.
                track.position.y += track.size.y * 0.35f;
                track.size.y *= 0.3f;
                filled = track;
                filled.size.x *= t;
                // The handle travels the length less its own side, so it stays within the element
                // for t from 0 to 1. On a 200 by 20 slider, t = 0.5 moves it 90 pixels.
                handle.position.x += (e.rect.size.x - side) * t;
            }
            view.ui.push_back(
                RectItem(track, h, Tinted({0.15f, 0.15f, 0.15f, 0.8f}, state, e.alpha), id));
            view.ui.push_back(
                RectItem(filled, h, Tinted({0.95f, 0.75f, 0.2f, 1.0f}, state, e.alpha), id));
            view.ui.push_back(RectItem(handle, h, Tinted(colors::white, state, e.alpha), id));
        }
        if (const auto* bar = dynamic_cast<const Scrollbar*>(control); bar && bar->enabled()) {
            view.ui.push_back(
                RectItem(e.rect, h, Tinted({0.1f, 0.1f, 0.1f, 0.6f}, state, e.alpha), id));
            const bool vertical = e.rect.size.y > e.rect.size.x;
            Rect handle = e.rect;
            // At least 5% of the bar, so the handle stays visible however long the content. In a
            // bar 200 long, a size of 0.25 gives a handle of 50, and value 0.5 puts it 75 along
            // the 150 left.
            const float share = std::clamp(bar->size, 0.05f, 1.0f);
            if (vertical) {
                handle.size.y *= share;
                handle.position.y += (e.rect.size.y - handle.size.y) * bar->value();
            } else {
                handle.size.x *= share;
                handle.position.x += (e.rect.size.x - handle.size.x) * bar->value();
            }
            view.ui.push_back(
                RectItem(handle, h, Tinted({0.85f, 0.85f, 0.85f, 0.9f}, state, e.alpha), id));
        }
        if (const auto* text = go.GetComponent<Text>();
            text && text->enabled() && !text->text().empty()) {
            // Text takes the element's alpha but not the control's state tint.
            UiItem item = RectItem(e.rect, h, text->color, id);
            item.color.a *= e.alpha;
            item.kind = UiItemKind::Text;
            item.text = text->text();
            // The font follows the layout's scale as the rectangle does: size 20 at scale 1.5 is
            // 30 pixels.
            item.fontSize = static_cast<float>(text->fontSize) * e.scale;
            item.alignment = text->alignment;
            view.ui.push_back(item);
        }
    });
}

}  // namespace engine
