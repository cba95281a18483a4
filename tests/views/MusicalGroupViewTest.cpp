#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/LocalTime.h"
#include "platform/input/InputFeed.h"
#include "services/LayerConst.h"
#include "support/PullMixer.h"
#include "views/music/MusicalGroupView.h"

namespace {

using Game::Main::View::MusicalGroupView;
using Spot = MusicalGroupView::GroupButton;

// The band stage over the stand-in layout: dots for the spots, the lamp and its light, the twenty
// members and the clock's hands, and a riser on the touch layer behind the back row that is not a
// spot. The parts are 2 s tones of one length.
class BandStage : public ViewsFixture {
  protected:
    void SetUp() override {
        StartIn(ViewType::MUSICAL_GROUP,
                &Game::Main::Controller::SceneController::musicalGroupView);
    }
    MusicalGroupView& view() { return *clr().musicalGroupView; }

    static constexpr Engine::Vec3 kSpotWorld[] = {{-5.16f, -0.96f, 0},
                                                  {0, -0.96f, 0},
                                                  {5.2f, -0.96f, 0},
                                                  {-2.54f, -4.47f, 0},
                                                  {2.77f, -4.47f, 0}};
    static Engine::Vec2 SpotPoint(int n) { return ScreenOfWorld(kSpotWorld[n - 1]); }
    // Above the spot's disc, where the member stands: still the spot.
    static Engine::Vec2 OnMember(int n) {
        Engine::Vec3 w = kSpotWorld[n - 1];
        return ScreenOfWorld({w.x, w.y + 1.5f, 0});
    }
    void TapSpot(int n) { Tap(SpotPoint(n).x, SpotPoint(n).y); }
    // Frames of the app with the sound card pulling the mixer meanwhile, so the parts move on.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            e.Step();
            TestSupport::PullMixer(1.0 / 60.0);
        }
    }

    Spot& spot(int n) { return view().groupBtns.at(static_cast<std::size_t>(n - 1)); }
    Engine::AudioSource& channel(int n) { return *spot(n).audioPlayer->source; }
    // The member number shown on each spot (0: none shown).
    std::vector<int> Members() {
        std::vector<int> out;
        for (int n = 1; n <= 5; ++n) {
            const Spot& s = spot(n);
            bool shown = s.curItem && s.curItem->trans->sceneObject()->activeSelf();
            out.push_back(shown ? s.curItemIndex + 1 : 0);
        }
        return out;
    }
    std::vector<bool> Lit() {
        std::vector<bool> out;
        for (int n = 1; n <= 5; ++n)
            out.push_back(spot(n).lampLight->sceneObject()->activeSelf());
        return out;
    }
    // The part each spot's channel plays ("" when silent).
    std::vector<std::string> Parts() {
        std::vector<std::string> out;
        for (int n = 1; n <= 5; ++n) {
            Engine::AudioSource& c = channel(n);
            out.push_back(c.isPlaying() && c.clip() ? c.clip()->name() : "");
        }
        return out;
    }
    std::vector<int> Queue() {
        std::vector<int> out;
        for (int i : view().unusedItemIndexs)
            out.push_back(i + 1);
        return out;
    }
    int ShownMembers() {
        int shown = 0;
        for (const auto& item : view().items)
            shown += item.trans->sceneObject()->activeSelf();
        return shown;
    }
    // What must hold after any taps: a shown member stands on exactly one lit, playing spot, and
    // no member is both free and held.
    void ExpectConsistentStage() {
        std::set<int> held;
        for (int n = 1; n <= 5; ++n) {
            const Spot& s = spot(n);
            if (s.curItemIndex >= 0) {
                EXPECT_TRUE(held.insert(s.curItemIndex).second) << "member on two spots";
            }
        }
        for (int i : view().unusedItemIndexs)
            EXPECT_EQ(held.count(i), 0u) << "member " << i + 1 << " held and free";
        EXPECT_EQ(held.size() + view().unusedItemIndexs.size(), 20u) << "a member went missing";
        int lit = 0;
        for (bool l : Lit())
            lit += l;
        EXPECT_EQ(ShownMembers(), lit);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(Lit()[static_cast<std::size_t>(n - 1)],
                      !Parts()[static_cast<std::size_t>(n - 1)].empty())
                << "spot " << n;
    }
};

