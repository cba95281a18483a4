/*
 * Keeps the list of enabled canvases, fits each one to the screen and draws it through its camera.
 * Enabling a canvas adds it to the list and installs DrawCanvases as the renderer's UI pass, which
 * lays out each canvas that has a camera and then walks its graphics.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/device/Screen.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasHitTester.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

std::vector<Canvas*>& List() {
    static std::vector<Canvas*> list;
    return list;
}

// The UI pass: every canvas, in the order they were enabled, through its own camera.
void DrawCanvases(int width, int height, DrawList& out) {
    for (Canvas* canvas : List()) {
        Camera* cam = canvas->worldCamera.Get();
        if (!cam) continue;
        // Layout may move the camera, so it runs before the draw context is taken from it.
        canvas->UpdateLayout();
        UiDrawContext ctx = UiDrawContext::For(*cam, width, height);
        WalkCanvas(canvas->sceneObject(), 1.0f, true, ctx,
                   [&](const Graphic& g, float alpha, bool, const UiDrawContext& at) {
                       if (alpha > 0.0f) g.Populate(at, alpha, out);
                   });
    }
}

}  // namespace

const std::vector<Canvas*>& Canvas::All() {
    return List();
}

void Canvas::OnEnabled() {
    // A canvas that is disabled and enabled again goes to the end and is drawn last.
    List().push_back(this);
    Renderer::SetUiPass(DrawCanvases);
}

void Canvas::OnDisabled() {
    std::erase(List(), this);
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Canvas::Of(const SceneObject* element) {
    // Starts at the element itself, and the nearest canvas wins.
    for (const SceneObject* o = element; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

Canvas* Canvas::CreateWithCamera(const char* name, const char* cameraName, float orthographicSize,
                                 int layer) {
    SceneObject* root = SceneObject::CreateWith<RectTransform>(name);
    root->SetLayer(layer);
    SceneObject* camObj = SceneObject::Create(cameraName, root->transform());
    camObj->SetLayer(layer);
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = orthographicSize;
    cam->cullingMask = 1 << layer;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->worldCamera = cam;
    root->AddComponent<CanvasHitTester>();
    canvas->UpdateLayout();
    return canvas;
}

float Canvas::scaleFactor() const {
    return referenceResolution.y > 0 ? static_cast<float>(Screen::height()) / referenceResolution.y
                                     : 1.0f;
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float scale = scaleFactor();
    // A screen height of 0 gives scale 0, which the divisions below cannot take.
    if (scale <= 0.0f) return;
    // On a 960 by 720 screen with reference height 1080 the scale is 2/3, giving 1440 by 1080
    // units.
    Vec2 units{static_cast<float>(Screen::width()) / scale,
               static_cast<float>(Screen::height()) / scale};
    // The canvas drives its own rectangle: whatever was set on it is replaced here.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(units);
    Camera* cam = worldCamera.Get();
    if (!cam || units.y <= 0) return;
    // orthographicSize is half the visible height: size 5 over 1080 units gives 10 / 1080, about
    // 0.00926 world units each.
    float worldPerUnit = 2.0f * cam->orthographicSize / units.y;
    // Written only on a change: every write re-derives the whole UI tree's world transforms.
    Vec3 scale3{worldPerUnit, worldPerUnit, worldPerUnit};
    if (!(rt->localScale() == scale3)) rt->SetLocalScale(scale3);
    Transform* camT = cam->transform();
    // Following a camera that is its own child would move that camera along with each step, so the
    // gap would never settle.
    if (camT->IsChildOf(rt)) {
        // A camera inside the canvas is placed in front of it rather than followed.
        Vec3 at = rt->position() - Vec3{0, 0, planeDistance};
        // Checked after the scale is written, since that scale also stretches the camera's offset
        // from the canvas.
        if (!(camT->position() == at)) camT->SetPosition(at);
        return;
    }
    Vec3 c = camT->position();
    // A camera at z -10 with planeDistance 10 puts the canvas at z 0.
    Vec3 at{c.x, c.y, c.z + planeDistance};
    if (!(rt->position() == at)) rt->SetPosition(at);
}

}  // namespace Engine
