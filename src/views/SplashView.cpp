/*
 * Walks the icon from 5 units left of LeftPoint to 5 units right of RightPoint, and pops up a
 * point with its sound at four of the nine marks between them. OnLoaded finds the children, works
 * out the path and starts MainLoop. The end of the walk, a press on the mask and an incomplete
 * layout all lead to Finish.
 */
#include "views/SplashView.h"

#include <string>

#include "core/Client.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/ui/PointerEventData.h"
#include "services/AudioManager.h"
#include "services/UIEventSystem.h"
#include "utils/KivTransform.h"
#include "views/SceneController.h"

namespace Game::Main::View {

using Game::Kiv::KivTransform;

SplashView::SplashView(Controller::SceneController* clr)
    : BaseView(LayoutPathFor("SplashView")), clr(clr) {
    viewName = "SplashView";
}

// These names must match those MainLoop builds from curPointIndex + 1.
std::vector<std::string> SplashView::Clips() const {
    return {"sound_bug_point_1", "sound_bug_point_2", "sound_bug_point_3", "sound_bug_point_4"};
}

void SplashView::OnLoaded() {
    icon = RequireChild("Icon");
    Engine::Transform* left = RequireChild("LeftPoint");
    Engine::Transform* right = RequireChild("RightPoint");
    Engine::Transform* pointsRoot = RequireChild("Points");
    Engine::Transform* mask = RequireChild("CloseMask");
    // Child order is the order in which the points appear.
    if (pointsRoot)
        for (int i = 0; i < pointsRoot->childCount(); ++i)
            points.emplace_back(pointsRoot->GetChild(i));
    if (pointsRoot && points.size() < POINT_NUM)
        Engine::Log::Error("view SplashView: \"Points\" has " + std::to_string(points.size()) +
                           " children, it needs 4");
    if (!icon || !left || !right || !mask || points.size() < POINT_NUM) {
        // A broken splash is skipped rather than shown half-working.
        Finish();
        return;
    }
    iconY = icon->position().y;
    startX = left->position().x;
    float r = right->position().x;
    // With LeftPoint at x -9 and RightPoint at 9, step is 2 and the icon travels from -14 to 14.
    step = (r - startX) / STEP_NUM;
    endX = r + 5.0f;
    curX = startX - 5.0f;
    KivTransform::SetXYZ(icon.Get(), curX, iconY, 0.0f);
    closeMask = mask->sceneObject();
    Manager::UIEventSystem::Get(closeMask.Get())
        ->AddEventListener(Engine::EventTriggerType::PointerDown,
                           [this](Engine::PointerEventData& d) { OnCloseMaskDown(d); });
    // Started last, because the loop relies on the path values set above.
    Client::Instance->StartTask(MainLoop());
}

Engine::FrameTask SplashView::MainLoop() {
    Handle<SplashView> self(this, lifeline());
    // The view may be destroyed while the loop is suspended, so this is checked after each resume
    // before any member is read; the handle comes first because transform is itself a member.
    auto gone = [&] { return !self || !transform; };
    while (!gone() && curX < endX) {
        curX += Engine::Time::fixedStep() * SPEED;
        KivTransform::SetXYZ(icon.Get(), curX, iconY, 0.0f);
        // At most one mark is handled per pass. In the example from OnLoaded the marks lie at -7,
        // -5 and so on up to 9.
        if (curStepIndex < STEP_NUM) {
            float t = startX + step * static_cast<float>(curStepIndex + 1);
            if (curX >= t) {
                // Indexes 2 to 5 are the middle four marks, one for each point: -3, -1, 1 and 3 in
                // that example.
                if (curStepIndex >= 2 && curStepIndex <= 5 && curPointIndex < POINT_NUM) {
                    Engine::Transform* point = points[curPointIndex].Get();
                    KivTransform::SetXYZ(point, t, iconY, 0.0f);
                    if (auto* anim =
                            point ? point->sceneObject()->GetComponent<Engine::AnimationPlayer>()
                                  : nullptr)
                        anim->Play("Anim");
                    Manager::AudioManager::Instance().PlaySound(
                        "sound_bug_point_" + std::to_string(curPointIndex + 1), 0);
                    ++curPointIndex;
                }
                ++curStepIndex;
            }
        }
        // The loop still suspends once after this; on resuming, its condition ends it.
        if (curX >= endX) Finish();
        co_await Engine::NextFixedStep();
    }
}

void SplashView::OnCloseMaskDown(Engine::PointerEventData&) {
    Finish();
}

void SplashView::Finish() {
    if (finished_) return;
    // Set before the call, so a Finish reached again from within it returns at once.
    finished_ = true;
    clr->OnSplashViewClose();
}

}  // namespace Game::Main::View
