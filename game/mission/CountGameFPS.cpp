#include "game/mission/CountGameFPS.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {
constexpr float kLabelWidth = 100.0f;  // pixels
constexpr float kLabelHeight = 30.0f;  // pixels
}  // namespace

void CountGameFPS::Start() {
    lastMeasurement_ = time().unscaledTime;
    frames_ = 0;
}

void CountGameFPS::Update() {
    ++frames_;
    const double now = time().unscaledTime;
    const double elapsed = now - lastMeasurement_;
    if (elapsed > updateInterval) {
        fps = static_cast<float>(frames_ / elapsed);
        frames_ = 0;
        lastMeasurement_ = now;
    }
}

void CountGameFPS::OnGUI() {
    // The label changes twice a second at most; only then is it rebuilt.
    if (fps != labelFps_ || label.empty()) {
        label = fmt::format("FPS: {:.2f}", fps);
        labelFps_ = fps;
    }
    glm::vec2 screen{1280.0f, 720.0f};
    if (engine::Camera* camera = engine::Camera::main(world()))
        screen = {static_cast<float>(camera->pixelWidth), static_cast<float>(camera->pixelHeight)};
    // Top-left corner x_location left of the right edge, y_location above the bottom.
    labelRect.position = {screen.x - static_cast<float>(x_location),
                          static_cast<float>(y_location) - kLabelHeight};
    labelRect.size = {kLabelWidth, kLabelHeight};
}
