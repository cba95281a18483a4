#pragma once

#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"
#include "views/BaseView.h"

namespace Game::Main::Controller {
class SceneController;
}
namespace Engine {
struct PointerEventData;
}
class ViewLogic;

namespace Game::Main::View {

// The home screen: a carousel of the eight activity buttons over a landscape, a pulsing title
// and the menu song. The centred button opens its activity; any other first slides to the centre.
class MainView : public BaseView {
  public:
    // One carousel button and the grid x that centres it.
    class BtnObject {
      public:
        BtnObject(Engine::Transform* btn, float x) : btn(btn), x(x) {}
        Engine::Ref<Engine::Transform> btn;
        float x = 0.0f;
        float tempVal = 0.0f;
        // 1 in the centre, shrinking to 0.5 one position away and beyond.
        void CalculateScale(float val);
    };

    explicit MainView(Controller::SceneController* clr);

    void OnLoaded() override;
    void SetInitBtnIndex(int index);
    void Tick() override;
    void Destroy() override;

    int CurBtnIndex() const { return curBtnIndex; }
    // The carousel position a drag released at this grid x settles on: the nearest, the lower
    // one exactly half-way, the end positions past either end.
    int SnapIndex(float gridX) const;
    float GridX() const;
    const std::vector<BtnObject>& Buttons() const { return btns; }

  protected:
    std::vector<std::string> Clips() const override;

  private:
    void OnBeginDrag(Engine::PointerEventData& data);
    void OnDrag(Engine::PointerEventData& data);
    void OnEndDrag(Engine::PointerEventData& data);
    void OnBtnLeftClick(Engine::PointerEventData& data);
    void OnBtnRightClick(Engine::PointerEventData& data);
    // The click of the activity button at carousel position k (1 to 8).
    void OnActivityClick(int k);
    // Slides by one arrow step and settles on the position nearest to where that lands.
    void StepBy(float delta);
    // A piece of the layout moved out into the world scene behind the menu.
    Engine::Transform* ToSceneRoot(Engine::Transform* t, Engine::Vec3 scale, Engine::Vec3 position);
    void UpdateBtnScale();
    void ChangeBtnIndex(int val);

    Controller::SceneController* clr;
    Engine::Ref<ViewLogic> logic;
    Engine::Ref<Engine::Transform> bg;
    Engine::Ref<Engine::Transform> cloud;
    Engine::Ref<Engine::Transform> title;
    Engine::Ref<Engine::SceneObject> btnMusic, btnInstrument, btnSound, btnMusicalGroup, btnBalloon,
        btnBubble, btnFireworks, btnEgg;
    Engine::Ref<Engine::ScrollArea> scrollRect;
    Engine::Ref<Engine::RectTransform> gridRect;
    float preVal = 0.125f;
    bool isPlayAnim = false;
    float animTimer = 1.0f;
    int startX = 1796;
    float gapX = 512.8f;
    int btnNum = 8;
    bool isPlayGridAnim = false;
    float gridAnimTimer = 0.0f;
    float startGridX = 0.0f;
    float targetGridX = 0.0f;
    std::vector<BtnObject> btns;
    Engine::Ref<Engine::Transform> efc;
    int curBtnIndex = 4;
};

}  // namespace Game::Main::View
