#include "views/music/SoundView.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "services/AudioManager.h"
#include "services/LayerConst.h"
#include "utils/KivTransform.h"
#include "views/anim/ViewAnim.h"

namespace Game::Main::View {

using Game::Kiv::KivTransform;

namespace {

// Two rows of five, 2.52 apart from x = -5.06; each button a hundredth nearer than the one
// before, the lower row a tenth further back.
constexpr float kBtnGap = 2.52f;
constexpr float kBtnX = -7.58f;
constexpr float kUpperY = -2.4f;
constexpr float kLowerY = -4.1f;
constexpr float kBtnZStep = -0.01f;
constexpr float kLowerZ = 0.1f;
constexpr int kRowNum = 5;

}  // namespace

SoundButton::SoundButton(Engine::Transform* obj) : MusicButton(obj) {
    for (int k = 0; k < ICON_NUM; ++k)
        icons[static_cast<std::size_t>(k)] =
            obj ? obj->Find("Icon" + std::to_string(k + 1)) : nullptr;
}

void SoundButton::SetIconIndex(int index) {
    for (int k = 0; k < ICON_NUM; ++k)
        if (Engine::Transform* icon = icons[static_cast<std::size_t>(k)].Get())
            KivTransform::SetObjectActive(icon, k == index);
}

// The sound names are needed before the layout is built: the chosen board's sounds decode while
// it loads.
SoundView::SoundView(Controller::SceneController* clr)
    : MusicActivity(clr, "SoundView"),
      soundNames(NumberedClips<BTN_NUM>("sound_", SOUND_NUM)),
      sounds(ClipChoices(soundNames),
             // Sounds play on release; there is nothing to start when a board is ready.
             nullptr) {}

std::vector<std::string> SoundView::Clips() const {
    return ChosenClipsAndTouch(soundNames[static_cast<std::size_t>(selectSoundIndex)]);
}

void SoundView::InitGame() {
    if (!MakePanelHidePrefabs(panel)) return;

    btnBG = TakeOutToScene("Prefabs/BtnBG", {0.0f, -3.4f, 1.0f});
    PlaceScenes(Anim::ViewAnim::Kind::Sound, SOUND_NUM, bgs, anims);
    PlaceButtons();

    InitSelectors("BtnSound", SOUND_NUM, soundBtns, [this](int k) { SetSelectSound(k); });
}

void SoundView::PlaceButtons() {
    btns.reserve(BTN_NUM);
    for (int i = 1; i <= BTN_NUM; ++i) {
        Engine::Transform* btn = RequireChild("Prefabs/Btn" + std::to_string(i));
        if (!btn) continue;
        btn->sceneObject()->SetLayer(Game::Const::LayerConst::TOUCH_ITEM);
        btn->SetParent(panel.Get(), false);
        KivTransform::SetLocalScaleXYZ(btn, 1, 1, 1);
        const bool upper = i <= kRowNum;
        const auto column = static_cast<float>(upper ? i : i - kRowNum);
        const float z = kBtnZStep * static_cast<float>(i) + (upper ? 0.0f : kLowerZ);
        KivTransform::SetXYZ(btn, kBtnGap * column + kBtnX, upper ? kUpperY : kLowerY, z);
        btns.emplace_back(btn);
    }
}

void SoundView::InitEffect() {
    InitMusicEffects(false);
}

void SoundView::SetSelectSound(int val) {
    if (val < 0 || val >= SOUND_NUM) {
        Engine::Log::Error("view SoundView: there is no board " + std::to_string(val + 1));
        return;
    }
    selectSoundIndex = val;
    curAnim = ShowScene(val, bgs, anims, soundBtns);
    for (SoundButton& b : btns)
        b.SetIconIndex(val);
    curSoundNames = &soundNames[static_cast<std::size_t>(val)];
    // The chosen scene moves from its rest pose on, whatever the fingers do.
    if (Anim::ViewAnim* anim = curAnim.Get()) {
        anim->InitAnim();
        anim->IsPlaying(true);
    }
    sounds.Choose(val);
}

void SoundView::BeforeTouchPoll() {
    sounds.Poll();
    ForgetFingersOnButtons();
}

void SoundView::AfterTouchPoll() {
    DrawButtons();
}

// A button is drawn pressed exactly while the finger that pressed it is still on it: a finger
// that slid off shows it up again, and coming back presses it again.
void SoundView::DrawButtons() {
    for (SoundButton& b : btns) {
        bool down =
            isTouched &&
            std::any_of(touchEvtDatas.begin(), touchEvtDatas.end(), [&](const TouchEventData& r) {
                return r.downTouchBtn && r.touchBtn == r.downTouchBtn &&
                       b.EqualObject(r.touchBtn.Get());
            });
        b.IsDown(down);
    }
}

void SoundView::TouchDown(const Engine::Touch& t) {
    TouchEventData* r = PressRecord(t);
    if (!r) return;
    if (!r->isTouchUI) CheckTouchBtn(*r);
    r->downTouchBtn = r->touchBtn;
    // A press on a button waits for its release; only the scene answers at once.
    if (!r->isTouchUI && !r->touchBtn) ShowTouchEfc(*r);
}

void SoundView::TouchMove(const Engine::Touch& t) {
    TouchEventData* r = MoveRecord(t);
    if (!r) return;
    if (r->isTouchUI || r->downTouchBtn) {
        CheckTouchBtn(*r);
        return;
    }
    // A finger that went down on the scene is never tested against the buttons: it draws
    // fireworks across them and presses none.
    r->efcTimer += Engine::Time::frameTime();
    if (!r->touchBtn && r->efcTimer >= kFireworksRepeat) {
        r->efcTimer = 0.0f;
        ShowTouchEfc(*r);
    }
}

void SoundView::TouchUp(const Engine::Touch& t) {
    TouchEventData* r = TrackTouch(t);
    if (!r || !r->downTouchBtn) return;
    CheckTouchBtn(*r);
    Engine::Transform* btn = r->touchBtn.Get();
    if (!curSoundNames || !btn || btn != r->downTouchBtn.Get()) return;
    // Buttons are "Btn1" to "Btn10"; anything else on the touch layer has no sound.
    int n = NumberAfter(btn->sceneObject()->name(), 3);
    if (n < 1 || n > BTN_NUM) return;
    Manager::AudioManager::Instance().PlaySound((*curSoundNames)[static_cast<std::size_t>(n - 1)],
                                                0);
}

void SoundView::Destroy() {
    CommonView::Destroy();
    Manager::AudioManager::Instance().StopMusic();
    bgs.clear();
    anims.clear();
    curAnim = nullptr;
    btns.clear();
    soundBtns.clear();
}

}  // namespace Game::Main::View
