/*
 * Copies the world positions of two transforms into the stored line on each tick.
 */
#include "components/Line.h"

#include "platform/scene/CloneMap.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

void Line::RemapReferences(const Engine::CloneMap& map) {
    point1 = map.Remap(point1);
    point2 = map.Remap(point2);
}

void Line::OnFirstEnable() {
    startWidth_ = kWidth;
    endWidth_ = kWidth;
    positionCount_ = 2;
}

void Line::Tick() {
    // With either end unset, the last positions stay.
    if (!point1 || !point2) return;
    positions_[0] = point1->position();
    positions_[1] = point2->position();
}

}  // namespace BasicScript::Component
