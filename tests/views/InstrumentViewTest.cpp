/*
 * Plays the instrument screen with simulated fingers and checks what follows in the view's state
 * and in the event trace. A test queues finger events, runs frames with e.Step() so the view can
 * act on them, then reads buttons, figures and trace lines. Mark() sets a starting point in the
 * trace, and the New... helpers report what was added since, so it must come before the action
 * under test. The last fixture reuses these helpers on a data folder with one figure's animation
 * and one note taken out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/Mixer.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/PoolSet.h"
#include "services/LayerConst.h"
#include "support/AllocationCounter.h"
#include "views/music/InstrumentView.h"

namespace {

using Game::Main::View::InstrumentView;

// Time that one e.Step() is taken to advance; the pose test expects two steps to move the track on
// by exactly two of these.
constexpr double kFrame = 1.0 / 60.0;

// A pose of the stand-in player lasts half a second.
constexpr int kPoseFrames = 30;

// The instruments over the stand-in layout: dots for the ten note buttons, nine selectors along
// the top, each holder with the stand-in player (two idles, four poses, whatever the
// instrument), the notes short tones.
class Instruments : public ViewsFixture {
  protected:
    void SetUp() override {
        StartIn(ViewType::INSTRUMENT, &Game::Main::Controller::SceneController::instrumentView);
    }
    // Needs the view to be open: after Back has led to the menu, the controller's pointer is empty
    // and this must not be called.
    InstrumentView& view() { return *clr().instrumentView; }

    // Note button i (1..10) and a point of the scene above them.
    static Engine::Vec2 Btn(int i) {
        // The same formula the first test checks the buttons against: button 1 lies at x -5.73 and
        // button 10 at 5.7, in steps of 1.27.
        return ScreenOfWorld({1.27f * static_cast<float>(i) - 7.0f, -3.96f, 0});
    }
    static Engine::Vec2 Scene() { return ScreenOfWorld({0.0f, 1.5f, 0}); }
    // Selectors are numbered from 1 and the vector from 0. A number outside 1..9 makes at() throw
    // instead of tapping somewhere random.
    Engine::Vec2 Selector(int n) {
        return OnScreen(view().instrumentBtns.at(static_cast<std::size_t>(n - 1)).Get());
    }
    void Choose(int n) { Tap(Selector(n).x, Selector(n).y); }
    void TapBtn(int i) { Tap(Btn(i).x, Btn(i).y); }
    // Hands in the new position only; nothing reacts until the next e.Step(), so two moves without
    // a step between them do not give the view a frame at the first point.
    void Move(int finger, Engine::Vec2 at) { Engine::InputFeed::FingerMove(finger, at); }

    // Dereferences the entry unchecked, so it must not be asked for instrument 5 under
    // InstrumentsWithFaults, where that entry is empty.
    Engine::SkeletonAnimation& figure(int n) {
        return *view().anims.at(static_cast<std::size_t>(n - 1));
    }
    std::string Playing(int n) { return figure(n).currentAnimationName(); }

    // What the trace holds from here on.
    void Mark() {
        // The trace is not cleared. These totals are subtracted later, so whatever happened while
        // the screen opened or in an earlier step of the test drops out.
        sounds_ = Sounds().size();
        bursts_ = Count("EfcNote");
        fireworks_ = Count("EfcFireworks");
    }
    std::vector<std::string> NewSounds() {
        std::vector<std::string> all = Sounds();
        return {all.begin() + static_cast<std::ptrdiff_t>(sounds_), all.end()};
    }
    int NewBursts() { return Count("EfcNote") - bursts_; }
    int NewFireworks() { return Count("EfcFireworks") - fireworks_; }

    // Matches by prefix, so "EfcNote" adds up EfcNote1, EfcNote2 and EfcNote3, and a test need not
    // know which of them a burst took.
    int Count(const std::string& effect) {
        int n = 0;
        for (const auto& l : Events("fx.show"))
            n += l["effect"].get<std::string>().starts_with(effect);
        return n;
    }
    std::vector<int> PressedBtns() { return Pressed(view().btns); }
    // The expected visibility list when one instrument is chosen: Only(3) is true at index 2 and
    // false elsewhere.
    static std::vector<bool> Only(int n) {
        std::vector<bool> v(InstrumentView::INSTRUMENT_NUM, false);
        v[static_cast<std::size_t>(n - 1)] = true;
        return v;
    }
    // Clip name of a note, both numbers from 1: instrument 9 and button 4 give "sound_ins_9_4".
    static std::string Note(int instrument, int btn) {
        return "sound_ins_" + std::to_string(instrument) + "_" + std::to_string(btn);
    }

  private:
    std::size_t sounds_ = 0;
    int bursts_ = 0, fireworks_ = 0;
};

TEST_F(Instruments, OpensOnTheFirstPlayerIdlingWithTheButtonsInPlace) {
    EXPECT_EQ(view().selectInstrumentIndex, 0);
    EXPECT_EQ(Shown(view().instrumentBtns, "Select"), Only(1));
    EXPECT_EQ(Shown(view().animObjs), Only(1));
    EXPECT_EQ(Playing(1), "standby1");
    // 150 frames are 2.5 seconds without a touch, in which the figure has to stay on the same
    // idle.
    e.Step(150);
    EXPECT_EQ(Playing(1), "standby1") << "the idle loops";
    // The text logged for a figure that lacks its animation; none may appear with the complete
    // layout.
    EXPECT_EQ(LogLines("配置错误"), 0);

    // Stops the test on a wrong count, since the loop below indexes ten entries.
    ASSERT_EQ(view().btns.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        Engine::Transform* b = view().btns[static_cast<std::size_t>(i - 1)].trans.Get();
        EXPECT_EQ(b->sceneObject()->name(), "Btn" + std::to_string(i));
        Engine::Vec3 p = b->position();
        EXPECT_NEAR(p.x, 1.27f * static_cast<float>(i) - 7.0f, 1e-4f);
        EXPECT_NEAR(p.y, -3.96f, 1e-4f);
        // Each button has a depth of its own, from -0.01 for the first to -0.1 for the tenth.
        EXPECT_NEAR(p.z, -0.01f * static_cast<float>(i), 1e-5f);
        EXPECT_EQ(b->sceneObject()->layer(), Game::Const::LayerConst::TOUCH_ITEM);
        EXPECT_EQ(b->parent(), view().panel.Get());
    }
    // The holders share depth 3 with the background, while the bar behind the buttons lies at 1.
    for (const auto& holder : view().animObjs) {
        EXPECT_EQ(holder->parent(), view().panel.Get());
        EXPECT_NEAR(holder->position().z, 3.0f, 1e-4f);
    }
    EXPECT_NEAR(view().btnBG->position().y, -3.86f, 1e-4f);
    EXPECT_NEAR(view().btnBG->position().z, 1.0f, 1e-4f);
    EXPECT_NEAR(view().bg->position().z, 3.0f, 1e-4f);
    EXPECT_TRUE(PressedBtns().empty());
}

// A tap sounds the button's note of the chosen instrument, bursts and starts the pose the
// button picks (its number counted round the player's poses); the idle follows the pose.
TEST_F(Instruments, ATapPlaysTheNoteBurstsAndPosesThenThePlayerIdlesAgain) {
    // The idles are a set because a player with two of them may be found in either, and the test
    // accepts both.
    struct Case {
        int instrument, btn;
        const char* pose;
        std::set<std::string> idles;
    };
    // The pose is (button - 1) % poses + 1. Button 10 with four poses gives 9 % 4 + 1 = 2; button
    // 6 with three gives 5 % 3 + 1 = 3. The figure in the layout has four poses whatever the
    // instrument, so the smaller count of instruments 1 and 5 does not come from it.
    const std::vector<Case> cases = {
        {9, 4, "pose4", {"standby1"}},               // four poses
        {1, 4, "pose1", {"standby1"}},               // three poses: 4 comes round to 1
        {4, 10, "pose2", {"standby1", "standby2"}},  // four poses, two idles
        {5, 6, "pose3", {"standby1", "standby2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose + (" on instrument " + std::to_string(c.instrument)));
        Choose(c.instrument);
        ASSERT_EQ(view().selectInstrumentIndex, c.instrument - 1);
        EXPECT_EQ(Shown(view().animObjs), Only(c.instrument));
        EXPECT_EQ(Shown(view().instrumentBtns, "Select"), Only(c.instrument));
        EXPECT_TRUE(c.idles.count(Playing(c.instrument))) << Playing(c.instrument);
        // Set after choosing, so that sounds made by the selector tap are not taken for notes.
        Mark();
        // Pressed and lifted by hand rather than with TapBtn, because the pressed look and the
        // pose are checked while the finger is still down.
        Down(0, Btn(c.btn));
        e.Step();
        EXPECT_EQ(NewSounds(), std::vector<std::string>{Note(c.instrument, c.btn)});
        EXPECT_EQ(NewBursts(), 1);
        EXPECT_EQ(NewFireworks(), 0);
        EXPECT_EQ(PressedBtns(), std::vector<int>{c.btn});
        EXPECT_EQ(Playing(c.instrument), c.pose);
        Up(0, Btn(c.btn));
        e.Step();
        EXPECT_TRUE(PressedBtns().empty());
        // The pose began a frame before the release, so by the end of these 30 frames its half
        // second is over and an idle must have taken its place.
        e.Step(kPoseFrames);
        EXPECT_TRUE(c.idles.count(Playing(c.instrument))) << Playing(c.instrument);
        e.Step(90);
        EXPECT_TRUE(c.idles.count(Playing(c.instrument))) << "the idle loops on";
        // Still the single note from the press: neither the release nor the return to idle makes a
        // sound.
        EXPECT_EQ(NewSounds().size(), 1u);
    }
}

TEST_F(Instruments, ASlideOverTheRowPlaysEachNoteOnceAndHoldingStillPlaysNothingMore) {
    Mark();
    Down(3, Btn(1));
    e.Step();
    for (int i = 2; i <= 10; ++i) {
        // One frame per button, so the view sees the finger on each of them. The points jump from
        // button to button without touching the gaps, which is why no fireworks are expected.
        Move(3, Btn(i));
        e.Step();
    }
    // Longer than a pose, so the figure's return to idle is covered too and must not sound the
    // held button again.
    e.Step(40);  // held still on the last button
    std::vector<std::string> expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back(Note(1, i));
    EXPECT_EQ(NewSounds(), expected);
    EXPECT_EQ(NewBursts(), 10);
    EXPECT_EQ(NewFireworks(), 0);
    EXPECT_EQ(PressedBtns(), std::vector<int>{10});
    Up(3, Btn(10));
    e.Step();
    EXPECT_TRUE(PressedBtns().empty());
}

TEST_F(Instruments, NotesDuringAPoseSoundButNeitherRestartNorChangeIt) {
    Down(0, Btn(1));
    e.Step();
    ASSERT_EQ(Playing(1), "pose1");
    e.Step(10);
    // The position about ten frames into the pose. A restart would bring it back near zero, which
    // the name alone would not show.
    double into = figure(1).trackTime();
    Mark();
    for (int i : {2, 3}) {
        Move(0, Btn(i));
        e.Step();
    }
    EXPECT_EQ(NewSounds(), (std::vector<std::string>{Note(1, 2), Note(1, 3)}));
    EXPECT_EQ(NewBursts(), 2);
    EXPECT_EQ(Playing(1), "pose1");
    // The pose has simply run on for the two frames of the two moves.
    EXPECT_NEAR(figure(1).trackTime(), into + 2 * kFrame, 1e-6);
    // Idle again, the next entry poses.
    e.Step(kPoseFrames);
    // The finger still rests on button 3, so holding a button does not start a pose once the
    // figure idles; only entering one does.
    ASSERT_EQ(Playing(1), "standby1");
    Move(0, Btn(2));
    e.Step();
    EXPECT_EQ(Playing(1), "pose2");
}

TEST_F(Instruments, TwelveFingerIdsPlayAndAThirteenthOrATwelfthTouchDoesNot) {
    Mark();
    // Ten fingers on ten different buttons in one frame: all of them sound, well under the limit
    // on touches at once.
    for (int f = 0; f < 10; ++f)
        Down(f, Btn(f + 1));
    e.Step();
    EXPECT_EQ(NewSounds().size(), 10u);
    EXPECT_EQ(PressedBtns().size(), 10u);
    for (int f = 0; f < 10; ++f)
        Up(f, Btn(f + 1));
    e.Step(10);

    Mark();
    // With just three touches down the limit on their number plays no part, so finger 12 is
    // ignored for its id alone. Ids 0 to 11 are the twelve that count.
    Down(10, Btn(3));
    Down(11, Btn(7));
    Down(12, Btn(9));
    e.Step();
    EXPECT_EQ(NewSounds(), (std::vector<std::string>{Note(1, 3), Note(1, 7)}));
    EXPECT_EQ(PressedBtns(), (std::vector<int>{3, 7}));
    Up(10, Btn(3));
    Up(11, Btn(7));
    Up(12, Btn(9));
    e.Step(10);

    // Twelve touches at once are a palm on the glass: none of them plays.
    Mark();
    // Fingers 10 and 11 double up on buttons 1 and 2. All these ids can play by themselves, so the
    // silence comes from the number of touches; eleven at once do play, as the allocation test
    // shows.
    for (int f = 0; f < 12; ++f)
        Down(f, Btn(f % 10 + 1));
    e.Step(3);
    EXPECT_TRUE(NewSounds().empty());
    EXPECT_EQ(NewBursts() + NewFireworks(), 0);
}

TEST_F(Instruments, AFingerThatWentDownOnASelectorNeverPlays) {
    Mark();
    // Where a finger went down decides its role until it is lifted: this one belongs to the
    // selector even while it passes over all ten buttons.
    Down(0, Selector(6));
    e.Step();
    for (int i = 1; i <= 10; ++i) {
        Move(0, Btn(i));
        e.Step();
    }
    Up(0, Btn(10));
    e.Step();
    EXPECT_TRUE(NewSounds().empty());
    EXPECT_EQ(NewBursts() + NewFireworks(), 0);
    EXPECT_EQ(view().selectInstrumentIndex, 0) << "no click: it was lifted elsewhere";
    // The next press of that finger plays.
    TapBtn(2);
    EXPECT_EQ(NewSounds(), std::vector<std::string>{Note(1, 2)});
}

TEST_F(Instruments, OffTheButtonsAFingerLeavesFireworksAndComingBackEntersAgain) {
    Down(0, Btn(5));
    e.Step();
    // Set after the press, so the first note and burst of button 5 are left out of the counts.
    Mark();
    for (int i = 0; i < 12; ++i) {
        // The same point each time: the fireworks depend on the finger being down there, not on
        // its having moved.
        Move(0, Scene());
        e.Step();
    }
    EXPECT_EQ(NewFireworks(), 12) << "one a frame";
    EXPECT_TRUE(NewSounds().empty());
    EXPECT_EQ(NewBursts(), 0);
    EXPECT_TRUE(PressedBtns().empty());
    Move(0, Btn(5));
    e.Step();
    EXPECT_EQ(NewSounds(), std::vector<std::string>{Note(1, 5)});
    EXPECT_EQ(NewBursts(), 1);
    // Unchanged from the twelve above, so the frame in which the finger comes back onto a button
    // adds no fireworks.
    EXPECT_EQ(NewFireworks(), 12);
    // A press on the scene bursts fireworks at once too.
    Up(0, Btn(5));
    e.Step();
    Mark();
    Down(1, Scene());
    e.Step();
    EXPECT_EQ(NewFireworks(), 1);
}

TEST_F(Instruments, ChoosingAnotherInstrumentLetsTheSoundingNoteRingOn) {
    // Asks the players themselves, since the trace tells that a note started but not whether it is
    // still heard. Players without a source or a clip are skipped.
    auto sounding = [](const std::string& clip) {
        for (const auto& p : Game::Manager::AudioManager::Instance().soundsPlayers) {
            Engine::AudioSource* s = p->source.Get();
            if (s && s->isPlaying() && s->clip() && s->clip()->name() == clip) return true;
        }
        return false;
    };
    // Finger 0 keeps holding button 1 while finger 1 picks the second instrument, so the change
    // happens during the note.
    Down(0, Btn(1));
    Down(1, Selector(2));
    e.Step();
    Up(1, Selector(2));
    e.Step();
    ASSERT_EQ(view().selectInstrumentIndex, 1);
    EXPECT_TRUE(sounding(Note(1, 1)));
    Up(0, Btn(1));
    e.Step(3);
    Mark();
    TapBtn(1);
    EXPECT_EQ(NewSounds(), std::vector<std::string>{Note(2, 1)});
    // A clip that is not found is logged under its name, so no such line means none was lacking.
    EXPECT_EQ(LogLines("sound_ins_"), 0) << "every note of both sets was had";
}

TEST_F(Instruments, BackPlaysTheTouchSoundStopsTouchesAndDestroysTheSceneObjects) {
    Engine::Vec2 back = OnScreen(view().GetChild("BtnBack"));
    Tap(back.x, back.y);
    EXPECT_FALSE(view().canTouch);
    EXPECT_FALSE(Events("audio.sound", "clip", "sound_touch").empty());
    Mark();
    // Sent before the menu is open: the buttons are still there, but canTouch is already false and
    // the tap must stay silent.
    TapBtn(4);
    EXPECT_TRUE(NewSounds().empty());
    // Taken while the view exists, because view() cannot be used afterwards. The references turn
    // false when their objects are destroyed, which is what the checks below read.
    Engine::Ref<Engine::Transform> panel = view().panel, bg = view().bg, bar = view().btnBG,
                                   holder = view().animObjs[3];
    ASSERT_TRUE(StepUntil([&] { return Opened("MainView"); }));
    e.Step();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(bg);
    EXPECT_FALSE(bar);
    EXPECT_FALSE(holder);
    EXPECT_FALSE(clr().instrumentView);
}

TEST_F(Instruments, ElevenSlidingFingersAllocateNothingOnceThePoolsAreFull) {
    // One frame of sound at 48 kHz is 800 samples. The buffer holds twice that, for two channels,
    // and is created before counting starts.
    constexpr int kFrameSamples = 48000 / 60;
    std::vector<float> mixed(2 * kFrameSamples);
    int frame = 0;
    auto slide = [&](int frames) {
        // The frame counter lives outside the lambda, so the swing carries on smoothly between
        // calls and the fingers go down only in the first frame of the first call.
        for (int i = 0; i < frames; ++i) {
            ++frame;
            for (int f = 0; f < 11; ++f) {
                // Ten fingers sweep the buttons, crossing one every few frames; one trails
                // fireworks over the scene.
                float swing = 2.5f * std::sin(static_cast<float>(frame) * 0.1f + f);
                Engine::Vec2 at =
                    f < 10
                        ? ScreenOfWorld({-5.7f + 1.27f * static_cast<float>(f) + swing, -3.96f, 0})
                        : ScreenOfWorld({swing, 1.5f, 0});
                if (frame == 1)
                    Engine::InputFeed::FingerDown(f, at);
                else
                    Move(f, at);
            }
            e.Step();
            // What the sound card takes each frame, so the notes' commands do not pile up.
            Engine::Mixer::Shared().CollectGarbage();
            Engine::Mixer::Shared().Mix(mixed.data(), kFrameSamples);
        }
    };
    // Copies held by the four effect pools together. It grows only when a burst needs a copy the
    // pools do not have yet.
    auto held = [] {
        int n = 0;
        for (const char* pool : {"EfcFireworks", "EfcNote1", "EfcNote2", "EfcNote3"})
            n += Game::Manager::GamePoolManager::Instance().poolSet->GetPool(pool)->count();
        return n;
    };
    Mark();
    slide(600);
    ASSERT_GT(NewSounds().size(), 100u) << "fingers crossing buttons";
    ASSERT_GT(NewFireworks(), 500) << "one a frame";
    // Each burst takes one of three pools at random, so their high-water marks creep up for a
    // while; steady state is ten seconds without a new copy.
    int before = held(), calm = 0;
    // Rounds of one second, at most 120. Growth sets calm back to 0, so ten quiet seconds have to
    // come in a row.
    for (int i = 0; i < 120 && calm < 10; ++i) {
        slide(60);
        calm = held() == before ? calm + 1 : 0;
        before = held();
    }
    ASSERT_EQ(calm, 10) << "the pools never stopped growing";
    int posing = 0;
    // Closed so that the trace's own work stays out of the count. NewSounds() and the other trace
    // helpers are of no use from here on, so their checks come earlier.
    Engine::EventTrace::Close();
    TestSupport::AllocationCounter count;
    for (int i = 0; i < 120; ++i) {
        slide(1);
        posing += figure(1).currentAnimationName().starts_with("pose");
    }
    // Read before the checks, so that nothing done by held() or the comparisons is counted.
    long allocations = count.count();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(held(), before) << "the pools had grown to what the fingers need";
    // Shows that the measured two seconds included posing; with an idle figure the zero above
    // would say little.
    EXPECT_GT(posing, 60) << "the player posed meanwhile";
}

// A holder whose figure lacks its skeletal animation, and a note that is not in the data folder.
class InstrumentsWithFaults : public Instruments {
  protected:
    std::filesystem::path DataFolder() override {
        std::filesystem::path content =
            ContentWith("nofigure5", "instrumentview", [](nlohmann::json& layout) {
                // Walks to the fifth holder of Prefabs/Anim, index 4, and empties the component
                // list of its first child. The figure stays in the layout but has no animation to
                // find.
                for (auto& child : layout["children"])
                    if (child["name"] == "Prefabs")
                        for (auto& group : child["children"])
                            if (group["name"] == "Anim")
                                group["children"][4]["children"][0]["components"] =
                                    nlohmann::json::array();
            });
        std::filesystem::path data = Data("nofigure5", content);
        // Removing a file that does not exist is no error, so a renamed note would show up as
        // failing tests and not here.
        std::filesystem::remove(data / "Resources/Audio/sound_ins_1_2.ogg");
        return data;
    }
};

TEST_F(InstrumentsWithFaults, AFigureWithoutItsAnimationIsLoggedAndItsInstrumentStillPlays) {
    // The two counts together say that instrument 5 is reported and that no other is.
    EXPECT_EQ(LogLines("动画 5 配置错误"), 1);
    EXPECT_EQ(LogLines("配置错误"), 1);
    ASSERT_EQ(view().anims.size(), 9u);
    ASSERT_EQ(view().animObjs.size(), 9u);
    // An empty entry stands in the list instead of being dropped; otherwise instruments 6 to 9
    // would move the wrong figures.
    EXPECT_FALSE(view().anims[4]);
    EXPECT_TRUE(view().anims[5]) << "the rest keep their places";

    Choose(5);
    EXPECT_EQ(view().selectInstrumentIndex, 4);
    EXPECT_EQ(Shown(view().animObjs), Only(5)) << "its empty holder is what shows";
    EXPECT_EQ(Shown(view().instrumentBtns, "Select"), Only(5));
    Mark();
    for (int i : {3, 4}) {
        TapBtn(i);
        e.Step(10);
    }
    EXPECT_EQ(NewSounds(), (std::vector<std::string>{Note(5, 3), Note(5, 4)}));
    EXPECT_EQ(NewBursts(), 2);

    // Going on to the next instrument shows that the empty entry has not shifted the figures after
    // it.
    Choose(6);
    EXPECT_EQ(Playing(6), "standby1");
    TapBtn(1);
    EXPECT_EQ(Playing(6), "pose1");
}

TEST_F(InstrumentsWithFaults, AMissingNoteIsLoggedOnceAndThePlayerStillPoses) {
    Mark();
    for (int n = 0; n < 3; ++n) {
        TapBtn(2);
        // Five frames more than a pose, so each tap finds the figure idle again.
        e.Step(kPoseFrames + 5);
    }
    EXPECT_EQ(LogLines("sound_ins_1_2"), 1) << "one line for the clip, not one a tap";
    // The trace gets no sound line for a clip that could not be loaded, although the taps were
    // taken.
    EXPECT_TRUE(NewSounds().empty());
    TapBtn(2);
    EXPECT_EQ(Playing(1), "pose2");
    Mark();
    TapBtn(3);
    EXPECT_EQ(NewSounds(), std::vector<std::string>{Note(1, 3)});
}

}  // namespace
