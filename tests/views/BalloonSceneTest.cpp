/*
 * Plays the balloon scene with simulated fingers and checks states, timings and sounds. A balloon
 * goes from StateA, free on its stand, to StateB while a finger swells it and to StateC when full.
 * Let go early it flies, slows down and pops; let go full it floats off. Both end in StateD, from
 * which it returns to StateA. Tests push finger events, step until a state comes and read the
 * logged audio events; a last fixture runs the scene on a layout that lacks one child.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "views/ActorPools.h"
#include "views/LoadingView.h"
#include "views/MainView.h"
#include "views/play/BalloonObject.h"
#include "views/play/BalloonView.h"

namespace {

using Game::Main::View::BalloonView;
using Game::Main::View::Component::BalloonObject;
using State = BalloonObject::State;
using Anim = BalloonObject::AnimType;

// Turns counted frames into seconds. With a tolerance of two frames, 1.44 s, which is 86.4 frames,
// accepts 85 to 88.
constexpr double kFrame = 1.0 / 60.0;

class BalloonScene : public ViewsFixture {
  protected:
    void SetUp() override {
        StartIn(ViewType::BALLOON, &Game::Main::Controller::SceneController::balloonView);
    }
    BalloonView& view() { return *clr().balloonView; }
    BalloonObject& balloon(int i) { return *view().Balloons().at(static_cast<std::size_t>(i)); }
    // A touch point slightly above the balloon's place on its stand. It suits a balloon that is at
    // home; for one that has drifted, tests convert its current position instead.
    static Engine::Vec2 Stand(int i) {
        Engine::Vec3 p = BalloonView::balloonPoints[static_cast<std::size_t>(i)];
        return ScreenOfWorld({p.x, p.y + 0.1f, 0.0f});
    }
    // Holds balloon i with a finger until it is full, flicks it to a world point and lets go.
    void FillAndFlick(int i, int finger, Engine::Vec3 to) {
        Down(finger, Stand(i));
        // A failed ASSERT leaves just this helper, not the calling test, so callers check the
        // balloon's anim themselves afterwards.
        ASSERT_GE(FramesUntil([&] { return balloon(i).state() == State::StateC; }), 0);
        // The move gets a frame of its own, so the lift comes to a balloon that has already been
        // flicked.
        Engine::InputFeed::FingerMove(finger, ScreenOfWorld(to));
        e.Step();
        Up(finger, ScreenOfWorld(to));
        e.Step();
    }
    // Clips from the audio.play events in order, looped ones marked. The explosion and the touch
    // sound are logged as audio.sound and so do not appear here.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& l : Events("audio.play"))
            out.push_back(l["clip"].get<std::string>() + (l["loop"].get<bool>() ? "/loop" : ""));
        return out;
    }
};

TEST_F(BalloonScene, AHeldBalloonSwellsForOnePointFourFourSecondsAndIsFullOnce) {
    Down(0, Stand(1));
    e.Step();
    EXPECT_EQ(balloon(1).state(), State::StateB);
    int frames = FramesUntil([&] { return balloon(1).state() == State::StateC; });
    EXPECT_NEAR(frames * kFrame, 1.44, 2 * kFrame);
    // Two more seconds of holding: a full sound repeated with the pulse would show up in the list
    // below.
    e.Step(120);  // the pulse, still held
    EXPECT_EQ(balloon(1).state(), State::StateC);
    EXPECT_FLOAT_EQ(balloon(1).scale(), BalloonObject::maxScale);
    EXPECT_EQ(Played(), (std::vector<std::string>{"sound_balloon_add/loop", "sound_balloon_full"}));
    EXPECT_EQ(balloon(0).state(), State::StateA);
    EXPECT_EQ(balloon(2).state(), State::StateA);
}

TEST_F(BalloonScene, LetGoAtOnePointTwoItWhizzesForOnePointOhEightSecondsAndPops) {
    Down(0, Stand(0));
    ASSERT_GE(FramesUntil([&] { return balloon(0).scale() >= 1.2f; }), 0);
    // The wait ends on the first frame at or past 1.2, so the sums below use the scale really
    // reached. The speed starts at that scale and falls by 1/1.2 a second down to 0.3. From 1.2
    // that takes (1.2 - 0.3) * 1.2 = 1.08 s, and after the first frame the speed is about 1.186.
    float released = balloon(0).scale();
    Up(0, Stand(0));
    e.Step();
    ASSERT_EQ(balloon(0).anim(), Anim::Fly);
    // Taken from its scale as it left, then one frame of slowing down.
    EXPECT_NEAR(balloon(0).moveSpeed(), released - kFrame / 1.2, 1e-4f);
    int frames = FramesUntil([&] { return balloon(0).state() == State::StateD; });
    EXPECT_NEAR(frames * kFrame, (released - 0.3) * 1.2, 2 * kFrame);
    EXPECT_EQ(Played(),
              (std::vector<std::string>{"sound_balloon_add/loop", "sound_balloon_fly/loop"}));
    EXPECT_FALSE(Events("audio.stop").empty()) << "the whizz ends with the pop";
    EXPECT_EQ(Events("audio.sound", "clip", "sound_balloon_explode").size(), 1u);
    // Back on its stand a second later, small and free.
    int back = FramesUntil([&] { return balloon(0).state() == State::StateA; });
    EXPECT_NEAR(back * kFrame, 1.0, 2 * kFrame);
    EXPECT_FLOAT_EQ(balloon(0).scale(), 1.0f);
    EXPECT_NEAR(balloon(0).transform()->position().x, BalloonView::balloonPoints[0].x, 1e-4f);
}

TEST_F(BalloonScene, AFullBalloonLetGoDriftsAwayAndATapPopsAFullOne) {
    Down(0, Stand(2));
    ASSERT_GE(FramesUntil([&] { return balloon(2).state() == State::StateC; }), 0);
    // A second finger on the full balloon pops it at once.
    Engine::Vec3 at = balloon(2).transform()->position();
    Down(1, ScreenOfWorld(at));
    e.Step();
    EXPECT_EQ(balloon(2).state(), State::StateD);
    EXPECT_EQ(Events("audio.sound", "clip", "sound_balloon_explode").size(), 1u);
    Up(0, Stand(2));
    Up(1, ScreenOfWorld(at));
    ASSERT_GE(FramesUntil([&] { return balloon(2).state() == State::StateA; }), 0);
    EXPECT_EQ(balloon(2).touchFingerId(), -1);
    // Full again, flicked upwards and let go: it floats off the top without a pop.
    FillAndFlick(2, 2, {3.3f, 1.0f, 0.0f});
    EXPECT_EQ(balloon(2).anim(), Anim::Float);
    // StateD is reached by leaving at the top this time, so the explosion count stays at the 1
    // from the tap.
    ASSERT_GE(FramesUntil([&] { return balloon(2).state() == State::StateD; }), 0);
    EXPECT_GT(balloon(2).transform()->position().y, 5.4f);
    EXPECT_EQ(Events("audio.sound", "clip", "sound_balloon_explode").size(), 1u);
}

TEST_F(BalloonScene, AFullBalloonPoppedNearTheTopIsBackAfterOneSecond) {
    // Flicked hard upwards and let go: it drifts up fast.
    FillAndFlick(1, 0, {0.1f, 3.0f, 0.0f});
    ASSERT_EQ(balloon(1).anim(), Anim::Float);
    // The two endings lie close together here: the balloon is popped above 3.8, not far below the
    // 5.4 past which the test above finds it gone. One second and one explosion show that the pop
    // alone counted.
    ASSERT_GE(FramesUntil([&] { return balloon(1).transform()->position().y > 3.8f; }), 0);
    ASSERT_EQ(balloon(1).state(), State::StateC);
    Down(1, ScreenOfWorld(balloon(1).transform()->position()));
    e.Step();
    ASSERT_EQ(balloon(1).state(), State::StateD) << "the tap popped it";
    Up(1, ScreenOfWorld(balloon(1).transform()->position()));
    int back = FramesUntil([&] { return balloon(1).state() == State::StateA; });
    EXPECT_NEAR(back * kFrame, 1.0, 2 * kFrame);
    EXPECT_EQ(Events("audio.sound", "clip", "sound_balloon_explode").size(), 1u);
}

TEST_F(BalloonScene, TheFirstFingerOwnsABalloonAndTheBackButtonFingerNeverTakesOne) {
    Down(0, Stand(1));
    e.Step();
    Down(1, Stand(1));
    e.Step();
    EXPECT_EQ(balloon(1).touchFingerId(), 0);
    Up(1, Stand(1));
    e.Step(5);
    EXPECT_EQ(balloon(1).state(), State::StateB) << "the later finger lifting changes nothing";
    // A finger that lands on the back button and slides over a balloon does nothing to it.
    Engine::Transform* back = view().GetChild("BtnBack");
    Engine::Vec3 b =
        Game::Manager::UIManager::Instance().uiCamera->WorldToScreenPoint(back->position());
    Down(3, {b.x, b.y});
    e.Step();
    // A tenth of the way per frame, so the finger is seen along the path and ends exactly on the
    // balloon's touch point, where a fresh press would have taken it.
    for (int i = 1; i <= 10; ++i) {
        Engine::Vec2 from{b.x, b.y}, to = Stand(0);
        Engine::InputFeed::FingerMove(3, from + (to - from) * (static_cast<float>(i) / 10.0f));
        e.Step();
    }
    EXPECT_EQ(balloon(0).state(), State::StateA);
    EXPECT_EQ(balloon(0).touchFingerId(), -1);
}

TEST_F(BalloonScene, ACancelledFingerLeavesNoBalloonSwellingAndNoSoundLooping) {
    Down(5, Stand(0));
    // 20 frames are a third of a second, well short of the 1.44 s needed to fill. The balloon is
    // still swelling, and the cancel must act like an early release.
    e.Step(20);
    Engine::InputFeed::FingerCancel(5, Stand(0));
    e.Step();
    EXPECT_EQ(balloon(0).anim(), Anim::Fly);
    ASSERT_GE(FramesUntil([&] { return balloon(0).state() == State::StateA; }), 0);
    EXPECT_FALSE(Events("audio.stop").empty());
    EXPECT_EQ(balloon(0).touchFingerId(), -1);
    Down(5, Stand(0));
    e.Step();
    EXPECT_EQ(balloon(0).state(), State::StateB) << "the same finger id takes it again";
}

TEST_F(BalloonScene, EachTakenBalloonDrawsInFrontAndTheDepthWraps) {
    // A taken balloon gets the current depth, then the counter goes down by 0.00001. From
    // -1.999995 that would give -2.000005, so it starts again at -1; the next balloon takes -1 and
    // leaves -1.00001.
    view().curBallonZ = -1.999995f;
    Down(0, Stand(0));
    e.Step();
    EXPECT_FLOAT_EQ(balloon(0).touchZ(), -1.999995f);
    EXPECT_FLOAT_EQ(view().curBallonZ, -1.0f);
    Down(1, Stand(1));
    e.Step();
    EXPECT_FLOAT_EQ(balloon(1).touchZ(), -1.0f);
    EXPECT_FLOAT_EQ(view().curBallonZ, -1.00001f);
}

TEST_F(BalloonScene, TheBackButtonReturnsToTheMenuOnTheBalloonButton) {
    clr().curMainViewBtnIndex = 6;  // as the menu leaves it when the balloon button opened this
    Engine::Transform* back = view().GetChild("BtnBack");
    Engine::Vec3 b =
        Game::Manager::UIManager::Instance().uiCamera->WorldToScreenPoint(back->position());
    Tap(b.x, b.y);
    EXPECT_FALSE(view().canTouch);
    EXPECT_EQ(Events("audio.sound", "clip", "sound_touch").size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return Opened("MainView"); }));
    EXPECT_EQ(clr().balloonView, nullptr);
    EXPECT_EQ(clr().mainView->CurBtnIndex(), 6);
}

TEST_F(BalloonScene, APooledActorIsHeldByARefThatTurnsNullWhenThePoolsAreEmptied) {
    Engine::Ref<Engine::SpriteRenderer> pop =
        Game::Main::View::SpawnActor<Engine::SpriteRenderer>(BalloonView::efcExplodeName);
    ASSERT_TRUE(pop);
    EXPECT_FALSE(Game::Main::View::SpawnActor<Engine::SpriteRenderer>("NoSuchPool"));
    EXPECT_FALSE(Game::Main::View::SpawnActor<BalloonObject>(BalloonView::efcExplodeName))
        << "its template carries no balloon";
    // Emptying the pools takes away even an actor that is in use. The frame lets its destruction
    // take effect before the Ref is read.
    Game::Manager::GamePoolManager::Instance().ClearPerfabPool();
    e.Step();
    EXPECT_FALSE(pop);
}

TEST_F(BalloonScene, LeavingWhileABalloonSwellsLeavesNoSoundLooping) {
    Down(0, Stand(1));
    e.Step(10);
    ASSERT_EQ(balloon(1).state(), State::StateB);
    Engine::Ref<Engine::AudioSource> swelling;
    for (const auto& p : Game::Manager::AudioManager::Instance().audioSources)
        if (p && p->source && p->source->isPlaying()) swelling = p->source;
    ASSERT_TRUE(swelling);
    ASSERT_TRUE(swelling->loop());
    Engine::Transform* back = view().GetChild("BtnBack");
    Engine::Vec3 b =
        Game::Manager::UIManager::Instance().uiCamera->WorldToScreenPoint(back->position());
    // Finger 0 stays down throughout, so no release can end the sound: leaving the view has to.
    Down(1, {b.x, b.y});
    e.Step();
    Up(1, {b.x, b.y});
    ASSERT_TRUE(StepUntil([&] { return Opened("MainView"); }));
    e.Step(30);
    EXPECT_FALSE(swelling && swelling->isPlaying()) << "the swelling sound plays on in the menu";
}

class BalloonWithoutStateB : public ViewsFixture {
  protected:
    std::filesystem::path DataFolder() override {
        return Data("no-state-b", ContentWith("no-state-b", "balloonview", [](nlohmann::json& l) {
                        for (auto& c : l["children"])
                            if (c["name"] == "Prefabs")
                                for (auto& p : c["children"])
                                    if (p["name"] == "Balloon") DropChild(p, "StateB");
                    }));
    }
    void SetUp() override {
        startView = ViewType::BALLOON;
        ViewsFixture::SetUp();
    }
};

TEST_F(BalloonWithoutStateB, LogsAndTheSceneStillRuns) {
    // The order guards the pointers: the controller must exist before its view is asked for, and
    // the view before its own state is read.
    ASSERT_TRUE(StepUntil([&] {
        return HasController() && clr().balloonView && clr().balloonView->IsInitComplete() &&
               !clr().loadingView->IsOpen();
    }));
    bool logged = false;
    for (const auto& l : Events("log"))
        logged |= l["message"].get<std::string>().find("no child \"StateB\"") != std::string::npos;
    EXPECT_TRUE(logged);
    Engine::Vec3 p = BalloonView::balloonPoints[1];
    Engine::InputFeed::FingerDown(0, ScreenOfWorld({p.x, p.y + 0.1f, 0.0f}));
    // 100 frames are 1.67 s, past the 1.44 s of swelling, so the balloon must fill even without
    // the child.
    e.Step(100);
    EXPECT_EQ(clr().balloonView->Balloons()[1]->state(), BalloonObject::State::StateC);
}

}  // namespace
