#pragma once

// A camera looking down +z over a 1600 x 900 screen, the HUD canvas laid
// out for 1280 x 720 (so canvas units and pixels differ), and the enemy
// overlay under it with a bar prototype (a frame, its fill and the
// health-bar widget) and an arrow prototype.

#include <string>

#include <fmt/format.h>

namespace overlaytest {

// `managerFields` are the overlay's own fields (its prototypes and player).
inline std::string OverlayScene(
    const std::string& managerFields = R"("HealthPrototype": "Bar", "ArrowPrototype": "Arrow")") {
    return fmt::format(R"({{
      "templates": {{
        "Bar": {{"name": "Bar", "components": [
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [60, 8]}}}},
            {{"type": "Image", "fields": {{"color": "#000000A0"}}}},
            {{"type": "HealthBar", "fields": {{"FillImage": "./Fill"}}}}],
          "children": [{{"name": "Fill", "components": [
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}}},
            {{"type": "Image", "fields": {{"color": "#D02020FF", "type": "Filled", "fillMethod": "Horizontal"}}}}]}}]}},
        "Arrow": {{"name": "Arrow", "components": [
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [24, 24]}}}},
            {{"type": "Image", "fields": {{"color": "#D02020FF"}}}}]}}
      }},
      "objects": [
        {{"name": "Camera", "tag": "MainCamera", "components": [
            {{"type": "Camera", "fields": {{"pixelWidth": 1600, "pixelHeight": 900}}}}]}},
        {{"name": "Hud", "components": [
            {{"type": "Canvas", "fields": {{"referenceResolution": [1280, 720]}}}},
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}}}],
          "children": [{{"name": "Overlay", "components": [
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}}},
            {{"type": "EnemyDisplayManager", "fields": {{{}}}}}]}}]}}
      ]}})",
                       managerFields);
}

}  // namespace overlaytest
