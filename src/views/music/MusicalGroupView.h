#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Touch.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "services/AudioPlayer.h"
#include "views/BaseView.h"
#include "views/TouchInput.h"
#include "views/music/MusicActivity.h"

namespace Game::Main::View {

// One finger of the band stage: only its press does anything.
struct BandTouchEventData : TouchRecord {
    using TouchRecord::TouchRecord;

    // The finger went down on the UI; the stage ignores it.
    bool isTouchUI = false;
    // The finger on the UI camera's world plane (the shared press head keeps it).
    Engine::Vec2 touchUIPoint;

    void Reset() {}
};

// The band stage: five spots, each with a lamp above it, and twenty band members with a looping
// part each. A tap on a spot puts the next free member on it and starts its part in step with
// the parts already playing; the sixth tap since the spot was last silent empties it. At the
// start spot 4 plays member 1, and a wall clock shows the device's time.
class MusicalGroupView : public MusicActivity<MusicalGroupView, BaseView, BandTouchEventData> {
  public:
    static constexpr int ITEM_NUM = 20;
    static constexpr int SPOT_NUM = 5;
    // Taps a spot takes before the next one silences it.
    static constexpr int kMaxChanges = 5;

    // One band member: its picture and its looping part.
    struct ItemObject {
        ItemObject(Engine::Transform* trans, std::string musicName);

        void SetEnabled(bool val);
        // Stands the member 0.65 above pos (the spot's point), at z 0.
        void SetPosition(Engine::Vec2 pos);

        Engine::Ref<Engine::Transform> trans;
        std::string musicName;
    };

    // One spot: its button, its lamp's light, its own audio channel and the member on it.
    struct GroupButton {
        GroupButton(Engine::Transform* obj, Engine::Transform* lamp);

        bool EqualObject(const Engine::Transform* obj) const { return trans.Get() == obj; }
        // The lamp is lit exactly while the index names a member.
        void SetItemIndex(int val);
        void SetLampLightVisible(bool val);
        // The member's part from its start, looping; silence when the spot has none.
        void PlayAudio();
        void StopAudio();

        std::shared_ptr<Manager::AudioPlayer> audioPlayer;
        int curItemIndex = -1;
        int changNum = 0;
        ItemObject* curItem = nullptr;
        Engine::Ref<Engine::Transform> trans;
        Engine::Ref<Engine::Transform> lampLight;
    };

    explicit MusicalGroupView(Controller::SceneController* clr);

    void Destroy() override;

    void TouchDown(const Engine::Touch& t);
    void TouchMove(const Engine::Touch&) {}
    void TouchUp(const Engine::Touch&) {}

    void InitGame();
    void ChangeItem(GroupButton& btn);

    Engine::Ref<Engine::Transform> panel;
    Engine::Ref<Engine::Transform> bg;
    // The five spots in the order of their numbers; one the layout lacks has no button (logged)
    // and is never hit.
    std::vector<GroupButton> groupBtns;
    // Index = member number - 1; a member the layout lacks has no picture (logged) and still
    // plays its part.
    std::vector<ItemObject> items;
    // The free members, the next to be given out first.
    std::deque<int> unusedItemIndexs;

  protected:
    std::vector<std::string> Clips() const override;

  private:
    void PlaceItems();
    void PlaceSpots();
    // Sets every playing part to the furthest one's position, to the tenth of a second.
    void KeepInStep();
    GroupButton* SpotAt(Engine::Vec2 point);

    // Member index -> its part is shorter than the shared position was (logged once).
    std::array<bool, ITEM_NUM> shortLogged_{};
};

}  // namespace Game::Main::View
