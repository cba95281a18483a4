#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/Client.h"
#include "core/ClientConfig.h"
#include "main/StartScene.h"
#include "platform/device/Screen.h"
#include "support/Services.h"
#include "support/TestEngine.h"

namespace TestSupport {

// The shipped start scene on a 1920 x 1080 screen, with every service made afresh over it. The
// client starts no screens unless a test sets startScreens: over a data folder that is not
// there they would fail and their recovery would empty the services under the test.
class StartSceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The client's start-up keeps this size on a desktop platform and writes crash reports
        // to a folder of this process's own.
        savedPlatform_ = BasicScript::ClientConfig::PLATFORM;
        BasicScript::ClientConfig::PLATFORM = BasicScript::PlatformType::PC;
        stateDir_ = std::filesystem::temp_directory_path() /
                    ("plinky-start-scene-" + std::to_string(getpid()));
        setenv("XDG_STATE_HOME", stateDir_.c_str(), 1);
        Engine::Screen::SetCurrentResolution(1920, 1080);
        Client::startScreens = startScreens;
        ResetServices();
        Plinky::BuildStartScene(false);
    }
    void TearDown() override {
        ResetServices();
        Client::startScreens = true;
        BasicScript::ClientConfig::PLATFORM = savedPlatform_;
        unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(stateDir_, ignored);
    }

    TestEngine e;
    bool startScreens = false;

  private:
    BasicScript::PlatformType savedPlatform_ = BasicScript::PlatformType::Android;
    std::filesystem::path stateDir_;
};

}  // namespace TestSupport
