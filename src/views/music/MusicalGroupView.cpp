#include "views/music/MusicalGroupView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/device/Log.h"
#include "platform/math/Vec3.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneObject.h"
#include "services/AudioManager.h"
#include "services/LayerConst.h"
#include "utils/KivTransform.h"
#include "views/anim/ClockAnimObject.h"

namespace Game::Main::View {

using Game::Kiv::KivTransform;
using Manager::AudioManager;

namespace {

// Spots 1-3 on the back row, 4 and 5 in front; each lamp hangs above its spot.
struct SpotPlace {
    Engine::Vec3 button;
    Engine::Vec3 lamp;
};
constexpr std::array<SpotPlace, MusicalGroupView::SPOT_NUM> kSpots{{
    {{-5.16f, -0.96f, 0.0f}, {-5.12f, 5.2f, -1.0f}},
    {{0.0f, -0.96f, 0.0f}, {0.0f, 5.2f, -1.0f}},
    {{5.2f, -0.96f, 0.0f}, {5.12f, 5.2f, -1.0f}},
    {{-2.54f, -4.47f, 0.0f}, {-2.52f, 4.0f, -1.0f}},
    {{2.77f, -4.47f, 0.0f}, {2.52f, 4.0f, -1.0f}},
}};
// A member stands this far above its spot's point.
constexpr float kItemRise = 0.65f;
// The spot that plays when the stage opens (spot 4).
constexpr int kFirstSpot = 3;
// A part is never set closer to its end than this, so a short part keeps playing.
constexpr double kEndMargin = 0.01;

std::string MusicName(int n) {
    return "music_mg_" + std::to_string(n);
}

// To the nearest tenth as the text "%.1f" gives it, so a tie rounds as that text does.
double ToTenth(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return std::strtod(text, nullptr);
}

Engine::AudioSource* PlayingSource(const MusicalGroupView::GroupButton& b) {
    Engine::AudioSource* s = b.audioPlayer ? b.audioPlayer->source.Get() : nullptr;
    return s && s->clip() && s->isPlaying() ? s : nullptr;
}

}  // namespace

MusicalGroupView::ItemObject::ItemObject(Engine::Transform* trans, std::string musicName)
    : trans(trans), musicName(std::move(musicName)) {}

void MusicalGroupView::ItemObject::SetEnabled(bool val) {
    if (Engine::Transform* t = trans.Get()) KivTransform::SetObjectActive(t, val);
}

void MusicalGroupView::ItemObject::SetPosition(Engine::Vec2 pos) {
    if (Engine::Transform* t = trans.Get()) t->SetPosition({pos.x, pos.y + kItemRise, 0.0f});
}

MusicalGroupView::GroupButton::GroupButton(Engine::Transform* obj, Engine::Transform* lamp)
    : audioPlayer(AudioManager::Instance().CreateAudioPlayer()),
      trans(obj),
      lampLight(lamp ? lamp->Find("Light") : nullptr) {}

void MusicalGroupView::GroupButton::SetItemIndex(int val) {
    curItemIndex = val;
    SetLampLightVisible(val != -1);
}

void MusicalGroupView::GroupButton::SetLampLightVisible(bool val) {
    if (Engine::Transform* light = lampLight.Get()) KivTransform::SetObjectActive(light, val);
}

void MusicalGroupView::GroupButton::PlayAudio() {
    if (!curItem) {
        StopAudio();
        return;
    }
    if (Engine::AudioSource* s = audioPlayer ? audioPlayer->source.Get() : nullptr) s->SetTime(0);
    AudioManager::Instance().PlayAudio(curItem->musicName, true, audioPlayer);
}

void MusicalGroupView::GroupButton::StopAudio() {
    AudioManager::Instance().StopAudio(audioPlayer);
}

MusicalGroupView::MusicalGroupView(Controller::SceneController* clr)
    : MusicActivity(clr, "MusicalGroupView") {}

// Every part is decoded while the stage loads: any tap may start any of them, in step at once.
std::vector<std::string> MusicalGroupView::Clips() const {
    std::vector<std::string> clips;
    for (int n = 1; n <= ITEM_NUM; ++n)
        clips.push_back(MusicName(n));
    clips.push_back("sound_touch");
    return clips;
}

void MusicalGroupView::InitGame() {
    if (!MakePanelHidePrefabs(panel)) return;
    PlaceItems();
    bg = TakeOutToScene("Prefabs/BG", {0.0f, 0.0f, 4.0f});
    if (Engine::Transform* clock = bg ? bg->Find("Clock") : nullptr)
        clock->sceneObject()->AddComponent<Anim::ClockAnimObject>()->InitAnim();
    else if (bg)
        Engine::Log::Error("view MusicalGroupView: the stage has no \"Clock\"");
    PlaceSpots();
    ChangeItem(groupBtns[kFirstSpot]);
}

void MusicalGroupView::PlaceItems() {
    items.reserve(ITEM_NUM);
    for (int n = 1; n <= ITEM_NUM; ++n) {
        Engine::Transform* item = RequireChild("Prefabs/Item/" + std::to_string(n));
        if (item) {
            item->SetParent(panel.Get(), false);
            KivTransform::SetLocalScaleXYZ(item, 1, 1, 1);
            KivTransform::SetObjectActive(item, false);
        }
        items.emplace_back(item, MusicName(n));
        unusedItemIndexs.push_back(n - 1);
    }
}

void MusicalGroupView::PlaceSpots() {
    Engine::Transform* lampTemplate = RequireChild("Prefabs/Lamp");
    groupBtns.reserve(SPOT_NUM);
    for (int i = 1; i <= SPOT_NUM; ++i) {
        const SpotPlace& place = kSpots[static_cast<std::size_t>(i - 1)];
        Engine::Transform* btn = RequireChild("Prefabs/Btn" + std::to_string(i));
        if (btn) {
            btn->sceneObject()->SetLayer(Game::Const::LayerConst::TOUCH_ITEM);
            btn->SetParent(panel.Get(), false);
            KivTransform::SetLocalScaleXYZ(btn, 1, 1, 1);
            KivTransform::SetXYZ(btn, place.button);
        }
        Engine::Transform* lamp = nullptr;
        if (lampTemplate) {
            lamp = Engine::SceneObject::Instantiate(*lampTemplate->sceneObject(), panel.Get())
                       ->transform();
            KivTransform::SetLocalScaleXYZ(lamp, 1, 1, 1);
            KivTransform::SetXYZ(lamp, place.lamp);
        }
        groupBtns.emplace_back(btn, lamp);
    }
}

void MusicalGroupView::TouchDown(const Engine::Touch& t) {
    TouchEventData* r = PressRecord(t);
    if (!r || r->isTouchUI) return;
    if (GroupButton* spot = SpotAt(r->touchPoint)) ChangeItem(*spot);
}

// The first hit that is a spot; other colliders on the touch layer are passed over.
MusicalGroupView::GroupButton* MusicalGroupView::SpotAt(Engine::Vec2 point) {
    GroupButton* found = nullptr;
    FirstTouchItem(point, [&](const Engine::BoxCollider& hit) {
        auto it = std::find_if(groupBtns.begin(), groupBtns.end(), [&](const GroupButton& b) {
            return b.trans && b.EqualObject(hit.transform());
        });
        if (it != groupBtns.end()) found = &*it;
        return found != nullptr;
    });
    return found;
}

void MusicalGroupView::ChangeItem(GroupButton& btn) {
    if (btn.changNum >= kMaxChanges) {
        // Silent: the member stays held (not free) until the spot's next tap.
        btn.changNum = 0;
        if (btn.curItem) {
            btn.curItem->SetEnabled(false);
            btn.SetLampLightVisible(false);
            btn.StopAudio();
        }
        return;
    }
    ++btn.changNum;
    if (btn.curItemIndex >= 0 && btn.curItemIndex < ITEM_NUM &&
        std::find(unusedItemIndexs.begin(), unusedItemIndexs.end(), btn.curItemIndex) ==
            unusedItemIndexs.end())
        unusedItemIndexs.push_back(btn.curItemIndex);
    const int index = unusedItemIndexs.front();
    unusedItemIndexs.pop_front();
    if (btn.curItem) {
        btn.curItem->SetEnabled(false);
        btn.curItemIndex = -1;
        btn.SetLampLightVisible(false);
        btn.StopAudio();
    }
    btn.SetItemIndex(index);
    btn.curItem = &items[static_cast<std::size_t>(index)];
    btn.curItem->SetEnabled(true);
    if (Engine::Transform* spot = btn.trans.Get())
        btn.curItem->SetPosition({spot->position().x, spot->position().y});
    btn.PlayAudio();
    KeepInStep();
}

// All parts share one length, so one position keeps them together; the newest part starts at
// 0 and joins the others. Short parts are held just before their end rather than past it.
void MusicalGroupView::KeepInStep() {
    double m = -1.0;
    for (const GroupButton& b : groupBtns)
        if (Engine::AudioSource* s = PlayingSource(b)) m = std::max(m, s->time());
    if (m <= 0.0) return;
    const double t = ToTenth(m);
    for (const GroupButton& b : groupBtns) {
        Engine::AudioSource* s = PlayingSource(b);
        if (!s) continue;
        const double end = s->length() - kEndMargin;
        if (t > end && b.curItemIndex >= 0 && b.curItemIndex < ITEM_NUM &&
            !shortLogged_[static_cast<std::size_t>(b.curItemIndex)]) {
            shortLogged_[static_cast<std::size_t>(b.curItemIndex)] = true;
            Engine::Log::Warning("view MusicalGroupView: \"" + s->clip()->name() +
                                 "\" is shorter than the band's other parts; it cannot keep step");
        }
        s->SetTime(std::min(t, end));
    }
}

void MusicalGroupView::Destroy() {
    BaseView::Destroy();
    AudioManager::Instance().StopMusic();
    // The scene controller's audio clear has already ended the spots' channels.
    groupBtns.clear();
    items.clear();
    unusedItemIndexs.clear();
}

}  // namespace Game::Main::View
