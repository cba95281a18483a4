/*
 * Drives a carousel of activity buttons whose one shared position is the grid's anchored x.
 * OnLoaded wires the layout and collects the buttons; dragging, the arrows and taps on a side
 * button all end in ChangeBtnIndex, which sets a target that Tick slides the grid towards. Each
 * button's scale follows from its distance to the grid's x, so code that moves the grid must call
 * UpdateBtnScale. Positions count from 1, while the tables are indexed from 0.
 */
#include "views/MainView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/ViewLogic.h"
#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/PointerEventData.h"
#include "services/AudioManager.h"
#include "services/UIEventSystem.h"
#include "utils/KivTransform.h"
#include "views/SceneController.h"

namespace Game::Main::View {

using Controller::SceneController;
using Engine::EventTriggerType;
using Game::Kiv::KivTransform;

namespace {

struct Activity {
    const char* child;
    SceneController::ViewType type;
};

// Carousel positions 1 to 8, in the order the grid's buttons stand.
constexpr std::array<Activity, 8> kActivities = {{
    {"BtnMusic", SceneController::ViewType::MUSIC},
    {"BtnInstrument", SceneController::ViewType::INSTRUMENT},
    {"BtnSound", SceneController::ViewType::SOUND},
    {"BtnMusicalGroup", SceneController::ViewType::MUSICAL_GROUP},
    {"BtnFireworks", SceneController::ViewType::FIREWORKS},
    {"BtnBalloon", SceneController::ViewType::BALLOON},
    {"BtnBubble", SceneController::ViewType::BUBBLE},
    {"BtnEgg", SceneController::ViewType::EGG},
}};

// A null t is skipped quietly, as RequireChild has already logged the missing child.
void OnEvent(Engine::Transform* t, EventTriggerType kind,
             Manager::UIEventSystem::Callback callback) {
    if (t)
        Manager::UIEventSystem::Get(t->sceneObject())->AddEventListener(kind, std::move(callback));
}

}  // namespace

// Here x is the grid position that centres this button. The scale falls linearly with the
// distance: 0 gives 1, 256 gives 0.75, 512 gives 0.5, and it stays at 0.5 beyond that.
void MainView::BtnObject::CalculateScale(float val) {
    float d = std::fabs(x - val);
    tempVal = d;
    float s = d > 512.0f ? 0.5f : d * (-1.0f / 512.0f) * 0.5f + 1.0f;
    if (Engine::Transform* t = btn.Get()) {
        Engine::Vec3 scale = t->localScale();
        t->SetLocalScale({s, s, scale.z});
    }
}

MainView::MainView(SceneController* clr) : BaseView(LayoutPathFor("MainView")), clr(clr) {
    viewName = "MainView";
}

std::vector<std::string> MainView::Clips() const {
    return {"music_main_view", "sound_touch"};
}

void MainView::OnLoaded() {
    auto* viewLogic = rootObject->AddComponent<ViewLogic>();
    viewLogic->SetView(this);
    logic = viewLogic;
    title = RequireChild("Title/Sprite");
    bg = ToSceneRoot(RequireChild("BG"), {20.0f, 5.0f, 1.0f}, {0.0f, 0.0f, 2.0f});
    // Made outside the root, so it must be owned to go with the view. Efc1 and Efc2 move under it
    // below and are destroyed along with it.
    efc = OwnSceneObject(Engine::SceneObject::Create("Efc"))->transform();
    efc->SetPosition({0.0f, 0.0f, 1.0f});
    for (const char* name : {"Efc1", "Efc2"}) {
        if (Engine::Transform* e = RequireChild(name)) {
            e->SetParent(efc.Get(), true);
            e->SetLocalScale(Engine::Vec3::One());
            e->SetLocalPosition({0.0f, -5.12f, 0.0f});
        }
    }
    cloud = ToSceneRoot(RequireChild("Cloud"), Engine::Vec3::One(), {0.0f, 0.0f, 1.0f});
    // A step in normalized scroll units, which StepBy rounds to a whole button.
    preVal = 0.125f;

    Engine::Transform* scroll = RequireChild("ScrollRect");
    OnEvent(scroll, EventTriggerType::BeginDrag, [this](auto& d) { OnBeginDrag(d); });
    OnEvent(scroll, EventTriggerType::EndDrag, [this](auto& d) { OnEndDrag(d); });
    OnEvent(scroll, EventTriggerType::Drag, [this](auto& d) { OnDrag(d); });
    if (scroll) scrollRect = scroll->sceneObject()->GetComponent<Engine::ScrollArea>();
    if (scroll && !scrollRect)
        Engine::Log::Error("view MainView: \"ScrollRect\" has no scroll area");

    Engine::Transform* grid = RequireChild("ScrollRect/Grid");
    if (grid) {
        for (int i = 0; i < grid->childCount(); ++i) {
            Engine::Transform* child = grid->GetChild(i);
            // Placeholders are left out, and the position uses btns.size() rather than i, so they
            // leave no gap in the spacing.
            if (child->sceneObject()->name().find("Null") != std::string::npos) continue;
            btns.emplace_back(child,
                              static_cast<float>(startX) - gapX * static_cast<float>(btns.size()));
        }
    }
    // Must stay in the order of kActivities, since both are indexed by k below.
    std::array<Engine::Ref<Engine::SceneObject>*, 8> fields = {
        &btnMusic,     &btnInstrument, &btnSound,  &btnMusicalGroup,
        &btnFireworks, &btnBalloon,    &btnBubble, &btnEgg};
    for (std::size_t k = 0; k < kActivities.size(); ++k) {
        Engine::Transform* btn =
            RequireChild(std::string("ScrollRect/Grid/") + kActivities[k].child);
        if (!btn) continue;
        *fields[k] = btn->sceneObject();
        int position = static_cast<int>(k) + 1;
        OnEvent(btn, EventTriggerType::PointerClick,
                [this, position](auto&) { OnActivityClick(position); });
    }
    OnEvent(RequireChild("BtnLeft"), EventTriggerType::PointerClick,
            [this](auto& d) { OnBtnLeftClick(d); });
    OnEvent(RequireChild("BtnRight"), EventTriggerType::PointerClick,
            [this](auto& d) { OnBtnRightClick(d); });
    // Needed before the next two calls, which place the grid and read its x through gridRect.
    gridRect = grid ? dynamic_cast<Engine::RectTransform*>(grid) : nullptr;
    SetInitBtnIndex(curBtnIndex);
    UpdateBtnScale();
    isPlayAnim = true;
    Manager::AudioManager::Instance().PlayMusic("music_main_view");
}

Engine::Transform* MainView::ToSceneRoot(Engine::Transform* t, Engine::Vec3 scale,
                                         Engine::Vec3 position) {
    // Detaching comes first, so the scale and position are set relative to the scene root. A null
    // t is passed back untouched.
    if (DetachToScene(t)) {
        t->SetLocalScale(scale);
        t->SetPosition(position);
    }
    return t;
}

void MainView::SetInitBtnIndex(int index) {
    curBtnIndex = index;
    if (gridRect)
        gridRect->SetAnchoredPosition(
            {static_cast<float>(startX) - gapX * static_cast<float>(index - 1), 0.0f});
}

float MainView::GridX() const {
    return gridRect ? gridRect->anchoredPosition().x : 0.0f;
}

void MainView::UpdateBtnScale() {
    float x = GridX();
    for (BtnObject& b : btns)
        b.CalculateScale(x);
}

void MainView::Tick() {
    BaseView::Tick();
    float dt = Engine::Time::frameTime();
    if (isPlayAnim) {
        animTimer += 2.0f * dt;
        // Pulses the title between 0.76 and 0.84, one cycle taking about 3.14 s.
        float s = std::sin(animTimer) * 0.04f + 0.8f;
        KivTransform::SetLocalScaleXY(title.Get(), s, s);
    }
    if (isPlayGridAnim) {
        // The slide is linear and lasts about a third of a second whatever the distance. Capping
        // the timer at 1 makes the last step land on the target instead of passing it.
        gridAnimTimer += 3.0f * dt;
        if (gridAnimTimer >= 1.0f) {
            isPlayGridAnim = false;
            gridAnimTimer = 1.0f;
        }
        float t = std::clamp(gridAnimTimer, 0.0f, 1.0f);
        if (gridRect)
            gridRect->SetAnchoredPosition({startGridX + t * (targetGridX - startGridX), 0.0f});
        UpdateBtnScale();
    }
}

void MainView::OnBeginDrag(Engine::PointerEventData&) {
    // Otherwise Tick would keep overwriting the position the finger gives the grid.
    isPlayGridAnim = false;
}

void MainView::OnDrag(Engine::PointerEventData&) {
    UpdateBtnScale();
}

void MainView::OnEndDrag(Engine::PointerEventData&) {
    // Leftover scroll velocity would compete with the snap animation started below.
    if (scrollRect) scrollRect->StopMovement();
    if (btnNum < 1) return;
    ChangeBtnIndex(SnapIndex(GridX()));
}

// Finds the nearest position by testing the midpoints between neighbours. A grid 1.4 gaps left of
// startX fails the 0.5 test and passes the 1.5 one, giving 2; exactly 0.5 still gives 1. Beyond
// the last midpoint the loop runs out at btnNum.
int MainView::SnapIndex(float gridX) const {
    int k = 1;
    for (; k < btnNum; ++k)
        if (gridX >= static_cast<float>(startX) - (static_cast<float>(k - 1) + 0.5f) * gapX) break;
    return k;
}

// Starts from the grid's present x, so a change in mid-slide continues without a jump. The index
// changes at once, before the slide ends, so another tap on the same button already opens its
// activity.
void MainView::ChangeBtnIndex(int val) {
    curBtnIndex = val;
    targetGridX = static_cast<float>(startX) - gapX * static_cast<float>(val - 1);
    startGridX = GridX();
    gridAnimTimer = 0.0f;
    isPlayGridAnim = true;
}

// A tap on a side button only brings it to the centre; a tap on the current one opens it. The
// index k - 1 is valid because OnLoaded passes positions 1 to 8.
void MainView::OnActivityClick(int k) {
    if (curBtnIndex == k)
        clr->OpenView(kActivities[static_cast<std::size_t>(k - 1)].type, nullptr);
    else
        ChangeBtnIndex(k);
    Manager::AudioManager::Instance().PlaySound("sound_touch", 0);
}

void MainView::StepBy(float delta) {
    if (!scrollRect || btnNum < 2) return;
    // With btnNum 8 and position 3, the scroll is 2/7; adding 0.125 gives about 0.411, times 7 is
    // 2.875, which rounds to 3 and so selects position 4. The clamp keeps a step at either end on
    // the last button there.
    float n = std::clamp(scrollRect->horizontalNormalizedPosition() + delta, 0.0f, 1.0f);
    ChangeBtnIndex(static_cast<int>(std::lround(n * static_cast<float>(btnNum - 1))) + 1);
}

void MainView::OnBtnLeftClick(Engine::PointerEventData&) {
    StepBy(-preVal);
}

void MainView::OnBtnRightClick(Engine::PointerEventData&) {
    StepBy(preVal);
}

void MainView::Destroy() {
    BaseView::Destroy();
    // The index is a plain member and outlives the teardown above; handing it to the controller
    // keeps the selected position after this view is gone.
    clr->SetMainViewBtnIndex(curBtnIndex);
}

}  // namespace Game::Main::View
