/*
 * Steps the app frame by frame through its screen changes and judges them from the recorded event
 * trace: which views opened or were destroyed, the order of the curtain's states, and the time
 * between them. A test usually runs until the menu is open and the curtain hidden, asks the scene
 * controller for another view, then compares counts and order. Events add up from the start of a
 * test, so after that first run the menu's return is its second opening. Fixtures vary the start
 * view, set before the base SetUp runs, and the data folder the layouts come from.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "platform/ui/AlphaGroup.h"
#include "views/LoadingView.h"
#include "views/MainView.h"
#include "views/SplashView.h"

namespace {

// Length of a frame in seconds at 60 frames a second. Tolerances are multiples of it: 3 * kFrame
// is 0.05 s.
constexpr double kFrame = 1.0 / 60.0;
using Clr = Game::Main::Controller::SceneController;

// The index is checked by at(), so asking for an event that was not recorded throws and fails the
// test instead of reading past the list.
double TimeOf(const std::vector<nlohmann::json>& events, std::size_t i = 0) {
    return events.at(i)["t"].get<double>();
}

class SceneFlow : public ViewsFixture {
  protected:
    // From the start to the menu being on screen with the curtain hidden.
    void RunToMenu() {
        // Opened is asked first, so loadingView is followed only once the menu has opened. A
        // failed ASSERT leaves this helper only; the calling test still goes on.
        ASSERT_TRUE(StepUntil([&] { return Opened("MainView") && !clr().loadingView->IsOpen(); }))
            << "the menu never came up";
    }
};

TEST_F(SceneFlow, SplashWalksForFourSecondsThenTheCurtainBringsTheMenu) {
    RunToMenu();
    auto splash = Events("view.open", "view", "SplashView");
    auto loading = Events("view.open", "view", "LoadingView");
    auto menu = Events("view.open", "view", "MainView");
    // Each list must hold exactly one event before its time is used below, or a repeated opening
    // could go unnoticed.
    ASSERT_EQ(splash.size(), 1u);
    ASSERT_EQ(loading.size(), 1u);
    ASSERT_EQ(menu.size(), 1u);
    // The positions in this list are the indexes used with the curtain events below: 0 appearing,
    // 1 opaque, 2 closing, 3 hidden.
    EXPECT_EQ(CurtainStates(),
              (std::vector<std::string>{"appearing", "opaque", "closing", "hidden"}));
    auto curtain = Events("curtain");
    // Markers 5 units either side of the centre: (10 + 10) / 5 seconds of walking.
    EXPECT_NEAR(TimeOf(curtain, 0) - TimeOf(splash), 4.0, 0.05);
    // The splash goes when the curtain's layout is there, before it is opaque.
    auto destroyed = Events("view.destroy", "view", "SplashView");
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_GE(TimeOf(destroyed), TimeOf(loading));
    EXPECT_LT(TimeOf(destroyed), TimeOf(curtain, 1));
    // The first fade-in starts once the curtain has loaded; it then takes one second.
    EXPECT_NEAR(TimeOf(curtain, 1) - TimeOf(loading), 1.0, 2 * kFrame);
    // The menu may open only behind an opaque curtain, and the curtain may start closing at most
    // one frame after it has opened.
    EXPECT_GE(TimeOf(menu), TimeOf(curtain, 1));
    EXPECT_LE(TimeOf(curtain, 2), TimeOf(menu) + kFrame);
    // Face first for 0.3 s, then the cover for 0.5 s.
    EXPECT_NEAR(TimeOf(curtain, 3) - TimeOf(curtain, 2), 0.8, 3 * kFrame);
    // The menu song starts with the menu.
    auto music = Events("audio.music");
    // Must stop the test on failure, because music[0] below needs an entry.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["clip"], "music_main_view");
}

TEST_F(SceneFlow, ThePointsChimeOnceEachInOrderAtThirdToSixthNinths) {
    // HasController comes first because clr() needs a controller. The run ends as soon as the
    // curtain's view exists, so the sounds collected are those of the splash.
    ASSERT_TRUE(StepUntil([&] { return HasController() && clr().loadingView != nullptr; }));
    std::vector<std::string> clips;
    std::vector<double> times;
    for (const auto& s : Events("audio.sound")) {
        clips.push_back(s["clip"]);
        times.push_back(s["t"]);
    }
    // An assertion rather than an expectation: it guarantees four entries, and times[0] is read
    // below.
    ASSERT_EQ(clips, (std::vector<std::string>{"sound_bug_point_1", "sound_bug_point_2",
                                               "sound_bug_point_3", "sound_bug_point_4"}));
    // Steps of 10/9 units at 5 units per second: 2/9 s apart.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 2.0 / 9.0, 0.03) << i;
    // With the numbers below the first chime comes (5 + 3.33) / 5 = 1.67 s after the splash opens,
    // and the others near 1.89, 2.11 and 2.33 s.
    double start = TimeOf(Events("view.open", "view", "SplashView"));
    // The first point is passed at 3/9 of the way: 5 + 10 * 3/9 units after the start.
    EXPECT_NEAR(times[0] - start, (5.0 + 10.0 * 3.0 / 9.0) / 5.0, 0.03);
}

TEST_F(SceneFlow, ATapOnTheSplashGoesOnAtOnceAndASecondTapChangesNothing) {
    ASSERT_TRUE(StepUntil([&] { return Opened("SplashView"); }));
    // Ten frames are about 0.17 s, far short of the four seconds of walking, so a curtain that
    // appears now was brought by the tap.
    e.Step(10);
    Tap(960, 540);
    EXPECT_EQ(CurtainStates(), std::vector<std::string>{"appearing"});
    // Still on screen until the curtain's layout has loaded.
    EXPECT_TRUE(clr().splashView && clr().splashView->IsOpen());
    // The second tap lands while the change is already under way. It must neither restart the
    // curtain nor open a second menu.
    Tap(300, 200);
    ASSERT_TRUE(StepUntil([&] { return Opened("MainView"); }));
    // The list ends at closing because the wait stops when the menu opens, before the curtain has
    // faded out.
    EXPECT_EQ(CurtainStates(), (std::vector<std::string>{"appearing", "opaque", "closing"}));
    EXPECT_EQ(Events("view.open", "view", "MainView").size(), 1u);
}

TEST_F(SceneFlow, AMissingLayoutFallsBackToTheMenuBehindTheCurtain) {
    RunToMenu();
    // The bubble gun (position 7) has no layout in this data folder.
    clr().mainView->SetInitBtnIndex(7);
    clr().OpenView(ViewType::BUBBLE, nullptr);
    // RunToMenu already left one menu opening in the trace, so the fallback shows up as the
    // second.
    ASSERT_TRUE(StepUntil([&] { return Events("view.open", "view", "MainView").size() == 2; }));
    ASSERT_TRUE(StepUntil([&] { return !clr().loadingView->IsOpen(); }));
    EXPECT_EQ(clr().bubbleView, nullptr);
    // Two full rounds of the curtain: one for the start and one for the failed change, which ends
    // in the menu without a round of its own.
    EXPECT_EQ(CurtainStates(),
              (std::vector<std::string>{"appearing", "opaque", "closing", "hidden", "appearing",
                                        "opaque", "closing", "hidden"}));
    bool logged = false;
    // Searches every log message, since the failure's line can stand anywhere among the others.
    for (const auto& l : Events("log"))
        logged |= l["message"].get<std::string>().find("\"bubble\" could not be opened") !=
                  std::string::npos;
    EXPECT_TRUE(logged);
    // The menu came back where the child had left it.
    EXPECT_EQ(clr().mainView->CurBtnIndex(), 7);
}

TEST_F(SceneFlow, ACorruptLayoutArchiveRecoversTheSameWay) {
    RunToMenu();
    // Written only after the menu is up, so the start is not affected. The inner braces close the
    // stream, which flushes the text to the file before the egg view is asked for.
    std::filesystem::path data = BasicScript::ClientConfig::ROOT_PATH;
    { std::ofstream(data / "prefabs/ui/eggview", std::ios::binary) << "this is not a zip file"; }
    clr().OpenView(ViewType::EGG, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Events("view.open", "view", "MainView").size() == 2; }));
    std::filesystem::remove(data / "prefabs/ui/eggview");
    EXPECT_EQ(clr().eggView, nullptr);
    // Besides the fallback, the failed load itself must be recorded in the trace with an error
    // result.
    EXPECT_FALSE(Events("load", "result", "error").empty());
}

TEST_F(SceneFlow, ADoubleBackPressStartsOneTransition) {
    RunToMenu();
    clr().mainView->SetInitBtnIndex(6);
    clr().OpenView(ViewType::BALLOON, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Opened("BalloonView") && !clr().loadingView->IsOpen(); }));
    // Number of curtain states so far, used as the index of the first state of the next change.
    // The start and the balloon make four each, so it is 8: curtain event 8 is appearing and 9 is
    // opaque.
    std::size_t before = CurtainStates().size();
    clr().OpenView(ViewType::MAIN, nullptr);
    // Five frames into the one-second fade, so the second request arrives while the first is still
    // being carried out.
    e.Step(5);
    clr().OpenView(ViewType::MAIN, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Events("view.open", "view", "MainView").size() == 2; }));
    auto states = CurtainStates();
    // Cuts off the earlier rounds; what remains belongs to the two requests and must be a single
    // round.
    std::vector<std::string> after(states.begin() + static_cast<long>(before), states.end());
    EXPECT_EQ(after, (std::vector<std::string>{"appearing", "opaque", "closing"}));
    // A loaded curtain fades in in exactly one second.
    auto curtain = Events("curtain");
    EXPECT_NEAR(TimeOf(curtain, before + 1) - TimeOf(curtain, before), 1.0, 1.5 * kFrame);
    // Returning shows the carousel on the balloon button (position 6).
    EXPECT_EQ(clr().mainView->CurBtnIndex(), 6);
}

TEST_F(SceneFlow, EachChangeEmptiesTheServicesBeforeTheNewViewLoads) {
    RunToMenu();
    auto& audio = Game::Manager::AudioManager::Instance();
    auto& pools = Game::Manager::GamePoolManager::Instance();
    auto& archives = Game::Manager::AssetBundleManager::Instance();
    // What a screen leaves behind: a turned-down song, a loop on a channel of its own, a pool
    // with an instance out, and an archive it holds in the cache.
    audio.SetMusicVolume(0.3f);
    auto channel = audio.CreateAudioPlayer();
    audio.PlayAudio("sound_touch", true, channel);
    Engine::SceneObject* dot =
        Engine::SceneObject::Create("Dot", Game::Manager::UIManager::Instance().uiLayer.Get());
    // The dot is only the template of the pool, so it is hidden; the instance to watch is the one
    // Spawn returns.
    dot->SetActive(false);
    pools.InitTemplatePool("Dot", dot->transform(), 1, 10, 10, 1);
    Engine::Ref<Engine::Transform> spawned = pools.Spawn("Dot");
    ASSERT_TRUE(spawned);
    bool created = false;
    archives.Acquire(BasicScript::ClientConfig::GetPath("assets/sprite/views"), created);
    // The keys are copied because the change takes entries out of loadedResources, and each one is
    // looked up again afterwards.
    std::vector<std::string> cached;
    for (const auto& [url, data] : archives.loadedResources)
        cached.push_back(url);
    // These checks prove that there is something to clean up. Without them the expectations after
    // the change could pass on empty services.
    ASSERT_FALSE(cached.empty());
    ASSERT_EQ(audio.audioSources.size(), 1u);
    ASSERT_TRUE(channel->source && channel->source->isPlaying());

    clr().OpenView(ViewType::BALLOON, nullptr);
    // Waits only until the balloon view's pointer is set, not until its screen has opened, so the
    // services are looked at as early as possible.
    ASSERT_TRUE(StepUntil([&] { return clr().balloonView != nullptr; }));
    EXPECT_EQ(clr().mainView, nullptr);
    EXPECT_FLOAT_EQ(audio.musicPlayer->volume(), 1.0f);
    EXPECT_TRUE(audio.audioSources.empty());
    // The test still holds channel and spawned, but both point to engine objects through
    // references that turn false once the object is destroyed.
    EXPECT_FALSE(channel->source) << "the dedicated channel is still there";
    EXPECT_EQ(pools.poolSet->poolCount(), 0);
    EXPECT_FALSE(spawned) << "the pooled instance is still there";
    for (const std::string& url : cached)
        EXPECT_FALSE(archives.Find(url)) << url << " is still cached";
}

// The menu is the way on from every screen. Whatever stands at its layout's path, the child
// keeps the curtain's face, never a blank screen, and the menu is tried again until it loads.
class MenuThatCannotLoad : public ViewsFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    // Relative to the data root. The same path is spoiled in DataFolder and restored later in the
    // test.
    static constexpr const char* kMenu = "prefabs/ui/mainview";
    void SetUp() override {
        // Has to be set before the base SetUp, which starts the app. Starting at the menu makes
        // the broken layout the first screen wanted.
        startView = ViewType::MAIN;
        ViewsFixture::SetUp();
    }
    std::filesystem::path DataFolder() override {
        std::string kind = GetParam();
        // The kind is part of the folder's name, so each variant gets a folder of its own.
        return DataWith("menu-" + kind, kMenu, [&](const std::filesystem::path& file) {
            if (kind == "missing") {
                std::filesystem::remove(file);
            } else if (kind == "cut") {
                std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
            } else if (kind == "damaged") {
                std::ofstream(file, std::ios::binary | std::ios::trunc) << "not an archive";
            } else if (kind == "folder") {
                std::filesystem::remove(file);
                // The path exists, but it is not a regular file.
                std::filesystem::create_directory(file);
            } else if (kind == "fifo") {
                std::filesystem::remove(file);
                // Opening a named pipe for reading normally blocks until someone writes to it, so
                // a loader that simply opened this path would hang the app. The ASSERT is allowed
                // here because the lambda returns nothing; it leaves only the lambda.
                ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
            }
        });
    }
    // Counts failed attempts by their log line; each match adds one.
    int Tries() {
        int n = 0;
        for (const auto& l : Events("log"))
            n += l["message"].get<std::string>().find("the main menu could not be opened") !=
                 std::string::npos;
        return n;
    }
};

TEST_P(MenuThatCannotLoad, KeepsTheCurtainUpAndTriesAgainUntilItLoads) {
    ASSERT_TRUE(StepUntil([&] { return Tries() == 1; }, 300));
    // The retry interval in frames, at 60 a second.
    const int every = static_cast<int>(Clr::MENU_RETRY_SECONDS * 60);
    // Two intervals bring attempts two and three. The 30 extra frames absorb small delays and stay
    // short of a fourth.
    e.Step(2 * every + 30);
    EXPECT_EQ(Tries(), 3) << "one log line a try, a try every few seconds";
    EXPECT_TRUE(clr().loadingView->IsOpen());
    // The curtain must be fully opaque, not merely open, or the empty screen behind it would show
    // through.
    EXPECT_FLOAT_EQ(clr().loadingView->rootObject->GetComponent<Engine::AlphaGroup>()->alpha, 1.0f);
    EXPECT_EQ(CurtainStates(), (std::vector<std::string>{"appearing", "opaque"}));

    // The archive is back (an update, a remounted card): the next try brings the menu.
    std::filesystem::path file =
        std::filesystem::path(BasicScript::ClientConfig::ROOT_PATH) / kMenu;
    // remove_all serves every kind: it deletes a file, a pipe or a directory, and does not fail
    // when nothing is there.
    std::filesystem::remove_all(file);
    std::filesystem::copy_file(Data("fixture", FixtureContent()) / kMenu, file);
    // The next attempt can be a whole interval away; the other 120 frames leave time for the load
    // and the curtain's fade.
    ASSERT_TRUE(
        StepUntil([&] { return Opened("MainView") && !clr().loadingView->IsOpen(); }, every + 120));
    EXPECT_EQ(CurtainStates(),
              (std::vector<std::string>{"appearing", "opaque", "closing", "hidden"}));
    // Still three, because an attempt that succeeds writes no such line.
    EXPECT_EQ(Tries(), 3);
}

// Each name selects a branch in DataFolder. A new kind needs its branch there too: without one the
// menu would load normally and the wait for the first failure would run out.
INSTANTIATE_TEST_SUITE_P(Kinds, MenuThatCannotLoad,
                         ::testing::Values("missing", "cut", "damaged", "folder", "fifo"));

class SceneFlowStraightToAScreen : public ViewsFixture {
  protected:
    void SetUp() override {
        // Like the menu fixture above, chosen before the base SetUp starts the app.
        startView = ViewType::BALLOON;
        ViewsFixture::SetUp();
    }
};

TEST_F(SceneFlowStraightToAScreen, SkipsTheSplashAndOpensThroughTheCurtain) {
    ASSERT_TRUE(StepUntil([&] { return Opened("BalloonView") && !clr().loadingView->IsOpen(); }));
    EXPECT_TRUE(Events("view.open", "view", "SplashView").empty());
    EXPECT_EQ(CurtainStates(),
              (std::vector<std::string>{"appearing", "opaque", "closing", "hidden"}));
}

TEST(ViewNames, TheCommandLineNamesEveryViewTypeAndNothingElse) {
    const std::vector<std::pair<const char*, Clr::ViewType>> names = {
        {"main", Clr::ViewType::MAIN},
        {"music", Clr::ViewType::MUSIC},
        {"instrument", Clr::ViewType::INSTRUMENT},
        {"sound", Clr::ViewType::SOUND},
        {"band", Clr::ViewType::MUSICAL_GROUP},
        {"balloon", Clr::ViewType::BALLOON},
        {"bubble", Clr::ViewType::BUBBLE},
        {"fireworks", Clr::ViewType::FIREWORKS},
        {"egg", Clr::ViewType::EGG}};
    for (const auto& [name, type] : names)
        EXPECT_EQ(Clr::ViewTypeNamed(name), type) << name;
    // The lookup is case-sensitive, has no name for the splash, and knows the musical group as
    // "band" only.
    for (const char* bad : {"", "Main", "splash", "musicalgroup"})
        EXPECT_EQ(Clr::ViewTypeNamed(bad), std::nullopt) << bad;
}

}  // namespace
