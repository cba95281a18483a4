#include "views/music/InstrumentView.h"

#include <algorithm>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "services/AudioManager.h"
#include "services/LayerConst.h"
#include "services/UIManager.h"
#include "utils/KivTransform.h"

namespace Game::Main::View {

using Game::Kiv::KivTransform;

namespace {

// Note buttons 1.27 apart from x = -5.73, each a hundredth nearer than the one before.
constexpr float kBtnGap = 1.27f;
constexpr float kBtnX = -7.0f;
constexpr float kBtnY = -3.96f;
constexpr float kBtnZStep = -0.01f;

template <int N>
std::array<std::string, N> Variants(const char* prefix) {
    std::array<std::string, N> out;
    for (int i = 0; i < N; ++i)
        out[static_cast<std::size_t>(i)] = prefix + std::to_string(i + 1);
    return out;
}

static_assert(*std::max_element(InstrumentView::standbyNums.begin(),
                                InstrumentView::standbyNums.end()) <= InstrumentView::kMaxStandby);
static_assert(*std::max_element(InstrumentView::poseNums.begin(), InstrumentView::poseNums.end()) <=
              InstrumentView::kMaxPose);

}  // namespace

// The note names are needed before the layout is built: the chosen instrument's notes decode
// while it loads.
InstrumentView::InstrumentView(Controller::SceneController* clr)
    : MusicActivity(clr, "InstrumentView"),
      soundNames(NumberedClips<BTN_NUM>("sound_ins_", INSTRUMENT_NUM)),
      notes(ClipChoices(soundNames),
            // Notes play on touch; there is nothing to start when a set is ready.
            nullptr) {}

const std::string& InstrumentView::StandbyName(int num) {
    static const auto names = Variants<kMaxStandby>(standbyAnimName);
    return names[static_cast<std::size_t>(num - 1)];
}

const std::string& InstrumentView::PoseName(int num) {
    static const auto names = Variants<kMaxPose>(poseAnimName);
    return names[static_cast<std::size_t>(num - 1)];
}

std::vector<std::string> InstrumentView::Clips() const {
    return ChosenClipsAndTouch(soundNames[static_cast<std::size_t>(selectInstrumentIndex)]);
}

void InstrumentView::InitGame() {
    if (!MakePanelHidePrefabs(panel)) return;

    btnBG = TakeOutToScene("Prefabs/BtnBG", {0.0f, -3.86f, 1.0f});
    bg = TakeOutToScene("Prefabs/BG", {0.0f, 0.0f, 3.0f});
    PlaceFigures();
    PlaceButtons();

    InitSelectors("BtnInstrument", INSTRUMENT_NUM, instrumentBtns,
                  [this](int k) { SetSelectInstrument(k); });
}

// Holders and components stay index-aligned (null where missing), so instrument i is always
// entry i whatever the layout lacks.
void InstrumentView::PlaceFigures() {
    for (int k = 1; k <= INSTRUMENT_NUM; ++k) {
        Engine::Transform* holder = RequireChild("Prefabs/Anim/" + std::to_string(k));
        animObjs.emplace_back(holder);
        anims.emplace_back(nullptr);
        if (!holder) continue;
        holder->SetParent(panel.Get(), false);
        KivTransform::SetLocalScaleXYZ(holder, 1, 1, 1);
        KivTransform::SetXYZ(holder, 0.0f, 0.0f, 3.0f);
        Engine::Transform* figure = holder->Find("Anim");
        anims.back() =
            figure ? figure->sceneObject()->GetComponent<Engine::SkeletonAnimation>() : nullptr;
        // A configuration error worth knowing in every build, as the song scenes' is.
        if (!anims.back()) Engine::Log::Error("动画 " + std::to_string(k) + " 配置错误");
    }
}

void InstrumentView::PlaceButtons() {
    btns.reserve(BTN_NUM);
    for (int i = 1; i <= BTN_NUM; ++i) {
        Engine::Transform* btn = RequireChild("Prefabs/Btn" + std::to_string(i));
        if (!btn) continue;
        btn->sceneObject()->SetLayer(Game::Const::LayerConst::TOUCH_ITEM);
        btn->SetParent(panel.Get(), false);
        KivTransform::SetLocalScaleXYZ(btn, 1, 1, 1);
        auto fi = static_cast<float>(i);
        KivTransform::SetXYZ(btn, kBtnGap * fi + kBtnX, kBtnY, kBtnZStep * fi);
        btns.emplace_back(btn);
    }
}

void InstrumentView::InitEffect() {
    InitMusicEffects(true);
}

void InstrumentView::SetSelectInstrument(int val) {
    if (val < 0 || val >= INSTRUMENT_NUM) {
        Engine::Log::Error("view InstrumentView: there is no instrument " +
                           std::to_string(val + 1));
        return;
    }
    curAnim = nullptr;
    selectInstrumentIndex = val;
    for (int i = 0; i < INSTRUMENT_NUM; ++i) {
        auto at = static_cast<std::size_t>(i);
        if (at < animObjs.size() && animObjs[at]) {
            KivTransform::SetObjectActive(animObjs[at].Get(), i == val);
            if (i == val) curAnim = anims[at];
        }
        if (at < instrumentBtns.size() && instrumentBtns[at])
            if (Engine::Transform* select = instrumentBtns[at]->Find("Select"))
                KivTransform::SetObjectActive(select, i == val);
    }
    auto chosen = static_cast<std::size_t>(val);
    curSoundNames = &soundNames[chosen];
    standbyNum = standbyNums[chosen];
    poseNum = poseNums[chosen];
    PlayStandbyAnim();
    notes.Choose(val);
}

void InstrumentView::BeforeTouchPoll() {
    notes.Poll();
    ForgetFingersOnButtons();
}

// The buttons a finger is on this frame are drawn pressed, all others up (with no finger down or
// moving, every record's button was cleared before the poll).
void InstrumentView::AfterTouchPoll() {
    DrawButtonsUnderFingers(btns);
}

void InstrumentView::TouchDown(const Engine::Touch& t) {
    TouchEventData* r = PressRecord(t);
    if (!r || r->isTouchUI) return;
    CheckTouchBtn(*r);
    // With the last button forgotten, a press on a button is always an entry: its burst.
    ShowTouchEfc(*r);
    PlayTouchSound(*r);
}

void InstrumentView::TouchMove(const Engine::Touch& t) {
    TouchEventData* r = MoveRecord(t);
    if (!r) return;
    if (r->isTouchUI) return;
    CheckTouchBtn(*r);
    if (!r->touchBtn) {
        r->efcTimer += Engine::Time::frameTime();
        if (r->efcTimer >= kFireworksRepeat) {
            r->efcTimer = 0.0f;
            ShowTouchEfc(*r);
        }
    } else if (r->isTouchDifBtn) {
        ShowTouchEfc(*r);
        PlayTouchSound(*r);
    }
}

void InstrumentView::TouchUp(const Engine::Touch& t) {
    if (TouchEventData* r = Served(t)) r->Reset();
}

void InstrumentView::PlayTouchSound(const TouchEventData& r) {
    Engine::Transform* btn = r.touchBtn.Get();
    if (!curSoundNames || !btn || !r.isTouchDifBtn) return;
    // Buttons are "Btn1" to "Btn10"; anything else on the touch layer has no note.
    int n = NumberAfter(btn->sceneObject()->name(), 3);
    if (n < 1 || n > BTN_NUM) return;
    Manager::AudioManager::Instance().PlaySound((*curSoundNames)[static_cast<std::size_t>(n - 1)],
                                                0);
    PlayPoseAnim(((n - 1) % poseNum) + 1);
}

// Only an idle player strikes a pose: notes during a pose sound but leave it alone.
void InstrumentView::PlayPoseAnim(int num) {
    Engine::SkeletonAnimation* anim = curAnim.Get();
    if (!anim || anim->currentAnimationName().find(standbyAnimName) == std::string::npos) return;
    // A pose the figure lacks leaves it idling, with nothing queued behind the idle.
    if (!anim->SetAnimation(PoseName(num), false)) return;
    anim->AddAnimation(StandbyName(Engine::Random::Shared().Range(1, standbyNum + 1)), true, 0.0f);
}

void InstrumentView::PlayStandbyAnim() {
    if (Engine::SkeletonAnimation* anim = curAnim.Get())
        anim->SetAnimation(StandbyName(Engine::Random::Shared().Range(1, standbyNum + 1)), true);
}

void InstrumentView::Destroy() {
    CommonView::Destroy();
    animObjs.clear();
    anims.clear();
    curAnim = nullptr;
    btns.clear();
    instrumentBtns.clear();
}

}  // namespace Game::Main::View
