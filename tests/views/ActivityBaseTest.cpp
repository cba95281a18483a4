/*
 * Checks three helpers of the views: handles that turn null when their owner ends, clip sets that
 * wait for decoding before they start, and the music views' search for the button under a finger.
 * The handle test is plain C++ without an engine. The clip tests step frame by frame and poll the
 * set as a view would. The button tests write a point into a touch record, call CheckTouchBtn and
 * read the record back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneObject.h"
#include "services/LayerConst.h"
#include "views/ClipSet.h"
#include "views/CommonView.h"
#include "views/Handle.h"
#include "views/music/MusicActivity.h"

namespace {

using Game::Main::View::ClipSet;
using Game::Main::View::Handle;
using Game::Main::View::Lifeline;

// The handle is asked once more after the owner has been freed, so its answer must not come from
// the owner's own memory.
TEST(Handle, TurnsNullOnceItsObjectStartsToGoAndACopyLivesOnItsOwn) {
    struct Owner {
        Lifeline life;
        int value = 7;
    };
    auto owner = std::make_unique<Owner>();
    Handle<Owner> h(owner.get(), owner->life), copy = h;
    // Copying the owner copies its Lifeline member as well. Were the two to share one state,
    // ending the first would turn the handle to twin null too.
    Owner twin = *owner;
    Handle<Owner> other(&twin, twin.life);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->value, 7);
    owner->life.End();  // as a destructor does first
    EXPECT_FALSE(h);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(other.Get(), &twin) << "a copied object has a lifeline of its own";
    owner.reset();
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_FALSE(Handle<Owner>()) << "a handle to nothing";
}

// The clip set over the fixture's songs (each decodes in one frame) and one clip that is not
// in the data folder at all.
class Clips : public ViewsFixture {
  protected:
    void SetUp() override {
        startScreens = false;
        ViewsFixture::SetUp();
        e.Step(3);
    }
    ClipSet Make(std::vector<std::vector<std::string>> choices) {
        return ClipSet(std::move(choices), [this](int c) { started.push_back(c); });
    }
    // Frames, each ending with the view's poll, until the set has nothing waiting.
    int PollUntilStarted(ClipSet& set, int limit = 30) {
        // Returns the frames taken, 0 when nothing was waiting to begin with, or -1 when the limit
        // ran out. Tests ask for at least 1, which proves that the start had to wait for decoding.
        for (int i = 0; i < limit; ++i) {
            if (set.Pending() < 0) return i;
            e.Step();
            set.Poll();
        }
        return -1;
    }
    // Asks for the clip and looks at the answer with no frame in between, so done means it was
    // decoded already. A clip that had been freed would need a frame first.
    static bool Cached(const std::string& clip) {
        return Game::Manager::AudioManager::Instance().PreloadClips({clip})->IsDone();
    }
    std::vector<int> started;
};

TEST_F(Clips, TheChosenSetStartsWhenDecodedTheLatestChoiceWinsAndTheOthersAreFreed) {
    ClipSet set = Make({{"music_music_1"}, {"music_music_2", "sound_touch"}, {"music_music_3"}});
    EXPECT_FALSE(set.Choose(0)) << "not decoded yet";
    EXPECT_EQ(set.Pending(), 0);
    EXPECT_TRUE(started.empty());
    EXPECT_GE(PollUntilStarted(set), 1);
    EXPECT_EQ(started, (std::vector<int>{0}));

    // Chosen again before the first has decoded: only the second starts.
    set.Choose(1);
    set.Choose(2);
    EXPECT_GE(PollUntilStarted(set), 1);
    EXPECT_EQ(started, (std::vector<int>{0, 2}));
    EXPECT_TRUE(Cached("music_music_3"));
    for (const char* clip : {"music_music_1", "music_music_2", "sound_touch"})
        EXPECT_FALSE(Cached(clip)) << clip << " is kept though another set is chosen";

    EXPECT_TRUE(set.Choose(2)) << "a set still decoded starts at once";
    EXPECT_EQ(started, (std::vector<int>{0, 2, 2}));
    // Three choices make 0 to 2 valid. 3 and -1 are refused with a log line each and start
    // nothing, so the list stays at three entries.
    EXPECT_FALSE(set.Choose(3));
    EXPECT_FALSE(set.Choose(-1));
    EXPECT_EQ(LogLines("clip set: there is no choice"), 2);
    EXPECT_EQ(started.size(), 3u);
}

TEST_F(Clips, ASetWithAClipThatCannotBeHadLogsItOnceAndStartsTheRest) {
    ClipSet set = Make({{"music_music_1"}, {"music_nobody", "music_music_2"}});
    set.Choose(1);
    ASSERT_GE(PollUntilStarted(set), 1) << "the set must not wait for ever";
    EXPECT_EQ(started, (std::vector<int>{1}));
    EXPECT_EQ(LogLines("music_nobody"), 1);
    EXPECT_TRUE(Cached("music_music_2"));
}

// A finger record of a sound board: the button it went down on, none it was on before.
struct BoardRecord : Game::Main::View::TouchRecord {
    using TouchRecord::TouchRecord;
    Engine::Ref<Engine::Transform> downTouchBtn, touchBtn;
    bool isTouchUI = false;
    Engine::Vec2 touchUIPoint;
    float efcTimer = 0.0f;
};

template <class Record>
class MusicProbe : public Game::Main::View::MusicActivity<MusicProbe<Record>,
                                                          Game::Main::View::CommonView, Record> {
  public:
    MusicProbe() : MusicProbe::MusicActivity(nullptr, "MusicProbe") {}
    void InitGame() {}
    void TouchDown(const Engine::Touch&) {}
    void TouchMove(const Engine::Touch&) {}
    void TouchUp(const Engine::Touch&) {}
    using MusicProbe::MusicActivity::CheckTouchBtn;
};

class MusicButtons : public ViewsFixture {
  protected:
    void SetUp() override {
        startScreens = false;
        ViewsFixture::SetUp();
        e.Step();
        // With no image or layout, the collider and the layer are what the hit test can find it
        // by. It stays where it is created, so (0.1, 0.1) is on it and (4, 4) is off it.
        Engine::SceneObject* o = Engine::SceneObject::Create("Btn1");
        o->SetLayer(Game::Const::LayerConst::TOUCH_ITEM);
        o->AddComponent<Engine::BoxCollider>();
        key = o->transform();
    }
    template <class Record>
    static void On(Record& r, bool onKey) {
        r.touchPoint = onKey ? Engine::Vec2{0.1f, 0.1f} : Engine::Vec2{4.0f, 4.0f};
    }
    Engine::Ref<Engine::Transform> key;
};

TEST_F(MusicButtons, TheHitTestServesEveryShapeOfRecord) {
    MusicProbe<Game::Main::View::MusicTouchEventData> keyboard;
    auto& k = keyboard.touchEvtDatas[0];
    struct Step {
        bool onKey, differs;
    };
    // The steps share one record and depend on this order, since each is compared with the one
    // before: nothing to key differs, key to key does not, key to nothing differs, nothing to
    // nothing does not. After the call lastTouchBtn already equals touchBtn, so isTouchDifBtn is
    // what remains of the change.
    for (auto [onKey, differs] : {Step{true, true}, {true, false}, {false, true}, {false, false}}) {
        On(k, onKey);
        keyboard.CheckTouchBtn(k);
        EXPECT_EQ(k.touchBtn.Get(), onKey ? key.Get() : nullptr);
        EXPECT_EQ(k.lastTouchBtn.Get(), k.touchBtn.Get());
        EXPECT_EQ(k.isTouchDifBtn, differs) << onKey;
    }

    MusicProbe<BoardRecord> board;
    auto& b = board.touchEvtDatas[3];
    b.downTouchBtn = key.Get();
    for (bool onKey : {true, false}) {
        On(b, onKey);
        board.CheckTouchBtn(b);
        EXPECT_EQ(b.touchBtn.Get(), onKey ? key.Get() : nullptr);
        EXPECT_EQ(b.downTouchBtn.Get(), key.Get()) << "the press stays the view's to change";
    }
}

}  // namespace
