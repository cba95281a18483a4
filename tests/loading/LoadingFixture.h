#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assetc/Builder.h"
#include "core/Client.h"
#include "core/ClientConfig.h"
#include "loading/AssetBundleManager.h"
#include "loading/ConfigManager.h"
#include "platform/assets/ArchiveLoad.h"
#include "support/ProcessScratch.h"
#include "support/StartSceneFixture.h"

// The shipped start scene over a data folder compiled from the sample content in tests/: a
// layout "prefabs/ui/testview" that depends on the font and two sprite archives, and a
// configuration archive of 30 files. Archive opens complete two frames after they start.
class LoadingFixture : public TestSupport::StartSceneFixture {
  protected:
    static std::filesystem::path Root() { return TestSupport::ProcessScratch("plinky-loading-"); }
    // Builds content into a data folder of its own (once per name and process).
    static std::filesystem::path Data(const std::string& name,
                                      const std::filesystem::path& content) {
        std::filesystem::path out = Root() / name / "data";
        if (!std::filesystem::exists(out / "StreamingAssets"))
            Assetc::Builder::Build({content, out, Root() / name / "work"});
        return out;
    }
    static std::filesystem::path SampleContent() {
        return std::filesystem::path(PLINKY_SOURCE_DIR) / "tests/assetc/fixtures/content";
    }

    void SetUp() override {
        Engine::ArchiveLoad::SetFixedFrames(2);
        UseData(Data("sample", SampleContent()));
        Game::Manager::AssetBundleManager::ResetInstanceForTests();
        Game::Manager::ConfigManager::ResetInstanceForTests();
        // The loads here are the test's own: no screens start.
        Client::startScreens = false;
        TestSupport::StartSceneFixture::SetUp();
    }
    void TearDown() override {
        TestSupport::StartSceneFixture::TearDown();
        Client::startScreens = true;
        Game::Manager::AssetBundleManager::ResetInstanceForTests();
        Game::Manager::ConfigManager::ResetInstanceForTests();
        Engine::ArchiveLoad::SetFixedFrames(std::nullopt);
    }
    static void UseData(const std::filesystem::path& data) {
        BasicScript::ClientConfig::SetRootFolder(data.string());
    }
    // Runs frames until the condition holds (at most limit frames); false if it never did.
    template <class F>
    bool StepUntil(F&& done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            e.Step();
        }
        return done();
    }
    Game::Manager::AssetBundleManager& abm() {
        return Game::Manager::AssetBundleManager::Instance();
    }
};
