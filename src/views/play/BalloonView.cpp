/*
 * Sets up three balloons and passes touches to them; how a balloon swells, flies and pops is
 * BalloonObject's own work. Each frame BeforeTouchPoll clears the balloons' seen marks, TouchMove
 * marks those whose fingers are still there, and AfterTouchPoll lets each balloon act on the
 * result. That order matters: a swelling or full balloon whose finger was not seen in the pass is
 * let go.
 */
#include "views/play/BalloonView.h"

#include "platform/scene/Scene.h"
#include "views/play/BalloonObject.h"

namespace Game::Main::View {

using Component::BalloonObject;

BalloonView::BalloonView(Controller::SceneController* clr) : ActivityShell(clr, "BalloonView") {}

std::vector<std::string> BalloonView::Clips() const {
    return {"sound_touch", "sound_balloon_add", "sound_balloon_full", "sound_balloon_fly",
            "sound_balloon_explode"};
}

void BalloonView::InitGame() {
    Engine::Transform* prefabs = RequireChild("Prefabs");
    if (!prefabs) return;
    prefabs->sceneObject()->SetActive(false);
    // The background is taken out of Prefabs, which was just switched off. A missing template
    // leaves the scene with no balloons.
    bg = DetachToScene(RequireChild("Prefabs/BG"));
    if (bg) bg->SetPosition({0.0f, 0.0f, 4.0f});
    Engine::Transform* templ = RequireChild(std::string("Prefabs/") + balloonName);
    if (!templ) return;
    for (const Engine::Vec3& point : balloonPoints) {
        Engine::SceneObject* copy =
            OwnSceneObject(Engine::SceneObject::Instantiate(*templ->sceneObject()));
        if (!copy) continue;
        copy->SetActive(true);
        auto* balloon = copy->AddComponent<BalloonObject>();
        balloon->Init(this, point, efcExplodeName);
        balloons.emplace_back(balloon);
    }
}

// The name must be the one given to each balloon in Init, because Explode asks for the effect by
// it.
void BalloonView::InitEffect() {
    InitEffectPool(RequireChild("Effects"), efcExplodeName);
}

void BalloonView::BeforeTouchPoll() {
    for (auto& b : balloons)
        if (b) b->BeginTouchPass();
}

void BalloonView::AfterTouchPoll() {
    for (auto& b : balloons)
        if (b) b->UpdateState();
}

void BalloonView::TouchDown(const Engine::Touch& t) {
    TouchEventData* r = RecordOf(t);
    if (!r) return;
    r->isTouchUI = OverUI(t);
    if (r->isTouchUI) return;
    Engine::BoxCollider* hit = TouchItemAt(r->touchPoint);
    if (!hit) return;
    if (auto* balloon = hit->sceneObject()->GetComponent<BalloonObject>()) {
        balloon->SetTouchId(t.fingerId);
        balloon->touchPoint = {r->touchPoint.x, r->touchPoint.y, 0.0f};
    }
}

void BalloonView::TouchMove(const Engine::Touch& t) {
    TouchEventData* r = RecordOf(t);
    if (!r || r->isTouchUI) return;
    if (BalloonObject* balloon = HeldBy(t.fingerId)) {
        balloon->SeeFinger(t.fingerId);
        balloon->touchPoint = {r->touchPoint.x, r->touchPoint.y, 0.0f};
    }
}

// Only frees the finger; the flight starts in UpdateState, after the touch pass.
void BalloonView::TouchUp(const Engine::Touch& t) {
    TouchEventData* r = Served(t);
    if (!r || r->isTouchUI) return;
    if (BalloonObject* balloon = HeldBy(t.fingerId)) balloon->ReleaseFinger();
}

// A free balloon reports -1, so it matches no finger whose id is zero or more.
BalloonObject* BalloonView::HeldBy(int fingerId) {
    for (auto& b : balloons)
        if (b && b->touchFingerId() == fingerId) return b.Get();
    return nullptr;
}

void BalloonView::Destroy() {
    CommonView::Destroy();
    balloons.clear();
}

}  // namespace Game::Main::View
