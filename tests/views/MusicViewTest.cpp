/*
 * Plays the song keyboard with simulated fingers and follows three things together: which keys
 * look pressed, how many effects are alive, and whether the song and its scene run. Finger events
 * take effect in the next e.Step(), so times are checked by counting frames and allowing for those
 * already run. The song's own position moves with mixed sound and not with frames, which is why
 * Listen() exists beside e.Step(). A second fixture repeats the song choice with two unusable song
 * files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "platform/audio/Mixer.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/PoolSet.h"
#include "services/LayerConst.h"
#include "support/AllocationCounter.h"
#include "support/PullMixer.h"
#include "views/LoadingView.h"
#include "views/anim/ViewAnim.h"
#include "views/music/MusicView.h"

namespace {

using Game::Main::View::MusicView;

// Length of one e.Step() in seconds, used to turn frame counts into times.
constexpr double kFrame = 1.0 / 60.0;

// The song keyboard over the stand-in layout: dots for keys and scenes, scene 1 carrying a ship
// and a starfish of its animation set, the songs 4-second tones.
class MusicKeyboard : public ViewsFixture {
  protected:
    void SetUp() override {
        StartIn(ViewType::MUSIC, &Game::Main::Controller::SceneController::musicView);
    }
    MusicView& view() { return *clr().musicView; }
    // The one music player shared by the six songs; choosing a song changes its clip, so tests
    // check the clip's name along with isPlaying().
    Engine::AudioSource& music() { return *Game::Manager::AudioManager::Instance().musicPlayer; }

    // Screen points: a white key low enough to miss the black ones, a black key, the scene.
    static Engine::Vec2 White(int i) { return ScreenOfWorld({1.25f * i - 12.45f, -4.3f, 0}); }
    // The index is that of the white key on its left, not a count of black keys. Black(9) lies
    // 0.625 to the right of White(9), halfway to White(10).
    static Engine::Vec2 Black(int i) { return ScreenOfWorld({1.25f * i - 11.825f, -2.6f, 0}); }
    static Engine::Vec2 Scene() { return ScreenOfWorld({0.0f, 1.5f, 0}); }
    Engine::Vec2 SongButton(int n) {
        return OnScreen(view().musicBtns.at(static_cast<std::size_t>(n - 1)).Get());
    }

    // Mixes the sound of the given seconds, as the sound card would pull it.
    static void Listen(double seconds) { TestSupport::PullMixer(seconds); }
    // Returns after the frame that saw the release, so one frame of the pause that follows has
    // already passed.
    void TapKey(Engine::Vec2 at) {
        Down(0, at);
        e.Step();
        Up(0, at);
        e.Step();
    }

    // Both halves of the change are required: the normal picture off and the pressed one on. A key
    // showing both or neither counts as not pressed.
    bool Pressed(std::size_t key) {
        const auto& b = view().btns.at(key);
        return !b.sprite->enabled() && b.down->sceneObject()->activeSelf();
    }
    std::vector<std::size_t> PressedKeys() {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < view().btns.size(); ++i)
            if (Pressed(i)) out.push_back(i);
        return out;
    }
    // Gives -1 for a pool that does not exist, so a check for 0 tells an empty pool from one that
    // was never made.
    static int Live(const char* pool) {
        Engine::ObjectPool* p = Game::Manager::GamePoolManager::Instance().poolSet->GetPool(pool);
        return p ? p->liveCount() : -1;
    }
    static int LiveNotes() { return Live("EfcNote1") + Live("EfcNote2") + Live("EfcNote3"); }
    // One running animation of the scene's set is enough; at rest, none of them may run.
    bool ScenePlaying(std::size_t scene) {
        for (const auto& a : view().anims.at(scene)->anims())
            if (a->isPlaying()) return true;
        return false;
    }
};

TEST_F(MusicKeyboard, OpensOnSongOneSilentAndStillWithThirtySixKeysInPlace) {
    EXPECT_EQ(view().selectMusicIndex, 0);
    std::vector<bool> first = {true, false, false, false, false, false};
    EXPECT_EQ(Shown(view().musicBtns, "Select"), first);
    EXPECT_EQ(Shown(view().bgs), first);
    EXPECT_FALSE(ScenePlaying(0));
    EXPECT_EQ(music().clip()->name(), "music_music_1");
    // The song already runs at volume 0, so a key press only has to raise the volume, and a pause
    // to lower it.
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.0f);
    EXPECT_FALSE(view().isPlayMusic);

    ASSERT_EQ(view().btns.size(), 36u);
    // Black keys sit after white keys 0-2, 4-5, 7-9, 11-12, 14-16 and 18-19.
    const std::vector<int> blackAfter = {0, 1, 2, 4, 5, 7, 8, 9, 11, 12, 14, 15, 16, 18, 19};
    // The 21 white keys come first, then the 15 black ones. For k = 28, blackAfter[7] is 9, so the
    // key is expected at x = 1.25 * 9 - 11.825 = -0.575.
    for (std::size_t k = 0; k < 36; ++k) {
        SCOPED_TRACE(k);
        Engine::Transform* key = view().btns[k].trans.Get();
        bool black = k >= 21;
        float i = static_cast<float>(black ? blackAfter[k - 21] : static_cast<int>(k));
        Engine::Vec3 p = key->position();
        EXPECT_NEAR(p.x, black ? 1.25f * i - 11.825f : 1.25f * i - 12.45f, 1e-4f);
        EXPECT_NEAR(p.y, black ? -2.78f : -3.46f, 1e-4f);
        EXPECT_NEAR(p.z, black ? -0.1f : 0.0f, 1e-4f);
        EXPECT_EQ(key->sceneObject()->layer(), Game::Const::LayerConst::TOUCH_ITEM);
        EXPECT_EQ(key->parent(), view().panel.Get());
        EXPECT_FLOAT_EQ(key->localScale().x, 1.0f);
    }
    EXPECT_TRUE(PressedKeys().empty());
    Engine::Vec3 bed = view().keyBG->position();
    EXPECT_NEAR(bed.y, -3.6f, 1e-4f);
    EXPECT_NEAR(bed.z, 1.0f, 1e-4f);
    EXPECT_NEAR(view().bgs[3]->position().z, 3.0f, 1e-4f);
}

TEST_F(MusicKeyboard, ATapBurstsAndPlaysThenTheSongStopsTwoSecondsAfterAndFadesInOne) {
    Down(0, White(10));
    e.Step();
    EXPECT_EQ(PressedKeys(), (std::vector<std::size_t>{10}));
    EXPECT_EQ(LiveNotes(), 1);
    EXPECT_TRUE(view().isPlayMusic);
    EXPECT_TRUE(ScenePlaying(0));
    // After a single frame the volume is 4/60, about 0.067: it rises by 4 a second and is full
    // after 0.25 seconds, or 15 frames.
    EXPECT_NEAR(music().volume(), 4 * kFrame, 1e-4);
    int toFull = FramesUntil([&] { return music().volume() >= 1.0f; });
    // One is added for the frame of the press, which ran before the counting began.
    EXPECT_NEAR((toFull + 1) * kFrame, 0.25, 1.01 * kFrame);
    EXPECT_EQ(PressedKeys(), (std::vector<std::size_t>{10}));

    Up(0, White(10));
    e.Step();
    EXPECT_TRUE(PressedKeys().empty());
    // Counts from the release: 120 frames, the first of which was the step above.
    int toStop = FramesUntil([&] { return !view().isPlayMusic; });
    EXPECT_NEAR((toStop + 1) * kFrame, 2.0, 2 * kFrame);
    EXPECT_FALSE(ScenePlaying(0));
    int toSilence = FramesUntil([&] { return music().volume() <= 0.0f; });
    // No frame is added here, since the volume starts to fall when playing stops. It loses 1 a
    // second, four times slower than it rose.
    EXPECT_NEAR(toSilence * kFrame, 1.0, 1.01 * kFrame);
    EXPECT_TRUE(music().isPlaying()) << "the song runs on, silent";
}

TEST_F(MusicKeyboard, PausesAddUpOverOnePlayingSpell) {
    TapKey(White(8));
    // With the release frame inside TapKey this makes 89 frames, just under 1.5 of the 2 seconds
    // allowed.
    e.Step(88);  // 1.5 s since the release
    ASSERT_TRUE(view().isPlayMusic);
    TapKey(White(9));
    // The second tap does not give back the full 2 seconds: about 0.5 are left, because the
    // earlier pause still counts.
    int toStop = FramesUntil([&] { return !view().isPlayMusic; });
    EXPECT_NEAR((toStop + 1) * kFrame, 0.5, 2 * kFrame);
}

TEST_F(MusicKeyboard, AFingerThatWentDownOnASongButtonNeverPlaysTheKeys) {
    // The finger belongs to the button it went down on, so ten frames over a key must bring
    // neither song nor effect.
    Down(0, SongButton(3));
    e.Step();
    Engine::InputFeed::FingerMove(0, White(10));
    e.Step(10);
    EXPECT_FALSE(view().isPlayMusic);
    EXPECT_TRUE(PressedKeys().empty());
    EXPECT_EQ(LiveNotes() + Live("EfcFireworks"), 0);
    Up(0, White(10));
    e.Step();
    // Lifted, the finger plays again from its next press.
    TapKey(White(10));
    EXPECT_TRUE(view().isPlayMusic);
}

TEST_F(MusicKeyboard, AnotherSongStartsOverSilentTheSameSongGoesOn) {
    Down(0, White(10));
    e.Step(30);
    Up(0, White(10));
    e.Step();
    // Makes sure the song is loud first; otherwise the silence after the switch would prove
    // nothing.
    ASSERT_GT(music().volume(), 0.9f);
    Tap(SongButton(2).x, SongButton(2).y);
    EXPECT_EQ(view().selectMusicIndex, 1);
    EXPECT_FLOAT_EQ(music().volume(), 0.0f);
    EXPECT_FALSE(view().isPlayMusic);
    EXPECT_EQ(Shown(view().bgs), (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(Shown(view().musicBtns, "Select"),
              (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_FALSE(ScenePlaying(0));
    EXPECT_FALSE(music().isPlaying() && music().clip()->name() == "music_music_1")
        << "the old song does not go on under the new scene";
    // The new song starts as soon as it has decoded (one frame in these runs), from its start.
    int frames = FramesUntil(
        [&] { return music().isPlaying() && music().clip()->name() == "music_music_2"; }, 60);
    // A negative result would mean the song did not start within the 60 frames allowed.
    EXPECT_GE(frames, 0);
    EXPECT_LE(frames, 1);
    EXPECT_LT(music().time(), 0.1);

    e.Step(60);
    // Pulls a second of sound to move the song away from its start, so that keeping the place and
    // starting over can be told apart.
    Listen(1.0);
    double before = music().time();
    ASSERT_GT(before, 0.9);
    Tap(SongButton(2).x, SongButton(2).y);
    EXPECT_EQ(music().clip()->name(), "music_music_2");
    // Compared exactly although the tap runs frames, because no sound is mixed in between and the
    // position stands still.
    EXPECT_DOUBLE_EQ(music().time(), before) << "the same song keeps its place";
    EXPECT_FLOAT_EQ(music().volume(), 0.0f);
}

TEST_F(MusicKeyboard, ChoosingTheSameSongPutsItsSceneBackToRest) {
    // Looked up in the first scene, and its place noted before a key is touched, as the song's
    // animation moves it.
    Engine::Transform* ship = view().bgs[0]->Find("Anim/Ship");
    Engine::Vec3 rest = ship->position();
    Down(0, White(10));
    e.Step(60);
    Up(0, White(10));
    e.Step();
    ASSERT_NE(ship->position().x, rest.x) << "the ship sails while the song plays";
    Tap(SongButton(1).x, SongButton(1).y);
    // Back at the noted place at once, not merely stopped where it had sailed to.
    EXPECT_FLOAT_EQ(ship->position().x, rest.x);
    EXPECT_FALSE(ScenePlaying(0));
}

TEST_F(MusicKeyboard, OnlySixFingersCount) {
    // Ids count from 0, so finger 6 is the seventh and is ignored even when it is alone on the
    // keys.
    Down(6, White(10));
    e.Step(5);
    EXPECT_FALSE(view().isPlayMusic);
    EXPECT_TRUE(PressedKeys().empty());
    EXPECT_EQ(LiveNotes(), 0);
    // Fingers 0-5 together press six keys.
    for (int f = 0; f <= 5; ++f)
        Down(f, White(2 + 2 * f));
    e.Step();
    // Finger f presses key 2 + 2f. Key 10 is in the list because of finger 4, not because of
    // finger 6, which still rests there.
    EXPECT_EQ(PressedKeys(), (std::vector<std::size_t>{2, 4, 6, 8, 10, 12}));
}

TEST_F(MusicKeyboard, AHeldKeyBurstsEveryThirdOfASecondAndTheSceneGetsFireworksEveryFrame) {
    Down(0, Black(9));
    // The bursts come 0.3 seconds, or 18 frames, apart: one on the press and four more in the 72
    // frames after it.
    e.Step(73);  // down, then 1.2 s held
    // Black keys follow the 21 white ones in the list, and the one after white key 9 is number 7
    // of them, counted from 0.
    EXPECT_EQ(PressedKeys(), (std::vector<std::size_t>{21 + 7}));
    EXPECT_EQ(LiveNotes(), 5) << "at 0, 0.3, 0.6, 0.9 and 1.2 s";
    // Sliding onto another key bursts at once.
    Engine::InputFeed::FingerMove(0, White(12));
    e.Step();
    EXPECT_EQ(LiveNotes(), 6);
    Up(0, White(12));
    e.Step();

    Down(1, Scene());
    e.Step(20);
    EXPECT_EQ(Live("EfcFireworks"), 20);
    // Still six, so the bursts of the held key outlive the whole test so far; the counts above
    // rely on that.
    EXPECT_EQ(LiveNotes(), 6);
    EXPECT_TRUE(PressedKeys().empty());
}

TEST_F(MusicKeyboard, ACancelledFingerLeavesNoKeyPressed) {
    Down(0, White(3));
    Down(1, White(5));
    e.Step();
    ASSERT_EQ(PressedKeys(), (std::vector<std::size_t>{3, 5}));
    // A finger taken away by the system must release its key just as a lifted one does, and leave
    // the other finger's key alone.
    Engine::InputFeed::FingerCancel(0, White(3));
    e.Step();
    EXPECT_EQ(PressedKeys(), (std::vector<std::size_t>{5}));
    Engine::InputFeed::FingerCancel(1, White(5));
    e.Step();
    EXPECT_TRUE(PressedKeys().empty());
}

TEST_F(MusicKeyboard, BackPlaysTheTouchSoundStopsTouchesAndDestroysTheSceneObjects) {
    Engine::Vec2 back = OnScreen(view().GetChild("BtnBack"));
    Tap(back.x, back.y);
    EXPECT_FALSE(view().canTouch);
    EXPECT_FALSE(Events("audio.sound", "clip", "sound_touch").empty());
    // The keys are still on the screen at this point, but canTouch is off, so the press must not
    // start the song.
    Down(0, White(10));
    e.Step();
    EXPECT_FALSE(view().isPlayMusic);
    // Kept from before the change of screens, since the view is gone afterwards; they turn false
    // when the objects are destroyed.
    Engine::Ref<Engine::Transform> panel = view().panel, bed = view().keyBG, bg = view().bgs[2];
    ASSERT_TRUE(StepUntil([&] { return Opened("MainView"); }));
    e.Step();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(bed);
    EXPECT_FALSE(bg);
    EXPECT_FALSE(clr().musicView);
}

TEST_F(MusicKeyboard, SixSlidingFingersAllocateNothingOnceThePoolsAreFull) {
    int frame = 0;
    auto slide = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // The counter runs on across calls, so the later calls continue the same movement and
            // the fingers go down just once.
            float swing = 1.6f * std::sin(static_cast<float>(++frame) * 0.15f);
            for (int f = 0; f < 6; ++f) {
                // Five fingers slide over the keys, 2.5 apart and swinging 1.6 to each side; the
                // sixth stays above them in the scene and leaves fireworks.
                Engine::Vec2 at = ScreenOfWorld(
                    {-7.0f + 2.5f * static_cast<float>(f) + swing, f == 5 ? 1.5f : -3.0f, 0});
                if (i == 0 && frame == 1)
                    Engine::InputFeed::FingerDown(f, at);
                else
                    Engine::InputFeed::FingerMove(f, at);
            }
            e.Step();
        }
    };
    // Twenty seconds of play to fill the pools before anything is counted.
    slide(1200);
    ASSERT_GT(LiveNotes(), 60) << "five fingers crossing keys";
    ASSERT_GE(Live("EfcFireworks"), 60) << "one a frame, each living a second";
    auto held = [] {
        int n = 0;
        for (const char* pool : {"EfcFireworks", "EfcNote1", "EfcNote2", "EfcNote3"})
            n += Game::Manager::GamePoolManager::Instance().poolSet->GetPool(pool)->count();
        return n;
    };
    int before = held();
    // Keeps the trace's own work out of the count that starts on the next line.
    Engine::EventTrace::Close();
    TestSupport::AllocationCounter count;
    slide(120);
    // Has to come before held(), whose work would otherwise be counted.
    EXPECT_EQ(count.count(), 0);
    // Unless the pools stayed the same size, the two seconds measured were not the steady state.
    EXPECT_EQ(held(), before) << "the pools had grown to what the fingers need";
}

// A data folder whose second song is missing and third is not Ogg at all.
class MusicKeyboardBadSongs : public MusicKeyboard {
  protected:
    // Two ways for a song to be unusable: song 2 has no file, and song 3 has one that opens but
    // cannot be decoded.
    std::filesystem::path DataFolder() override {
        std::filesystem::path data = Data("badsongs", FixtureContent());
        std::filesystem::remove(data / "Resources/Audio/music_music_2.ogg");
        std::ofstream(data / "Resources/Audio/music_music_3.ogg") << "not a song";
        return data;
    }
};

TEST_F(MusicKeyboardBadSongs, ABrokenSongLogsOnceAndTheKeysStillBurst) {
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        std::string clip = "music_music_" + std::to_string(n);
        // Song 1 in between makes the last tap a new choice of the broken song, so it is asked for
        // twice and may still be logged once only. It also leaves song 1 as the one that must fall
        // silent.
        Tap(SongButton(n).x, SongButton(n).y);
        Tap(SongButton(1).x, SongButton(1).y);
        Tap(SongButton(n).x, SongButton(n).y);
        EXPECT_EQ(view().selectMusicIndex, n - 1);
        EXPECT_EQ(LogLines(clip), 1);
        EXPECT_FALSE(music().isPlaying()) << "not song 1 going on under another name";
        Down(0, White(10));
        e.Step(3);
        // The state follows the keys and not the player: it turns true although no song can be
        // heard.
        EXPECT_TRUE(view().isPlayMusic);
        EXPECT_GE(LiveNotes(), 1);
        // Lifted so that the next round can put finger 0 down again.
        Up(0, White(10));
        e.Step();
    }
}

}  // namespace
