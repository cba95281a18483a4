/*
 * Plays the sound boards with simulated fingers and checks the pressed buttons, the sounds, the
 * fireworks and the moving scenes. Input is queued with Down, Move and Up and takes effect when
 * the engine steps, so expectations follow a step. Sounds and fireworks are read from the event
 * trace, which grows through a test: Mark stores the current counts, and NewSounds and
 * NewFireworks report only what came later. Button and board numbers are counted from 1, while the
 * view's own arrays start at 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "platform/audio/Mixer.h"
#include "platform/input/InputFeed.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/PoolSet.h"
#include "services/LayerConst.h"
#include "support/AllocationCounter.h"
#include "views/anim/ViewAnim.h"
#include "views/music/SoundView.h"

namespace {

using Game::Main::View::SoundView;

// The sound boards over the stand-in layout: dots for the ten buttons and their icons, six
// selectors along the top, each scene with every part its animation set moves; the sounds are
// short tones.
class SoundBoards : public ViewsFixture {
  protected:
    void SetUp() override {
        StartIn(ViewType::SOUND, &Game::Main::Controller::SceneController::soundView);
    }
    SoundView& view() { return *clr().soundView; }

    // Button i (1..10): two rows of five.
    static Engine::Vec3 BtnWorld(int i) {
        // Buttons 1 to 5 form the upper row and 6 to 10 the lower. Button 8 is column 3 of the
        // lower row: x = 2.52 * 3 - 7.58 = -0.02, y = -4.1.
        const bool upper = i <= 5;
        const auto column = static_cast<float>(upper ? i : i - 5);
        return {2.52f * column - 7.58f, upper ? -2.4f : -4.1f, 0};
    }
    static Engine::Vec2 Btn(int i) { return ScreenOfWorld(BtnWorld(i)); }
    // Points of the scene: above the buttons, and between the two rows' columns.
    static Engine::Vec2 Scene() { return ScreenOfWorld({0.0f, 1.5f, 0}); }
    // Halfway between columns 2 and 3 (x -2.54 and -0.02) and between the rows (y -2.4 and -4.1),
    // so it is as far as possible from the four buttons around it.
    static Engine::Vec2 Gap() { return ScreenOfWorld({-1.28f, -3.25f, 0}); }
    // Selectors are placed by the layout, so their point is taken from the live transform, unlike
    // the buttons' fixed world positions.
    Engine::Vec2 Selector(int n) {
        return OnScreen(view().soundBtns.at(static_cast<std::size_t>(n - 1)).Get());
    }
    void Choose(int n) { Tap(Selector(n).x, Selector(n).y); }
    void Move(int finger, Engine::Vec2 at) { Engine::InputFeed::FingerMove(finger, at); }

    // Clip name of a button on a board: board 4, button 8 gives "sound_4_8".
    static std::string Sound(int board, int btn) {
        return "sound_" + std::to_string(board) + "_" + std::to_string(btn);
    }
    // Call after any setup taps and before the action under test; otherwise their effects count as
    // new.
    void Mark() {
        sounds_ = Sounds().size();
        fireworks_ = Fireworks();
    }
    std::vector<std::string> NewSounds() {
        std::vector<std::string> all = Sounds();
        // The trace is only added to, so everything past the stored count has been played since
        // Mark.
        return {all.begin() + static_cast<std::ptrdiff_t>(sounds_), all.end()};
    }
    int NewFireworks() { return Fireworks() - fireworks_; }
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        // The general touch sound is left out, so the list holds the boards' own sounds in the
        // order they were played.
        for (const auto& l : Events("audio.sound"))
            if (l["clip"] != "sound_touch") out.push_back(l["clip"]);
        return out;
    }
    int Fireworks() { return static_cast<int>(Events("fx.show", "effect", "EfcFireworks").size()); }
    int LogLines(const std::string& part) {
        int n = 0;
        for (const auto& l : Events("log"))
            n += l["message"].get<std::string>().find(part) != std::string::npos;
        return n;
    }
    // Numbers of the buttons drawn pressed. Both halves must agree, the normal sprite off and the
    // pressed one shown, so a button caught between the two states is not reported.
    std::vector<int> PressedBtns() {
        std::vector<int> out;
        for (std::size_t i = 0; i < view().btns.size(); ++i) {
            const auto& b = view().btns[i];
            if (!b.sprite->enabled() && b.down->sceneObject()->activeSelf())
                out.push_back(static_cast<int>(i) + 1);
        }
        return out;
    }
    // The board whose icon each button shows (0 when none or several show).
    std::vector<int> IconBoards() {
        std::vector<int> out;
        for (const auto& b : view().btns) {
            int shown = 0, count = 0;
            // Every icon is looked at rather than stopping at the first, so two icons showing at
            // once are noticed and give 0.
            for (int k = 0; k < 10; ++k)
                if (b.icons[static_cast<std::size_t>(k)]->sceneObject()->activeSelf()) {
                    shown = k + 1;
                    ++count;
                }
            out.push_back(count == 1 ? shown : 0);
        }
        return out;
    }
    // The expected picture when exactly one of the boards or selectors is active: all false except
    // entry n - 1.
    static std::vector<bool> Only(int n) {
        std::vector<bool> v(SoundView::SOUND_NUM, false);
        v[static_cast<std::size_t>(n - 1)] = true;
        return v;
    }
    // The path is relative to the scene's "Anim" node, as in "Item1/Head".
    Engine::Transform* Part(int board, const std::string& path) {
        return view().bgs.at(static_cast<std::size_t>(board - 1))->Find("Anim/" + path);
    }

  private:
    std::size_t sounds_ = 0;
    int fireworks_ = 0;
};

TEST_F(SoundBoards, OpensOnTheFirstBoardMovingWithItsIconsAndButtonsInPlace) {
    EXPECT_EQ(view().selectSoundIndex, 0);
    EXPECT_EQ(Shown(view().bgs), Only(1));
    EXPECT_EQ(Shown(view().soundBtns, "Select"), Only(1));
    EXPECT_EQ(IconBoards(), std::vector<int>(10, 1));
    EXPECT_EQ(LogLines("未挂载相关动画"), 0);
    EXPECT_EQ(LogLines("no object"), 0) << "every part each set moves is in the scenes";
    // One animation set for each board; curAnim must be the very object at the chosen index, not
    // an equal one.
    ASSERT_EQ(view().anims.size(), 6u);
    EXPECT_EQ(view().curAnim.Get(), view().anims[0].Get());

    // Nobody touches anything, and still the scene moves: the duck bobs, the cow nods.
    Engine::Transform* duck = Part(1, "Item4");
    Engine::Transform* head = Part(1, "Item1/Head");
    // The starting values are kept because the test asks only for movement within 20 frames, not
    // for a particular pose.
    float y0 = duck->position().y, angle0 = head->eulerAngles().z;
    e.Step(20);
    EXPECT_GT(std::abs(duck->position().y - y0), 1e-3f);
    EXPECT_GT(std::abs(head->eulerAngles().z - angle0), 0.1f);

    ASSERT_EQ(view().btns.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        Engine::Transform* b = view().btns[static_cast<std::size_t>(i - 1)].trans.Get();
        EXPECT_EQ(b->sceneObject()->name(), "Btn" + std::to_string(i));
        Engine::Vec3 p = b->position();
        EXPECT_NEAR(p.x, BtnWorld(i).x, 1e-4f);
        EXPECT_NEAR(p.y, BtnWorld(i).y, 1e-4f);
        // Every button has its own depth. The upper row runs from -0.01 to -0.05; the lower is
        // shifted by 0.1 and runs from 0.04 for button 6 to 0 for button 10.
        EXPECT_NEAR(p.z, -0.01f * static_cast<float>(i) + (i > 5 ? 0.1f : 0.0f), 1e-5f);
        EXPECT_EQ(b->sceneObject()->layer(), Game::Const::LayerConst::TOUCH_ITEM);
        EXPECT_EQ(b->parent(), view().panel.Get());
    }
    // Both rows share their columns.
    for (int i = 1; i <= 5; ++i)
        EXPECT_NEAR(view().btns[static_cast<std::size_t>(i - 1)].trans->position().x,
                    view().btns[static_cast<std::size_t>(i + 4)].trans->position().x, 1e-4f);
    // The buttons' background lies at depth 1, between the buttons near 0 and the scenes at 3.
    EXPECT_NEAR(view().btnBG->position().y, -3.4f, 1e-4f);
    EXPECT_NEAR(view().btnBG->position().z, 1.0f, 1e-4f);
    for (const auto& bg : view().bgs)
        EXPECT_NEAR(bg->position().z, 3.0f, 1e-4f);
    EXPECT_TRUE(PressedBtns().empty());
}

// A button is a push button: held, it shows pressed and is silent; lifted over it, it sounds
// once. The third of the lower row is button 8.
TEST_F(SoundBoards, AButtonSoundsOnceWhenLiftedOverItAndNotWhenPressed) {
    struct Case {
        int board, btn;
    };
    // The cases cover four boards, both rows and both the first and the last button, so a mix-up
    // of row, column or board index would give a wrong clip name.
    for (const Case& c : {Case{1, 8}, Case{4, 8}, Case{6, 1}, Case{2, 10}}) {
        SCOPED_TRACE(Sound(c.board, c.btn));
        Choose(c.board);
        // Marked after the board is chosen, so only what the button causes is counted.
        Mark();
        Down(2, Btn(c.btn));
        // A hold of ten frames shows that neither the press nor the waiting makes a sound.
        e.Step(10);
        EXPECT_TRUE(NewSounds().empty()) << "nothing at the press";
        EXPECT_EQ(NewFireworks(), 0);
        EXPECT_EQ(PressedBtns(), std::vector<int>{c.btn});
        Up(2, Btn(c.btn));
        e.Step();
        EXPECT_EQ(NewSounds(), std::vector<std::string>{Sound(c.board, c.btn)});
        EXPECT_TRUE(PressedBtns().empty());
        // Half a second more, in which a sound that repeated or came late would show up.
        e.Step(30);
        EXPECT_EQ(NewSounds().size(), 1u) << "once";
    }
}

TEST_F(SoundBoards, SlidingOffReleasesTheButtonComingBackPressesItAndLiftingElsewhereIsSilent) {
    Mark();
    Down(0, Btn(3));
    e.Step();
    EXPECT_EQ(PressedBtns(), std::vector<int>{3});
    Move(0, Scene());
    e.Step();
    EXPECT_TRUE(PressedBtns().empty()) << "drawn up as soon as the finger leaves";
    // The finger stays tied to the button it went down on. Button 4 must not take it over, either
    // now or at the lift further down.
    Move(0, Btn(4));
    e.Step();
    EXPECT_TRUE(PressedBtns().empty()) << "another button is not the one pressed";
    Move(0, Btn(3));
    e.Step();
    EXPECT_EQ(PressedBtns(), std::vector<int>{3}) << "pressed again on coming back";
    Move(0, Btn(4));
    e.Step();
    Up(0, Btn(4));
    e.Step();
    EXPECT_TRUE(NewSounds().empty());
    EXPECT_EQ(NewFireworks(), 0) << "a finger that pressed a button leaves no trail";

    // Back on it before lifting: it sounds after all.
    Down(0, Btn(3));
    e.Step();
    // This time the finger leaves for the space between the buttons, so leaving is tested without
    // another button underneath.
    Move(0, Gap());
    e.Step();
    Move(0, Btn(3));
    e.Step();
    Up(0, Btn(3));
    e.Step();
    // Mark was called only at the start, so this single entry also confirms that the first
    // finger's lift over button 4 stayed silent.
    EXPECT_EQ(NewSounds(), std::vector<std::string>{Sound(1, 3)});
}

TEST_F(SoundBoards, AFingerFromTheSceneCrossesTheButtonsPressingNoneWithFireworksEveryFrame) {
    Mark();
    // What matters is where the finger goes down: starting on the scene makes it draw fireworks
    // for as long as it is held, even above buttons.
    Down(5, Scene());
    e.Step();
    EXPECT_EQ(NewFireworks(), 1);
    int frames = 0;
    // Crosses part of the upper row and then part of the lower one, so neither row reacts to a
    // finger that only passes.
    for (int i : {1, 2, 3, 8, 9, 10}) {
        Move(5, Btn(i));
        e.Step();
        ++frames;
        EXPECT_TRUE(PressedBtns().empty()) << "over button " << i;
    }
    Up(5, Btn(10));
    e.Step();
    EXPECT_TRUE(NewSounds().empty());
    // One for the press and one for each of the six moves, 7 in all; the lift adds none.
    EXPECT_EQ(NewFireworks(), 1 + frames);
}

TEST_F(SoundBoards, TwoFingersOnTwoButtonsLiftedTogetherPlayBoth) {
    Choose(3);
    Mark();
    Down(0, Btn(2));
    Down(1, Btn(7));
    e.Step();
    EXPECT_EQ(PressedBtns(), (std::vector<int>{2, 7}));
    Up(0, Btn(2));
    Up(1, Btn(7));
    e.Step();
    // Both lifts fall in one frame, and the sounds must come in this order, button 2 before button
    // 7.
    EXPECT_EQ(NewSounds(), (std::vector<std::string>{Sound(3, 2), Sound(3, 7)}));
}

// The audio service lets one name sound once in a tenth of a second.
TEST_F(SoundBoards, TwoLiftsOverOneButtonWithinATenthOfASecondSoundOnce) {
    Mark();
    Down(0, Btn(5));
    Down(1, Btn(5));
    e.Step();
    // Two fingers on one button still make one pressed button.
    EXPECT_EQ(PressedBtns(), std::vector<int>{5});
    Up(0, Btn(5));
    // Three frames are 0.05 s, inside the tenth of a second, so the second lift's sound is
    // dropped.
    e.Step(3);
    Up(1, Btn(5));
    e.Step();
    EXPECT_EQ(NewSounds(), std::vector<std::string>{Sound(1, 5)});
    // Apart by more, both sound.
    e.Step(10);
    Down(0, Btn(5));
    Down(1, Btn(5));
    e.Step();
    Up(0, Btn(5));
    // Ten frames are about 0.17 s, longer than the limit, so both lifts are heard.
    e.Step(10);
    Up(1, Btn(5));
    e.Step();
    // One sound from the first pair and two from the second.
    EXPECT_EQ(NewSounds().size(), 3u);
}

TEST_F(SoundBoards, ChoosingABoardChangesIconsSceneAndSoundsAndItsSceneStartsAtRest) {
    Choose(3);
    EXPECT_EQ(view().selectSoundIndex, 2);
    EXPECT_EQ(Shown(view().bgs), Only(3));
    EXPECT_EQ(Shown(view().soundBtns, "Select"), Only(3));
    EXPECT_EQ(IconBoards(), std::vector<int>(10, 3));
    EXPECT_EQ(view().curAnim.Get(), view().anims[2].Get());

    // The fish swims and bobs; chosen again later, it starts over where it began.
    Engine::Transform* fish = Part(3, "Item3");
    // Read just after the choice, when the scene may already have moved for a frame or so. That is
    // why the return to this place is compared with a tolerance of 0.02.
    const Engine::Vec3 rest = fish->position();
    e.Step(90);
    EXPECT_GT(std::abs(fish->position().x - rest.x), 0.05f);
    // Another board has to be chosen in between, because the restart is checked on coming back to
    // a board that was left.
    Choose(5);
    EXPECT_EQ(Shown(view().bgs), Only(5));
    EXPECT_EQ(IconBoards(), std::vector<int>(10, 5));
    Choose(3);
    EXPECT_NEAR(fish->position().x, rest.x, 0.02f);
    EXPECT_NEAR(fish->position().y, rest.y, 0.02f);

    Mark();
    // The first and the last button show that the whole row of ten now plays board 3's sounds.
    for (int i : {1, 10}) {
        Down(0, Btn(i));
        e.Step();
        Up(0, Btn(i));
        e.Step(10);
    }
    EXPECT_EQ(NewSounds(), (std::vector<std::string>{Sound(3, 1), Sound(3, 10)}));
}

TEST_F(SoundBoards, AFingerDownOnTheUIIsIgnoredByTheBoard) {
    Mark();
    // A finger that goes down on a selector belongs to the UI until it is lifted. Sliding it onto
    // a button must neither press the button nor start a trail.
    Down(0, Selector(2));
    e.Step();
    Move(0, Btn(1));
    e.Step();
    EXPECT_TRUE(PressedBtns().empty());
    Up(0, Btn(1));
    e.Step();
    EXPECT_TRUE(NewSounds().empty());
    EXPECT_EQ(NewFireworks(), 0);
}

TEST_F(SoundBoards, ACancelledFingerLeavesItsButtonUpAndSilent) {
    Mark();
    Down(0, Btn(6));
    e.Step();
    EXPECT_EQ(PressedBtns(), std::vector<int>{6});
    // A cancel ends the touch without a lift. The button has to come up as after a release, but
    // its sound must not play.
    Engine::InputFeed::FingerCancel(0, Btn(6));
    Down(1, Scene());  // another finger keeps the board busy
    e.Step();
    EXPECT_TRUE(PressedBtns().empty());
    // Finger 1 is still down during these frames, so the board keeps handling input and a delayed
    // sound would be heard.
    e.Step(10);
    Up(1, Scene());
    e.Step(10);
    EXPECT_TRUE(NewSounds().empty());
}

TEST_F(SoundBoards, ALiftAfterTheBackButtonPlaysNothingAndTheMenuOpens) {
    Mark();
    // This finger is still holding the button when the other one uses the back button, so its lift
    // reaches a view that is already being left.
    Down(0, Btn(4));
    e.Step();
    Engine::Transform* back = view().rootObject->transform()->Find("BtnBack");
    ASSERT_NE(back, nullptr);
    Engine::Vec2 at = OnScreen(back);
    Engine::InputFeed::FingerDown(1, at);
    e.Step();
    Engine::InputFeed::FingerUp(1, at);
    e.Step();
    Up(0, Btn(4));
    e.Step();
    EXPECT_TRUE(NewSounds().empty());
    ASSERT_TRUE(StepUntil([&] { return Events("view.open", "view", "MainView").size() == 1; }));
    // The controller must have dropped the old view by the time the menu is open.
    EXPECT_EQ(clr().soundView, nullptr);
}

// Ten fingers pressing and lifting the buttons, a sound starting every few frames, and one
// drawing fireworks over the scene while it moves.
TEST_F(SoundBoards, TenPressingFingersAndAFireworksTrailAllocateNothingOnceThePoolIsFull) {
    // Samples per channel for one frame: 48000 / 60 = 800. The buffer holds two channels, 1600
    // floats, and is allocated before anything is counted.
    constexpr int kFrameSamples = 48000 / 60;
    constexpr int kCycle = 24;
    std::vector<float> mixed(2 * kFrameSamples);
    // Shared by both calls of play through the lambda's reference, so the second call goes on at
    // frame 241 and the trail's finger is not put down again.
    int frame = 0;
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            for (int f = 0; f < 10; ++f) {
                // Each finger runs through the same 24 frames, down at phase 0 and up at 23, two
                // frames apart from its neighbour. Finger 9 first presses at frame 6 (6 + 18 =
                // 24), finger 8 at frame 8, and finger 0 at frame 24.
                const int phase = (frame + 2 * f) % kCycle;
                if (phase == 0)
                    Down(f, Btn(f + 1));
                else if (phase == kCycle - 1)
                    Up(f, Btn(f + 1));
                else if (frame > 2 * f)
                    Move(f, Btn(f + 1));
            }
            // Swings between -3 and 3 above the buttons, about once in 63 frames, so the trail
            // stays on the scene.
            float swing = 3.0f * std::sin(static_cast<float>(frame) * 0.1f);
            Engine::Vec2 trail = ScreenOfWorld({swing, 1.5f, 0});
            if (frame == 1)
                Down(10, trail);
            else
                Move(10, trail);
            e.Step();
            // What the sound card takes each frame, so the sounds' commands do not pile up.
            Engine::Mixer::Shared().CollectGarbage();
            Engine::Mixer::Shared().Mix(mixed.data(), kFrameSamples);
        }
    };
    // Size of the fireworks pool, compared before and after the measured part to show that it did
    // not grow.
    auto held = [] {
        return Game::Manager::GamePoolManager::Instance().poolSet->GetPool("EfcFireworks")->count();
    };
    Mark();
    // Warm-up of 240 frames, ten full rounds of the fingers, so that the pool and other buffers
    // reach their working size before the counting starts.
    play(240);
    ASSERT_GT(NewSounds().size(), 80u) << "a lift every few frames";
    ASSERT_GT(NewFireworks(), 200) << "one a frame";
    int before = held();
    // Recording events would add allocations of its own. The trace is closed only now because the
    // two checks above still read from it.
    Engine::EventTrace::Close();
    TestSupport::AllocationCounter count;
    // Five full rounds of 24 frames, so every finger presses and lifts within the measured part.
    play(120);
    // Read before the expectations, which could allocate themselves while the counter is still
    // alive.
    long allocations = count.count();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(held(), before) << "the pool had grown to what the trail needs";
}

// A board whose scene lost a part, and a sound that is not in the data folder.
class SoundBoardsWithFaults : public SoundBoards {
  protected:
    std::filesystem::path DataFolder() override {
        std::filesystem::path content =
            ContentWith("nophone", "soundview", [](nlohmann::json& layout) {
                // Index 1 of the "BG" group is board 2's scene; the part is removed from that
                // scene's first child. The other boards keep all their parts.
                for (auto& child : layout["children"])
                    if (child["name"] == "Prefabs")
                        for (auto& group : child["children"])
                            if (group["name"] == "BG")
                                DropChild(group["children"][1]["children"][0], "Telephone1");
            });
        std::filesystem::path data = Data("nophone", content);
        // Button 9 of board 1 loses its sound, while the layout still has the button.
        std::filesystem::remove(data / "Resources/Audio/sound_1_9.ogg");
        return data;
    }
};

TEST_F(SoundBoardsWithFaults, AMissingSoundIsLoggedOnceAndItsButtonStillPresses) {
    Mark();
    for (int n = 0; n < 3; ++n) {
        Down(0, Btn(9));
        e.Step();
        EXPECT_EQ(PressedBtns(), std::vector<int>{9});
        Up(0, Btn(9));
        // Ten frames between the presses exceed the limit of a tenth of a second for one name, so
        // every lift really asks for the missing clip again.
        e.Step(10);
    }
    EXPECT_EQ(LogLines("sound_1_9"), 1) << "one line for the clip, not one a press";
    EXPECT_TRUE(NewSounds().empty());
    // The button next to it shows that the failure does not silence the rest of the board.
    Down(0, Btn(8));
    e.Step();
    Up(0, Btn(8));
    e.Step();
    EXPECT_EQ(NewSounds(), std::vector<std::string>{Sound(1, 8)});
}

TEST_F(SoundBoardsWithFaults, AMissingPartIsLoggedAndTheRestOfItsSceneMoves) {
    // Already logged while board 1 is showing, before board 2 has been chosen.
    EXPECT_EQ(LogLines("\"Anim/Telephone1\""), 1);
    Choose(2);
    Engine::Transform* chair = Part(2, "Item2");
    float angle0 = chair->eulerAngles().z;
    // The missing telephone must not stop the set it belongs to: the chair of the same scene has
    // to turn within 20 frames.
    e.Step(20);
    EXPECT_GT(std::abs(chair->eulerAngles().z - angle0), 0.1f);
}

}  // namespace
