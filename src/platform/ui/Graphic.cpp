/*
 * Gets a graphic's rectangle by downcasting its transform, null if it's another kind.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

}  // namespace Engine
