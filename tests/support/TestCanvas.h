#pragma once

#include "platform/device/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "support/TestEngine.h"

namespace TestSupport {

// A screen canvas like the app's (reference height 1080) on a 1920 x 1080 screen, so a canvas
// unit is a screen pixel and the canvas's centre is the screen's.
struct TestCanvas {
    TestEngine e;
    Engine::Canvas* canvas;

    explicit TestCanvas(int width = 1920, int height = 1080) {
        Engine::Screen::SetCurrentResolution(width, height);
        canvas = Engine::Canvas::CreateWithCamera("Canvas", "UICamera", 5.12f, 5);
    }
    Engine::RectTransform* root() const { return canvas->rectTransform(); }

    // An image centred at pos (canvas units from the parent's centre).
    static Engine::UIImage* Image(Engine::Transform* parent, const char* name, Engine::Vec2 pos,
                                  Engine::Vec2 size, Engine::Color color = Engine::Color::White()) {
        Engine::SceneObject* go =
            Engine::SceneObject::CreateWith<Engine::RectTransform>(name, parent);
        auto* rt = static_cast<Engine::RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        auto* img = go->AddComponent<Engine::UIImage>();
        img->color = color;
        return img;
    }
};

}  // namespace TestSupport
