#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "views/anim/ClockAnimObject.h"
#include "views/anim/FloatAnimObject.h"
#include "views/anim/HorizontalMoveAnimObject.h"
#include "views/anim/LoopMoveAnimObject.h"
#include "views/anim/RotateAnimObject.h"
#include "views/anim/ScaleAnimObject.h"
#include "views/anim/VerticalMoveAnimObject.h"

namespace Game::Main::View::Anim {

// The two activities whose backgrounds carry animation sets.
enum class AnimSetKind { Music = 0, Sound = 1 };

// One row of a set's table: which component goes on which object, with its parameters. The
// members of each kind are in the order the tables list them.
struct ClockRow {};
struct FloatRow {
    float speed;
    float range;
    FloatAnimObject::Direction dir;
};
struct HorizontalMoveRow {
    HorizontalMoveAnimObject::Type type;
    float speed;
    float minX;
    float maxX;
    bool isMoveLeft;
};
struct VerticalMoveRow {
    VerticalMoveAnimObject::Type type;
    float speed;
    float minY;
    float maxY;
    bool isMoveUp;
};
struct LoopMoveRow {
    LoopMoveAnimObject::Type type;
    float speed;
    float startX;
    float endX;
    float gapX;
};
struct RotateRow {
    RotateAnimObject::Type type;
    float speed;
    float rotateAngle;
    bool isLeft;
};
struct ScaleRow {
    ScaleAnimObject::Type type;
    float originalScale;
    float speed;
    float range;
};

using AnimParams = std::variant<ClockRow, FloatRow, HorizontalMoveRow, VerticalMoveRow, LoopMoveRow,
                                RotateRow, ScaleRow>;

struct AnimRow {
    std::string_view path;  // below the set's "Anim" object
    AnimParams params;
    bool eachChild = false;  // one component on every child of path, in child order
};

struct AnimSetTable {
    std::string_view name;  // the set's class name, for the log
    std::span<const AnimRow> rows;
};

// The table of set number (1 to 6) of an activity; null for any other number.
const AnimSetTable* FindAnimSetTable(AnimSetKind kind, int number);

}  // namespace Game::Main::View::Anim
