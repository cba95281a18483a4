#pragma once

#include <vector>

#include "platform/scene/CloneMap.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "views/anim/AnimRow.h"
#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

// The animated parts of one background scene. It sits on the background's root object; Init
// finds the parts by name below the child "Anim" and puts one animation component on each. The
// activity then switches them all on or off, or back to rest, with one call.
class ViewAnim : public Engine::Component {
  public:
    using Kind = AnimSetKind;

    // Adds set number (1 to 6) of kind to background and initialises it. Any other number, or
    // no background, is logged and nothing is attached (null).
    static ViewAnim* Attach(Engine::SceneObject* background, Kind kind, int number);

    // Finds "Anim"; each set then adds its components. Called once, right after adding.
    virtual void Init();
    virtual void IsPlaying(bool val);
    // Every part back to rest, switched off; for when the scene is chosen again.
    void InitAnim();

    Engine::Transform* animTrans() const { return animTrans_.Get(); }
    // The components added, in the order of adding.
    const std::vector<Engine::Ref<BaseAnimObject>>& anims() const { return anims_; }

    void RemapReferences(const Engine::CloneMap& map) override;

  protected:
    // Each adds the component to trans's object, sets the given fields and keeps it; null (and
    // nothing added) when trans is missing.
    ClockAnimObject* AddClockAnimObject(Engine::Transform* trans);
    LoopMoveAnimObject* AddLoopMoveAnimObject(Engine::Transform* trans,
                                              LoopMoveAnimObject::Type type, float speed,
                                              float startX, float endX, float gapX);
    RotateAnimObject* AddRotateAnimObject(Engine::Transform* trans, float speed, float rotateAngle,
                                          bool isLeft, RotateAnimObject::Type type);
    FloatAnimObject* AddFloatAnimObject(Engine::Transform* trans, float speed, float range,
                                        FloatAnimObject::Direction dir);
    VerticalMoveAnimObject* AddVerticalMoveAnimObject(Engine::Transform* trans, float speed,
                                                      float minY, float maxY, bool isMoveUp,
                                                      VerticalMoveAnimObject::Type type);
    HorizontalMoveAnimObject* AddHorizontalMoveAnimObject(Engine::Transform* trans, float speed,
                                                          float minX, float maxX, bool isMoveLeft,
                                                          HorizontalMoveAnimObject::Type type);
    ScaleAnimObject* AddScaleAnimObject(Engine::Transform* trans, float originalScale, float speed,
                                        float range, ScaleAnimObject::Type type);

    // Adds the components of table's rows, in order. A path the scene lacks is logged once,
    // naming the set, and its rows are left out.
    void Build(const AnimSetTable& table);

  private:
    template <class T>
    T* Add(Engine::Transform* trans);
    void AddRow(Engine::Transform* trans, const AnimParams& params);

    Engine::Ref<Engine::Transform> animTrans_;
    std::vector<Engine::Ref<BaseAnimObject>> anims_;
};

}  // namespace Game::Main::View::Anim
