#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// Changes between three prepared cameras: the second takes over 1.5 s of
// game time after start, the third when the scene calls for it.
class CameraSwitching : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Cameras;  // children 0, 1 and 2 are cameras

    void Start() override;

    void EnableSecondCam();
    void EnableThirsCam();

private:
    void SetCamera(int index, bool on);
};
