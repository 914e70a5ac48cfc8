#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

// The development frame-rate overlay: measures frames per second of real
// time over half-second windows and shows "FPS: 59.94" near the screen's
// lower-right corner.
class CountGameFPS : public engine::Behaviour {
public:
    float updateInterval = 0.5f;  // seconds of real time per measurement
    float fps = 0.0f;
    int x_location = 5;  // pixels left of the screen's right edge
    int y_location = 5;  // pixels above the screen's bottom edge

    // What the overlay draws: its label and where, in screen pixels from the
    // lower-left corner (y up). Kept current by OnGUI.
    std::string label;
    engine::Rect labelRect;

    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    int frames_ = 0;
    double lastMeasurement_ = 0.0;  // real time, seconds
    float labelFps_ = -1.0f;        // the value `label` was written for
};
