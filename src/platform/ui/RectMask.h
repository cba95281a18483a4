#pragma once

#include "platform/scene/Component.h"

namespace Engine {

// Clips everything below it to its own rectangle, for drawing and for pointers: a scroll area's
// viewport shows only the part of its content inside it. Nested masks intersect.
class RectMask : public ComponentT<RectMask> {};

}  // namespace Engine
