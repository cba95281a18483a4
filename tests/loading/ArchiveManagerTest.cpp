/*
 * Runs the asset manager and its loaders on compiled archives, stepping the engine frame by frame
 * until events or counters show that a load has ended. Recorder notes the events an object fires,
 * and WorkLog notes which thread did each decode and parse. The tests follow archives from opening
 * through shared, counted use to release, including when a loader is destroyed or everything is
 * cleared midway. Tests that create loaders wait for StartedUp first, so that the manifest and
 * font are in place.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/LoadEvent.h"
#include "loading/LoadingFixture.h"
#include "loading/ResourceLoader.h"
#include "loading/SpriteLoader.h"
#include "platform/assets/Archive.h"
#include "platform/device/ResourceCollector.h"
#include "platform/ui/UIImage.h"

using Game::Core::BaseEvent;
using Game::Core::EventObjectHandler;
using Game::Core::Loader::ResourceLoader;
using Game::Core::Loader::SpriteLoader;
using Game::Main::Event::LoadEvent;

namespace {

// Remembers the events it heard, in order, and can destroy the loader that fired one.
struct Recorder {
    std::vector<std::string> heard;
    bool destroySender = false;
    // The name is noted before Destroy, so nothing is read from the event once its sender has been
    // torn down.
    void On(BaseEvent& evt) {
        heard.push_back(evt.EventName());
        if (destroySender && evt.sender) evt.sender->Destroy();
    }
    // Both outcomes go into one list, so a test can check their order and that none came twice.
    // The handler gets a raw pointer: the recorder must stay at its address while events can
    // arrive.
    void Listen(Game::Core::EventObject& on) {
        on.Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler(this, &Recorder::On));
        on.Bind(LoadEvent::LOAD_ERROR, EventObjectHandler(this, &Recorder::On));
    }
};

const std::vector<std::string> kComplete = {"load.load_complete"};

// Every decode and parse the archives do while it lives, with the thread that did it.
class WorkLog {
  public:
    struct Step {
        std::string step, archive, asset;
        std::thread::id thread;
    };
    WorkLog() {
        // The hook is set for Archive as a whole and cleared by the destructor, so two WorkLogs
        // must not overlap.
        Engine::Archive::SetWorkHook(
            [this](std::string_view step, std::string_view archive, std::string_view asset) {
                // Archives call this from worker threads while the test thread may be reading. The
                // views are copied into strings because they need not outlive the call.
                std::lock_guard lock(mutex_);
                steps_.push_back({std::string(step), std::string(archive), std::string(asset),
                                  std::this_thread::get_id()});
            });
    }
    ~WorkLog() { Engine::Archive::SetWorkHook(nullptr); }
    std::vector<Step> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }
    // Archives are named by the end of their path.
    bool Did(std::string_view step, std::string_view archive, std::string_view asset) const {
        for (const Step& s : steps())
            if (s.step == step && s.archive.ends_with(archive) && s.asset == asset) return true;
        return false;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Step> steps_;
};

class ArchiveManagerTest : public LoadingFixture {
  protected:
    std::string Url(const char* rel) { return BasicScript::ClientConfig::GetPath(rel); }
    // Takes a loaded font as the sign of start-up, so it suits only data that has one; without a
    // manifest it would use up its 300 frames and return false.
    bool StartedUp() {
        return StepUntil([&] { return abm().font != nullptr; });
    }
};

}  // namespace

TEST_F(ArchiveManagerTest, StartUpReadsTheManifestAndKeepsTheFontOpen) {
    Recorder r;
    r.Listen(abm());  // created here, so the client's start-up finds this same one
    ASSERT_TRUE(StartedUp());
    // StartedUp returns as soon as the font is set, so one more frame runs before the events are
    // compared.
    e.Step();
    EXPECT_EQ(r.heard, kComplete);
    ASSERT_TRUE(abm().manifest.has_value());
    EXPECT_EQ(abm().Dependencies("prefabs/ui/testview"),
              (std::vector<std::string>{"assets/font/myfont", "assets/sprite/testscene",
                                        "assets/sprite/testsheet"}));
    EXPECT_TRUE(abm().commonResources.at(0).second);
}

TEST_F(ArchiveManagerTest, WithoutAManifestStartUpStillCompletesAfterItsError) {
    UseData(Root() / "empty");
    Recorder r;
    r.Listen(abm());
    // StartedUp is no use here, as the font stays null, so the wait is for the two events
    // themselves.
    ASSERT_TRUE(StepUntil([&] { return r.heard.size() == 2; }));
    EXPECT_EQ(r.heard, (std::vector<std::string>{"load.load_error", "load.load_complete"}));
    EXPECT_FALSE(abm().manifest.has_value());
    EXPECT_FALSE(abm().font);
}

TEST_F(ArchiveManagerTest, TwoLoadersShareOneOpenArchiveAndItClosesAfterBoth) {
    ASSERT_TRUE(StartedUp());
    // The two spell the same path in different case and must still end up on one archive and one
    // template.
    auto a = ResourceLoader::Create("prefabs/ui/TestView", "TestView", false);
    auto b = ResourceLoader::Create("prefabs/ui/testview", "testview", false);
    Recorder ra, rb;
    ra.Listen(*a);
    rb.Listen(*b);
    a->Load();
    b->Load();
    e.Step();  // both begin in one frame, and wait on their first sprite archive together
    auto sprites = abm().Find(Url("assets/sprite/testscene"));
    ASSERT_TRUE(sprites);
    EXPECT_EQ(sprites->quoteNum, 2);
    // Counts loads, not archives: two here, although each load needs several archives.
    EXPECT_EQ(abm().loadingResNum, 2);
    ASSERT_TRUE(StepUntil([&] { return ra.heard.size() == 1 && rb.heard.size() == 1; }));
    EXPECT_EQ(ra.heard, kComplete);
    EXPECT_EQ(a->resource, b->resource);  // one template, built once
    ASSERT_TRUE(a->resource && a->resource->templateObject());
    EXPECT_EQ(a->resource->templateObject()->name(), "TestView");
    // The font archive is never loaded by a loader.
    EXPECT_FALSE(abm().Find(Url("assets/font/myfont")));
    // Dependencies are held until after the next fixed tick, then released by both.
    EXPECT_TRUE(abm().Find(Url("assets/sprite/testsheet")));
    ASSERT_TRUE(StepUntil([&] { return abm().loadingResNum == 0; }));
    EXPECT_TRUE(abm().loadedResources.empty());
}

TEST_F(ArchiveManagerTest, AHandlerThatDestroysItsLoaderStillLetsEverythingGo) {
    ASSERT_TRUE(StartedUp());
    auto loader = ResourceLoader::Create("prefabs/ui/testview", "testview", false);
    Recorder r;
    r.destroySender = true;
    r.Listen(*loader);
    loader->Load();
    ASSERT_TRUE(StepUntil([&] { return !r.heard.empty(); }));
    EXPECT_EQ(r.heard, kComplete);
    EXPECT_FALSE(loader->resource);  // destroyed inside its own event
    // Destroying the loader inside its event must not skip the release: the count still has to
    // come back to 0.
    ASSERT_TRUE(StepUntil([&] { return abm().loadingResNum == 0; }));
    EXPECT_TRUE(abm().loadedResources.empty());
}

TEST_F(ArchiveManagerTest, ClearingWithThreeLoadsInFlightLetsTheCountGoNegative) {
    ASSERT_TRUE(StartedUp());
    std::vector<std::shared_ptr<ResourceLoader>> loaders;
    // Sized before Listen, because the handlers are given each recorder's address and a growing
    // vector would move the elements.
    std::vector<Recorder> recorders(3);
    for (int i = 0; i < 3; ++i) {
        loaders.push_back(ResourceLoader::Create("prefabs/ui/testview", "testview", false));
        recorders[static_cast<std::size_t>(i)].Listen(*loaders.back());
        loaders.back()->Load();
    }
    e.Step();
    EXPECT_EQ(abm().loadingResNum, 3);
    // Clearing sets the count to 0 but does not cancel the three loads. Each still subtracts its
    // own one when it ends, so the count goes 0, -1, -2, -3; clamping it at zero would make the
    // wait below time out.
    abm().ClearAssets(true);
    EXPECT_EQ(abm().loadingResNum, 0);
    EXPECT_TRUE(abm().loadedResources.empty());
    ASSERT_TRUE(StepUntil([&] { return abm().loadingResNum == -3; }));
    // Each still ends with exactly one announcement (its layout archive is opened afresh).
    for (const Recorder& r : recorders)
        EXPECT_EQ(r.heard.size(), 1u);
}

TEST_F(ArchiveManagerTest, LoadOnALoadedLoaderAndAnEmptyPathAnswerAtOnce) {
    ASSERT_TRUE(StartedUp());
    auto loader = ResourceLoader::Create("prefabs/ui/testview", "testview", false);
    Recorder r;
    r.Listen(*loader);
    loader->Load();
    ASSERT_TRUE(StepUntil([&] { return !r.heard.empty(); }));
    loader->Load();  // resource set: synchronous, no queue
    EXPECT_EQ(r.heard, (std::vector<std::string>{"load.load_complete", "load.load_complete"}));
    auto empty = ResourceLoader::Create("", "x", false);
    Recorder re;
    re.Listen(*empty);
    empty->Load();
    // No frame has run since Load, so an empty path is answered inside the call, while the unknown
    // path below needs frames before its error.
    EXPECT_EQ(re.heard, (std::vector<std::string>{"load.load_error"}));
    auto missing = ResourceLoader::Create("prefabs/ui/nosuchview", "nosuchview", false);
    Recorder rm;
    rm.Listen(*missing);
    missing->Load();
    ASSERT_TRUE(StepUntil([&] { return !rm.heard.empty(); }));
    EXPECT_EQ(rm.heard, (std::vector<std::string>{"load.load_error"}));
}

TEST_F(ArchiveManagerTest, SpriteLoadersKeepOrReleaseTheirArchive) {
    ASSERT_TRUE(StartedUp());
    // With unload set, the archive is gone by the time the load is announced; otherwise it stays
    // until the loader is destroyed.
    for (bool unload : {true, false}) {
        SCOPED_TRACE(unload ? "isUnloadAB" : "kept");
        auto loader = SpriteLoader::Create("assets/sprite/testsheet", "sheet", unload, false);
        Recorder r;
        r.Listen(*loader);
        loader->Load();
        ASSERT_TRUE(StepUntil([&] { return !r.heard.empty(); }));
        EXPECT_EQ(r.heard, kComplete);
        // The sprite has to be there in both passes, even when the archive it came from is already
        // released.
        EXPECT_TRUE(loader->GetSprite("ball"));
        EXPECT_EQ(static_cast<bool>(abm().Find(Url("assets/sprite/testsheet"))), !unload);
        loader->Destroy(true);
        EXPECT_FALSE(abm().Find(Url("assets/sprite/testsheet")));
    }
}

TEST_F(ArchiveManagerTest, PagesAreDecodedAndJsonParsedOffTheMainThread) {
    // Hooked up before start-up, so the parse of the manifest is caught too.
    WorkLog work;
    ASSERT_TRUE(StartedUp());
    auto layout = ResourceLoader::Create("prefabs/ui/testview", "testview", false);
    auto sheet = SpriteLoader::Create("assets/sprite/testscene", "scene", false, false);
    Recorder rl, rs;
    rl.Listen(*layout);
    rs.Listen(*sheet);
    layout->Load();
    sheet->Load();
    ASSERT_TRUE(StepUntil([&] { return !rl.heard.empty() && !rs.heard.empty(); }));
    ASSERT_EQ(rl.heard, kComplete);
    ASSERT_EQ(rs.heard, kComplete);
    // What the main thread made of the worker's results: a layout whose sprite was found, and
    // sprites over a texture of the decoded page.
    ASSERT_TRUE(layout->resource && layout->resource->templateObject());
    Engine::SceneObject* ball = layout->resource->templateObject()->FindChild("Ball");
    ASSERT_TRUE(ball);
    auto* image = ball->GetComponent<Engine::UIImage>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_TRUE(image->sprite->Drawable());
    ASSERT_TRUE(sheet->GetSprite("Crab"));
    EXPECT_TRUE(sheet->GetSprite("Crab")->Drawable());

    // These checks matter to the loop below, which would pass on an empty log.
    EXPECT_TRUE(work.Did("json", "StreamingAssets", "manifest"));
    EXPECT_TRUE(work.Did("json", "prefabs/ui/testview", "testview"));
    EXPECT_TRUE(work.Did("png", "assets/sprite/testsheet", "page0"));
    EXPECT_TRUE(work.Did("png", "assets/sprite/testscene", "page0"));
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const WorkLog::Step& s : work.steps())
        EXPECT_NE(s.thread, mainThread) << s.step << " of " << s.archive << ":" << s.asset;
}

TEST_F(ArchiveManagerTest, TheUnloadTimerAllowsOneReleaseInFiveSeconds) {
    ASSERT_TRUE(StartedUp());
    long long before = Engine::ResourceCollector::collections();
    e.Step(60 * 6);  // past the start-up's own release
    // The baseline is taken after 360 frames, six seconds at 60 frames a second, so that the
    // start-up's release no longer holds back the first call.
    before = Engine::ResourceCollector::collections();
    auto count = [&] { return Engine::ResourceCollector::collections() - before; };
    long long clientCollections = 0;  // the client collects every 90th frame; keep to one frame
    // No frame runs between these calls, so the timer does not advance: the first releases and the
    // second is refused (1). Passing true releases regardless (2), ClearAssets releases as well
    // (3), and the last unforced call is refused again (still 3).
    abm().UnloadUnusedAssets(false);
    abm().UnloadUnusedAssets(false);
    EXPECT_EQ(count() - clientCollections, 1);
    abm().UnloadUnusedAssets(true);
    EXPECT_EQ(count(), 2);
    abm().ClearAssets(false);  // counts as a release for the timer
    EXPECT_EQ(count(), 3);
    abm().UnloadUnusedAssets(false);
    EXPECT_EQ(count(), 3);
}