TEST_F(BandStage, OpensWithMemberOnePlayingOnSpotFourAndTheClockOnTheDevicesTime) {
    EXPECT_EQ(Members(), (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(Parts(), (std::vector<std::string>{"", "", "", "music_mg_1", ""}));
    EXPECT_TRUE(channel(4).loop());
    EXPECT_EQ(Events("audio.play", "clip", "music_mg_1").size(), 1u);
    EXPECT_EQ(ShownMembers(), 1);
    EXPECT_EQ(Queue().front(), 2);
    EXPECT_EQ(Queue().size(), 19u);
    EXPECT_EQ(spot(4).changNum, 1);

    // Spots, lamps and members where they belong.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Engine::Transform* b = spot(n).trans.Get();
        EXPECT_EQ(b->sceneObject()->name(), "Btn" + std::to_string(n));
        EXPECT_NEAR(b->position().x, kSpotWorld[n - 1].x, 1e-4f);
        EXPECT_NEAR(b->position().y, kSpotWorld[n - 1].y, 1e-4f);
        EXPECT_EQ(b->sceneObject()->layer(), Game::Const::LayerConst::TOUCH_ITEM);
        EXPECT_EQ(b->parent(), view().panel.Get());
        Engine::Transform* lamp = spot(n).lampLight->parent();
        EXPECT_EQ(lamp->parent(), view().panel.Get());
        EXPECT_NEAR(lamp->position().z, -1.0f, 1e-5f);
        EXPECT_NEAR(lamp->position().y, n <= 3 ? 5.2f : 4.0f, 1e-4f);
    }
    Engine::Vec3 member = view().items[0].trans->position();
    EXPECT_NEAR(member.x, -2.54f, 1e-4f);
    EXPECT_NEAR(member.y, -4.47f + 0.65f, 1e-4f);
    EXPECT_NEAR(member.z, 0.0f, 1e-5f);
    EXPECT_NEAR(view().bg->position().z, 4.0f, 1e-5f);

    Engine::LocalDateTime at{2027, 1, 1, 22, 15, 30, 0, 5};
    Engine::LocalTime::SetFixed(at);
    e.Step();
    Engine::Transform* clock = view().bg->Find("Clock");
    EXPECT_FLOAT_EQ(clock->Find("Second")->localEulerAngles().z, -180.0f);
    EXPECT_FLOAT_EQ(clock->Find("Minute")->localEulerAngles().z, -90.0f);
    EXPECT_FLOAT_EQ(clock->Find("Hour")->localEulerAngles().z, -360.0f * (0.25f + 10.0f) / 12.0f);
    Engine::LocalTime::SetFixed(std::nullopt);
}

TEST_F(BandStage, ANewPartJoinsThePlayingOneAtItsPositionToTheTenth) {
    Play(40);
    const double playing = channel(4).time();
    ASSERT_GT(playing, 0.5);
    const double tenth = std::round(playing * 10.0) / 10.0;
    view().ChangeItem(spot(1));
    EXPECT_EQ(Members(), (std::vector<int>{2, 0, 0, 1, 0}));
    EXPECT_EQ(Parts()[0], "music_mg_2");
    EXPECT_NEAR(channel(1).time(), tenth, 1e-4);
    EXPECT_NEAR(channel(4).time(), tenth, 1e-4);

    // Through a finger, the same: both parts at one position from then on.
    Play(17);
    TapSpot(2);
    EXPECT_EQ(Parts()[1], "music_mg_3");
    EXPECT_NEAR(channel(2).time(), channel(4).time(), 1e-6);
    EXPECT_NEAR(channel(1).time(), channel(4).time(), 1e-6);
}

TEST_F(BandStage, RepeatedTapsTakeFromTheQueueAndTheSixthEmptiesTheSpot) {
    struct Step {
        std::vector<int> members;
        int changNum;
    };
    const std::vector<Step> steps{
        {{2, 0, 0, 1, 0}, 1}, {{3, 0, 0, 1, 0}, 2}, {{4, 0, 0, 1, 0}, 3},
        {{5, 0, 0, 1, 0}, 4}, {{6, 0, 0, 1, 0}, 5}, {{0, 0, 0, 1, 0}, 0},  // the sixth: silent
        {{7, 0, 0, 1, 0}, 1},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        TapSpot(1);
        EXPECT_EQ(Members(), steps[i].members);
        EXPECT_EQ(spot(1).changNum, steps[i].changNum);
        ExpectConsistentStage();
        if (i == 5) {
            EXPECT_EQ(spot(1).curItemIndex, 5) << "member 6 stays held while the spot is silent";
            const std::vector<int> queue = Queue();
            EXPECT_EQ(std::count(queue.begin(), queue.end(), 6), 0);
            EXPECT_EQ(Parts()[0], "");
            EXPECT_FALSE(Lit()[0]);
        }
    }
    // Each member given up went to the back, in the order given up; 6 last, at the seventh.
    std::vector<int> q = Queue();
    EXPECT_EQ(std::vector<int>(q.end() - 5, q.end()), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(q.front(), 8);

    // Spot 4 used a change when the stage opened: its fifth tap silences it.
    for (int k = 0; k < 4; ++k)
        TapSpot(4);
    EXPECT_NE(Members()[3], 0);
    TapSpot(4);
    EXPECT_EQ(Members()[3], 0);
    ExpectConsistentStage();
}

TEST_F(BandStage, TheMemberStandingOnASpotIsPartOfIt) {
    Tap(OnMember(2).x, OnMember(2).y);
    EXPECT_EQ(Members(), (std::vector<int>{0, 2, 0, 1, 0}));
}

TEST_F(BandStage, TwoFingersOnTwoSpotsInOneFrameChangeBothInTheirOrder) {
    Down(0, SpotPoint(2));
    Down(1, SpotPoint(5));
    e.Step();
    EXPECT_EQ(Members(), (std::vector<int>{0, 2, 0, 1, 3}));
    EXPECT_EQ(Parts(),
              (std::vector<std::string>{"", "music_mg_2", "", "music_mg_1", "music_mg_3"}));
    // Holding, moving and lifting do nothing more.
    Engine::InputFeed::FingerMove(0, SpotPoint(1));
    e.Step(5);
    Up(0, SpotPoint(1));
    Up(1, SpotPoint(5));
    e.Step();
    EXPECT_EQ(Members(), (std::vector<int>{0, 2, 0, 1, 3}));
}

TEST_F(BandStage, TapsOnTheStageOrTheBackButtonAndSlidesOntoSpotsChangeNothing) {
    // The riser behind the back row is on the touch layer but is no spot; the middle of the
    // stage has nothing at all.
    const std::vector<Engine::Vec2> points{ScreenOfWorld({-2.6f, -1.0f, 0}),
                                           ScreenOfWorld({0, -3.0f, 0})};
    for (Engine::Vec2 p : points)
        Tap(p.x, p.y);
    Down(0, points[1]);
    e.Step();
    for (int n = 1; n <= 5; ++n) {
        Engine::InputFeed::FingerMove(0, SpotPoint(n));
        e.Step();
    }
    Up(0, SpotPoint(5));
    e.Step();
    EXPECT_EQ(Members(), (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(Events("audio.play").size(), 1u);

    Engine::Transform* back = view().RequireChild("BtnBack");
    Down(0, OnScreen(back));
    e.Step();
    EXPECT_EQ(Members(), (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(Events("audio.play").size(), 1u);
    Up(0, OnScreen(back));
    EXPECT_TRUE(StepUntil([&] { return Opened("MainView"); })) << "the back button still leaves";
}

TEST_F(BandStage, ManyFingersTappingEveryFrameNeverShareAMemberOrASpot) {
    std::mt19937 rng(7);
    for (int frame = 0; frame < 120; ++frame) {
        const int fingers = 1 + static_cast<int>(rng() % 11);
        for (int f = 0; f < fingers; ++f)
            Down(f, SpotPoint(1 + static_cast<int>(rng() % 5)));
        e.Step();
        for (int f = 0; f < fingers; ++f)
            Up(f, SpotPoint(1));
        e.Step();
        ExpectConsistentStage();
        if (HasFailure()) return;
    }
}

// A band whose second part is far shorter than the others.
class ShortPart : public BandStage {
  protected:
    std::filesystem::path DataFolder() override {
        return DataWith("band-short", "Resources/Audio/music_mg_2.ogg",
                        [](const std::filesystem::path& f) { WriteTone(f, 0.05f, 48000 / 4); });
    }
};

TEST_F(ShortPart, IsSetJustBeforeItsEndLoggedOnceAndTheSpotStaysUsable) {
    Play(80);
    TapSpot(1);
    EXPECT_EQ(Members()[0], 2);
    // The shared position is past its end: it waits at length - 0.01 s, then loops on.
    EXPECT_EQ(Parts()[0], "music_mg_2");
    EXPECT_GE(channel(4).time(), 1.0);
    EXPECT_LT(channel(1).time(), channel(1).length());
    EXPECT_EQ(LogLines("\"music_mg_2\" is shorter"), 1);
    // Another part joining sets it again: still one line.
    TapSpot(2);
    EXPECT_EQ(LogLines("\"music_mg_2\" is shorter"), 1);
    TapSpot(1);
    EXPECT_EQ(Members()[0], 4);
    EXPECT_EQ(Parts()[0], "music_mg_4");
}

// A band with one part missing from the data folder.
class MissingPart : public BandStage {
  protected:
    std::filesystem::path DataFolder() override {
        return DataWith("band-missing", "Resources/Audio/music_mg_2.ogg",
                        [](const std::filesystem::path& f) { std::filesystem::remove(f); });
    }
};

TEST_F(MissingPart, ShowsItsMemberInSilenceLoggedOnceAndTheSpotPlaysOn) {
    TapSpot(1);
    EXPECT_EQ(Members()[0], 2);
    EXPECT_TRUE(Lit()[0]);
    EXPECT_EQ(Parts()[0], "");
    EXPECT_EQ(Parts()[3], "music_mg_1") << "the others play on";
    EXPECT_EQ(LogLines("music_mg_2"), 1);
    TapSpot(1);
    EXPECT_EQ(Parts()[0], "music_mg_3");
    EXPECT_EQ(LogLines("music_mg_2"), 1);
}

}  // namespace
