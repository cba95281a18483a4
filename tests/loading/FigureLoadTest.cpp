/*
 * Loads a layout holding three skeletal figures through the game's resource loader and checks what
 * each one resolves to. The fixture copies the sample data folder once per process, adds a sprite
 * sheet archive and a layout archive, and rewrites the manifest so that the layout depends on the
 * sheet. The test records which threads parse the skeletons, waits for the loader's event, then
 * inspects the loaded template and finally a playing copy of it. One of the three references is
 * meant to fail, so exactly one log line is expected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "assets/ArchiveTestFiles.h"
#include "core/LoadEvent.h"
#include "loading/LoadingFixture.h"
#include "loading/ResourceLoader.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/assets/Archive.h"
#include "platform/render/SpriteRenderer.h"

using Game::Core::BaseEvent;
using Game::Core::EventObjectHandler;
using Game::Core::Loader::ResourceLoader;
using Game::Main::Event::LoadEvent;
using Json = nlohmann::json;
using TestSupport::LogCapture;

namespace {

namespace fs = std::filesystem;

// Each name serves both as a sprite in the sheet and as a slot of the figure skeleton, which the
// test looks up by the same string. The order sets the place on the page: "ArmFront", at index 4,
// covers x 32 to 40, the right edge of the 40 by 8 picture. A sixth name needs a wider page and a
// higher loop count.
const char* const kParts[] = {"figure", "Body", "Head", "MouthOpen", "ArmFront"};

std::string ReadText(const fs::path& path) {
    return ArchiveTestFiles::ReadFile(path.string());
}

// A sheet archive with the figure's sprites and its skeleton, and a layout archive that uses it,
// one of its own and one no archive has, over the sample data folder.
fs::path WriteFigureArchives(const fs::path& out) {
    ArchiveTestFiles files;
    Json sprites = Json::array();
    for (int i = 0; i < 5; ++i)
        sprites.push_back({{"name", kParts[i]},
                           {"x", 8 * i},
                           {"y", 0},
                           {"w", 8},
                           {"h", 8},
                           {"pivot", {0.5, 0.5}}});
    Json sheet = {
        {"format", 1},
        {"assets",
         {{{"name", "page0"},
           {"type", "atlas"},
           {"entry", "atlas/page0.png"},
           {"sprites", sprites}},
          {{"name", "figure"}, {"type", "skeleton"}, {"entry", "skeleton/figure.json"}}}}};
    // Without an overwrite option copy_file throws when the target exists, so this must run just
    // once on a fresh copy of the sample.
    fs::copy_file(files.WriteZip("figsheet", {{"index.json", sheet.dump()},
                                              {"atlas/page0.png", ArchiveTestFiles::Png(40, 8)},
                                              {"skeleton/figure.json",
                                               ReadText(fs::path(PLINKY_SOURCE_DIR) /
                                                        "tests/anim/fixtures/figure.json")}}),
                  out / "assets/sprite/figsheet");

    // In these brace lists, a list made up wholly of string-and-value pairs becomes an object and
    // other lists become arrays, so the extra braces around a lone component keep "components" an
    // array. The order of the children matters: "Lost" is third, which the expected log line
    // spells as children[2].
    Json layout = {
        {"name", "FigView"},
        {"children",
         {{{"name", "Anim"},
           {"components",
            {{{"type", "SkeletonAnimation"},
              {"skeleton", "assets/sprite/figsheet:figure"},
              {"animation", "standby1"}}}}},
          {{"name", "Own"},
           {"components",
            {{{"type", "SkeletonAnimation"}, {"skeleton", "prefabs/ui/figview:own"}}}}},
          {{"name", "Lost"},
           {"components",
            {{{"type", "SkeletonAnimation"}, {"skeleton", "assets/sprite/figsheet:nobody"}}}}}}}};
    Json view = {{"format", 1},
                 {"assets",
                  {{{"name", "figview"}, {"type", "layout"}, {"entry", "layout/figview.json"}},
                   {{"name", "own"}, {"type", "skeleton"}, {"entry", "skeleton/own.json"}}}}};
    // The skeleton lies in the layout's archive but its slot's picture is in the sheet, so
    // resolving it crosses from one archive to the other. Slot and sprite names differ on purpose
    // of the check: slot "own" must show "Head".
    const char* own = R"({"bones": [{"name": "own"}],
        "slots": [{"name": "own", "bone": "own", "attachment": "assets/sprite/figsheet:Head"}]})";
    fs::create_directories(out / "prefabs/ui");
    fs::copy_file(files.WriteZip("figview", {{"index.json", view.dump()},
                                             {"layout/figview.json", layout.dump()},
                                             {"skeleton/own.json", own}}),
                  out / "prefabs/ui/figview");

    // The sample's manifest, with the new layout's dependencies.
    std::string error;
    auto old = Engine::Archive::OpenFile((out / "StreamingAssets").string(), error);
    EXPECT_TRUE(old) << error;
    if (!old) return out;
    Json manifest = old->LoadJson("manifest")->root;
    // The manifest is a copy of the JSON, so the archive can be let go before its file is
    // overwritten below.
    old.reset();
    // Only other archives are listed; the reference to figview:own points into the layout's own
    // archive.
    manifest["archives"]["prefabs/ui/figview"] = {"assets/font/myfont", "assets/sprite/figsheet"};
    Json index = {
        {"format", 1},
        {"assets", {{{"name", "manifest"}, {"type", "manifest"}, {"entry", "manifest.json"}}}}};
    fs::copy_file(files.WriteZip("StreamingAssets", {{"index.json", index.dump()},
                                                     {"manifest.json", manifest.dump()}}),
                  out / "StreamingAssets", fs::copy_options::overwrite_existing);
    return out;
}

class FigureLoadTest : public LoadingFixture {
  protected:
    void SetUp() override {
        // The base set-up points the data root at the plain sample, so it has to run before
        // UseData below, or it would undo that choice.
        LoadingFixture::SetUp();
        const fs::path out = Root() / "figure" / "data";
        // Later tests in the same process find the finished folder and reuse it; copying again
        // would throw on the files already there.
        if (!fs::exists(out / "prefabs/ui/figview")) {
            fs::create_directories(out.parent_path());
            fs::copy(Data("sample", SampleContent()), out, fs::copy_options::recursive);
            WriteFigureArchives(out);
        }
        UseData(out);
    }
};

}  // namespace

// A layout's figures find their skeletons in its dependencies or its own archive, and their
// slot sprites in the sheet, as its sprites are found; the JSON was parsed on the worker.
TEST_F(FigureLoadTest, ALayoutsFiguresResolveThroughItsArchives) {
    std::mutex mutex;
    std::vector<std::thread::id> skeletonParses;
    // The hook can run on a worker thread, hence the mutex. It keeps just the "json" steps of the
    // two skeletons that exist, so parsing the layout or a manifest does not count.
    Engine::Archive::SetWorkHook(
        [&](std::string_view step, std::string_view, std::string_view asset) {
            if (step != "json" || (asset != "figure" && asset != "own")) return;
            std::lock_guard lock(mutex);
            skeletonParses.push_back(std::this_thread::get_id());
        });
    // Start-up's font load finishes before the log capture begins, so lines logged during these
    // frames stay out of the count below.
    ASSERT_TRUE(StepUntil([&] { return abm().font != nullptr; }));
    LogCapture log;
    auto loader = ResourceLoader::Create("prefabs/ui/figview", "figview", false);
    std::vector<std::string> heard;
    // Both events go into one list, so a failed load also ends the wait instead of using up its
    // 300 frames, and the exact comparison rules out an error or a repeated completion.
    struct Recorder {
        std::vector<std::string>* heard;
        void On(BaseEvent& evt) { heard->push_back(evt.EventName()); }
    } recorder{&heard};
    loader->Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler(&recorder, &Recorder::On));
    loader->Bind(LoadEvent::LOAD_ERROR, EventObjectHandler(&recorder, &Recorder::On));
    loader->Load();
    ASSERT_TRUE(StepUntil([&] { return !heard.empty(); }));
    // Later archive work must not add to the list of parses.
    Engine::Archive::SetWorkHook(nullptr);
    ASSERT_EQ(heard, (std::vector<std::string>{"load.load_complete"}));
    ASSERT_TRUE(loader->resource && loader->resource->templateObject());
    Engine::SceneObject* tpl = loader->resource->templateObject();

    {
        std::lock_guard lock(mutex);
        // One parse each for "figure" and "own". A second parse of either, say on the main thread
        // while the layout is built, would make it three.
        ASSERT_EQ(skeletonParses.size(), 2u);
        for (std::thread::id t : skeletonParses)
            EXPECT_NE(t, std::this_thread::get_id());
    }

    auto* fig = tpl->FindChild("Anim")->GetComponent<Engine::SkeletonAnimation>();
    ASSERT_NE(fig, nullptr);
    for (const char* part : kParts) {
        SCOPED_TRACE(part);
        ASSERT_NE(fig->FindSlot(part), nullptr);
        const auto& sprite = fig->FindSlot(part)->GetComponent<Engine::SpriteRenderer>()->sprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name, part);
        EXPECT_TRUE(sprite->Drawable());
    }
    EXPECT_EQ(fig->currentAnimationName(), "standby1");
    auto* own = tpl->FindChild("Own")->GetComponent<Engine::SkeletonAnimation>();
    ASSERT_TRUE(own && own->FindSlot("own"));
    // The template already carries its sprites here, before it is instantiated.
    EXPECT_EQ(own->FindSlot("own")->GetComponent<Engine::SpriteRenderer>()->sprite()->name, "Head");
    // The one that no archive has: a line naming it and where, and the component is there.
    auto* lost = tpl->FindChild("Lost")->GetComponent<Engine::SkeletonAnimation>();
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->FindBone("figure"), nullptr);
    // A single line also shows that the other two figures resolved without a complaint.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].message,
              "prefabs/ui/figview: children[2].components[0].skeleton: no skeleton "
              "\"assets/sprite/figsheet:nobody\"; the figure is left empty");

    // A copy plays from the start with the archives let go.
    ASSERT_TRUE(StepUntil([&] { return abm().loadingResNum == 0; }));
    Engine::SceneObject* copy = Engine::SceneObject::Instantiate(*tpl);
    auto* copied = copy->FindChild("Anim")->GetComponent<Engine::SkeletonAnimation>();
    // The wait above may take a varying number of frames, but the copy is made after it, so its
    // pose is measured exactly 30 frames into its own life.
    e.Step(30);
    EXPECT_NEAR(copied->FindBone("Body")->transform()->localPosition().y, 1.1f, 1e-3f);
}
