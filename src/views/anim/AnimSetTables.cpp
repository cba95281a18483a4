// The twelve background animation sets as data: which part gets which animation, with what
// parameters, in the order of adding. ViewAnim::Build reads them.

#include <iterator>

#include "views/anim/AnimRow.h"

namespace Game::Main::View::Anim {
namespace {

// The cyclic animations take sin(timer × speed) over a 2-second cycle, so a speed of kPi runs
// through 2π: one full wave, back at 0 just as the cycle resets. The first peak falls at 0.5 s and
// the opposite one at 1.5 s.
constexpr float kPi = 3.1415927f;
constexpr bool kLeft = true;    // rotate: clockwise; horizontal move: starts moving left
constexpr bool kRight = false;  // rotate: anticlockwise; horizontal move: starts moving right
constexpr bool kDown = false;   // vertical move: starts moving down
constexpr bool kEachChild = true;

// rotateAngle is the swing to either side of 0, so a row with 4 rocks between -4 and 4 degrees.
constexpr auto PingPong = RotateAnimObject::Type::PingPong;
// Here speed counts degrees per second, not radians of a wave, and rotateAngle is not read.
constexpr auto Spin = RotateAnimObject::Type::Normal;
// The direction only picks the sign of the first half wave; both kinds go equally far above and
// below the rest height.
constexpr auto Up = FloatAnimObject::Direction::Up;
constexpr auto Down = FloatAnimObject::Direction::Down;
// The limits of a World row are scene positions, those of a Local row are relative to the parent.
// Changing the type without converting min and max sends the object elsewhere.
constexpr auto HWorld = HorizontalMoveAnimObject::Type::World;
constexpr auto HLocal = HorizontalMoveAnimObject::Type::Local;
constexpr auto VLocal = VerticalMoveAnimObject::Type::Local;
constexpr auto MoveLeft = LoopMoveAnimObject::Type::MoveLeft;
constexpr auto XY = ScaleAnimObject::Type::XY;
constexpr auto Y = ScaleAnimObject::Type::Y;

// Rows: rotate {type, speed, rotateAngle, isLeft}; float {speed, range, dir}; horizontal and
// vertical move {type, speed, min, max, first direction}; loop move {type, speed, startX, endX,
// gapX}; scale {type, originalScale, speed, range}.

constexpr AnimRow kMusicAnim1[] = {
    {"Land/Flower1", RotateRow{PingPong, kPi, 4, kLeft}},
    {"Land/Flower2", RotateRow{PingPong, kPi, 4, kRight}},
    {"Land/Flower3", RotateRow{PingPong, kPi, 4, kLeft}},
    {"Monster", RotateRow{PingPong, kPi, 4, kRight}},
    {"Starfish", RotateRow{PingPong, kPi, 8, kRight}},
    {"Crab/LeftHand", RotateRow{PingPong, kPi, 30, kRight}},
    {"Crab/RightHand", RotateRow{PingPong, kPi, 30, kLeft}},
    {"Ship", HorizontalMoveRow{HWorld, 0.5f, 2, 5.6f, kLeft}},
};

// Monster1 to Monster8 alternate Up and Down, so neighbours are in opposite phase: at 0.5 s
// Monster1 is 0.1 above its rest height and Monster2 0.1 below. The hands and the item rock in
// local rotation on top of their parent's bobbing.
constexpr AnimRow kMusicAnim2[] = {
    {"Monster1", FloatRow{kPi, 0.1f, Up}},
    {"Monster2", FloatRow{kPi, 0.1f, Down}},
    {"Monster3", FloatRow{kPi, 0.1f, Up}},
    {"Monster3/LeftHand", RotateRow{PingPong, kPi, 8, kRight}},
    {"Monster3/RightHand", RotateRow{PingPong, kPi, 8, kRight}},
    {"Monster4", FloatRow{kPi, 0.1f, Down}},
    {"Monster5", FloatRow{kPi, 0.1f, Up}},
    {"Monster6", FloatRow{kPi, 0.1f, Down}},
    {"Monster6/Item", RotateRow{PingPong, kPi, 8, kLeft}},
    {"Monster7", FloatRow{kPi, 0.1f, Up}},
    {"Monster8", FloatRow{kPi, 0.1f, Down}},
    {"Flower1", RotateRow{PingPong, kPi, 3, kLeft}},
    {"Flower2", RotateRow{PingPong, kPi, 3, kRight}},
    {"Flower3", RotateRow{PingPong, kPi, 3, kLeft}},
};

// The two legs of Monster5 cover different distances in the same time, 0.3 / 0.3 = 1 s and 0.1 /
// 0.1 = 1 s each way, so speed and range must change together to keep them in step. Their moves
// are local, which lets them follow the body while it floats.
constexpr AnimRow kMusicAnim3[] = {
    {"Monster1", FloatRow{kPi, 0.1f, Up}},
    {"Monster1/LeftHand", RotateRow{PingPong, kPi, 8, kRight}},
    {"Monster1/RightHand", RotateRow{PingPong, kPi, 8, kRight}},
    {"Monster2", FloatRow{kPi, 0.1f, Down}},
    {"Monster3", FloatRow{kPi, 0.1f, Down}},
    {"Monster3/RightHand", RotateRow{PingPong, kPi, 16, kRight}},
    {"Monster4", FloatRow{kPi, 0.1f, Up}},
    {"Monster4/LeftHand", RotateRow{PingPong, kPi, 12, kRight}},
    {"Monster4/RightHand", RotateRow{PingPong, kPi, 12, kRight}},
    {"Monster5", FloatRow{kPi, 0.1f, Down}},
    {"Monster5/LeftLeg/Sprite", VerticalMoveRow{VLocal, 0.3f, 0, 0.3f, kDown}},
    {"Monster5/RightLeg/Sprite", VerticalMoveRow{VLocal, 0.1f, 0, 0.1f, kDown}},
    {"Monster6", FloatRow{kPi, 0.1f, Up}},
    {"Monster7", FloatRow{kPi, 0.1f, Down}},
    {"Monster8", FloatRow{kPi, 0.1f, Up}},
};

constexpr AnimRow kMusicAnim4[] = {
    {"Swing1", RotateRow{PingPong, kPi, 4, kRight}},
    {"Swing2", RotateRow{PingPong, kPi, 4, kLeft}},
    {"Swing3", RotateRow{PingPong, kPi, 4, kLeft}},
    {"Swing4", RotateRow{PingPong, kPi, 4, kRight}},
    {"Swing5", RotateRow{PingPong, kPi, 4, kLeft}},
    {"Swing6", RotateRow{PingPong, kPi, 4, kRight}},
    {"Monster1", FloatRow{kPi, 0.1f, Down}},
    {"Monster2", FloatRow{kPi, 0.1f, Up}},
    {"Monster3", FloatRow{kPi, 0.1f, Down}},
    {"Monster4", RotateRow{PingPong, kPi, 4, kRight}},
    {"Item1", RotateRow{PingPong, kPi, 4, kRight}},
    {"Item6", RotateRow{PingPong, kPi, 4, kLeft}},
};

// Both loops scroll at 1 unit per second, so a tile goes to the back of Loop1 every 5.11 s and of
// Loop2 every 24 s. gapX has to match the spacing wanted between tiles, since the row is laid out
// from it and not from the scene.
constexpr AnimRow kMusicAnim5[] = {
    {"Monster7/Hand", RotateRow{PingPong, kPi, 10, kRight}},
    {"Car/Monster1", RotateRow{PingPong, kPi, 4, kRight}},
    {"Car/Monster1/Hand", RotateRow{PingPong, kPi, 20, kRight}},
    {"Car/Monster2", RotateRow{PingPong, kPi, 8, kRight}},
    {"Car/Monster3", RotateRow{PingPong, kPi, 8, kRight}},
    {"Car/Monster4", FloatRow{kPi, 0.05f, Up}},
    {"Car/Monster5", FloatRow{kPi, 0.05f, Down}},
    {"Car/Monster6", FloatRow{kPi, 0.05f, Up}},
    {"Loop1", LoopMoveRow{MoveLeft, 1, 15.33f, -15.33f, 5.11f}},
    {"Loop2", LoopMoveRow{MoveLeft, 1, 48, -48, 24}},
    // The wheels spin clockwise at 180 degrees per second.
    {"Car/Tyre", RotateRow{Spin, 180, 0, kLeft}, kEachChild},
};

// The pulse starts from 0.8 and peaks at 0.8 + 0.2 = 1.0, when timer × 2 reaches π/2, about 0.79 s
// into the cycle.
constexpr AnimRow kMusicAnim6[] = {
    {"Saliva", ScaleRow{XY, 0.8f, 2, 0.2f}},
};

constexpr AnimRow kSoundAnim1[] = {
    {"Item1/Head", RotateRow{PingPong, kPi, 4, kRight}},
    {"Item2/Head", RotateRow{PingPong, kPi, 4, kLeft}},
    {"Item3", RotateRow{PingPong, kPi, 4, kRight}},
    {"Item4", FloatRow{kPi, 0.1f, Up}},
    {"Item5", FloatRow{kPi, 0.06f, Up}},
    {"Item6", FloatRow{kPi, 0.06f, Down}},
    {"Item7", FloatRow{kPi, 0.06f, Up}},
};

// A clock row has no parameters, but its object must have the children "Hour", "Minute" and
// "Second", which the component looks up by name.
constexpr AnimRow kSoundAnim2[] = {
    {"Item1", FloatRow{kPi, 0.04f, Up}},
    {"Item1/LeftHand", RotateRow{PingPong, kPi, 8, kRight}},
    {"Item1/RightHand", RotateRow{PingPong, kPi, 8, kLeft}},
    {"Item2", RotateRow{PingPong, kPi, 4, kRight}},
    {"Item3", RotateRow{PingPong, kPi, 8, kRight}},
    {"Telephone1", RotateRow{PingPong, kPi, 4, kRight}},
    {"Clock1", ClockRow{}},
};

// Item3 carries two components, which works because the float writes only y and the move only x;
// two rows writing the same axis would overwrite each other. Eye5 crosses its 0.02 units in 0.2 s
// and is mirrored at each turn, so the flip is far more visible than the travel.
constexpr AnimRow kSoundAnim3[] = {
    {"Item1", FloatRow{kPi, 0.04f, Up}},
    {"Item2", FloatRow{kPi, 0.04f, Down}},
    {"Item3", FloatRow{kPi, 0.04f, Up}},
    {"Item3", HorizontalMoveRow{HLocal, 0.1f, 3.2f, 5.1f, kLeft}},
    {"Eye5", HorizontalMoveRow{HLocal, 0.1f, -4.24f, -4.22f, kLeft}},
};

constexpr AnimRow kSoundAnim4[] = {
    {"Item1/LeftHand", RotateRow{PingPong, kPi, 9, kLeft}},
    {"Item1/RightHand", RotateRow{PingPong, kPi, 10, kLeft}},
    {"Ball", FloatRow{kPi, 0.1f, Down}},
    {"Item2/LeftHand1", RotateRow{PingPong, kPi, 10, kLeft}},
    {"Item2/RightHand1", RotateRow{PingPong, kPi, 10, kRight}},
    {"Item2/LeftHand2", RotateRow{PingPong, kPi, 10, kLeft}},
    {"Item2/RightHand2", RotateRow{PingPong, kPi, 10, kRight}},
    {"Item3/Hand1", RotateRow{PingPong, kPi, 10, kLeft}},
    {"Item3/Hand2", RotateRow{PingPong, kPi, 10, kLeft}},
    {"Item3/Hand3", RotateRow{PingPong, kPi, 10, kRight}},
};

constexpr AnimRow kSoundAnim5[] = {
    {"Item2", FloatRow{kPi, 0.1f, Down}},
};

// Item2 also has two components, one writing scale and one position. Its scale row is Y only: the
// height goes between 0.95 and 1.05 while the x scale stays 1.
constexpr AnimRow kSoundAnim6[] = {
    {"Item2", ScaleRow{Y, 1, kPi, 0.05f}}, {"Item2", FloatRow{kPi, 0.1f, Down}},
    {"Item3", FloatRow{kPi, 0.1f, Down}},  {"Item4", FloatRow{kPi, 0.1f, Up}},
    {"Item5", FloatRow{kPi, 0.1f, Up}},    {"Item6", FloatRow{kPi, 0.06f, Down}},
    {"Item7", FloatRow{kPi, 0.06f, Up}},   {"Item8", FloatRow{kPi, 0.06f, Down}},
};

// The position in the array is the set number minus one, so the order here must follow the
// numbers. The spans refer to the static arrays above and stay valid for the whole run.
constexpr AnimSetTable kMusicSets[] = {
    {"MusicAnim1", kMusicAnim1}, {"MusicAnim2", kMusicAnim2}, {"MusicAnim3", kMusicAnim3},
    {"MusicAnim4", kMusicAnim4}, {"MusicAnim5", kMusicAnim5}, {"MusicAnim6", kMusicAnim6},
};
constexpr AnimSetTable kSoundSets[] = {
    {"SoundAnim1", kSoundAnim1}, {"SoundAnim2", kSoundAnim2}, {"SoundAnim3", kSoundAnim3},
    {"SoundAnim4", kSoundAnim4}, {"SoundAnim5", kSoundAnim5}, {"SoundAnim6", kSoundAnim6},
};

}  // namespace

// Set numbers count from 1: number 6 gives index 5, while 0 and 7 give null. The pointer refers to
// static data, so the caller does not free it.
const AnimSetTable* FindAnimSetTable(AnimSetKind kind, int number) {
    constexpr int count = static_cast<int>(std::size(kMusicSets));
    // One count bounds the index into both arrays, so a set added to only one activity stops the
    // build here instead of allowing a read past the shorter array.
    static_assert(std::size(kSoundSets) == count);
    if (number < 1 || number > count) return nullptr;
    switch (kind) {
        case AnimSetKind::Music:
            return &kMusicSets[number - 1];
        case AnimSetKind::Sound:
            return &kSoundSets[number - 1];
    }
    // Reached only when kind holds a value that is none of the enumerators.
    return nullptr;
}

}  // namespace Game::Main::View::Anim
