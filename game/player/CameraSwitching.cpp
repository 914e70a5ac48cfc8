/*
 * Hands the view from one child camera to the next by switching their game objects on and off.
 * Start schedules the second camera, while the third waits for a call to EnableThirsCam.
 */
#include "game/player/CameraSwitching.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
constexpr float kSecondCameraDelay = 1.5f;  // seconds of game time
constexpr int kCameras = 3;
}  // namespace

void CameraSwitching::Start() {
    const int cameras = Cameras ? Cameras->childCount() : 0;
    if (cameras < kCameras)
        log().Info(fmt::format(
            "\"{}\" switches between {} cameras but has {}; the missing ones are passed over.",
            gameObject().Path(), kCameras, cameras));
    Invoke([this] { EnableSecondCam(); }, kSecondCameraDelay);
}

void CameraSwitching::SetCamera(int index, bool on) {
    // With two children, index 2 returns here and never reaches GetChild. There is no lower bound
    // test, so callers must pass zero or more.
    if (!Cameras || index >= Cameras->childCount()) return;
    Cameras->GetChild(index)->gameObject().SetActive(on);
}

void CameraSwitching::EnableSecondCam() {
    SetCamera(0, false);
    SetCamera(1, true);
}

void CameraSwitching::EnableThirsCam() {
    SetCamera(0, false);
    SetCamera(1, false);
    SetCamera(2, true);
}
