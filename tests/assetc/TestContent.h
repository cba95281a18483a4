#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "assetc/FileIo.h"

// Paths for the asset compiler tests: the fixture content in the source tree and scratch
// folders of this test process.
class TestContent {
  public:
    static std::filesystem::path Fixtures() { return Fixture("content"); }
    // The skeletal figure's content folder: a rig, its animations, a kit and a layout.
    static std::filesystem::path Rig() { return Fixture("rig"); }

    static std::filesystem::path Fixture(const std::string& folder) {
        if (const char* src = std::getenv("PLINKY_SOURCE_DIR"))
            return std::filesystem::path(src) / "tests" / "assetc" / "fixtures" / folder;
        // CTest does not always pass the source folder on; this file sits beside the fixtures.
        return std::filesystem::path(__FILE__).parent_path() / "fixtures" / folder;
    }

    // A fresh, empty scratch folder, unique to this process and name.
    static std::filesystem::path Scratch(const std::string& name) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("assetc-test-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    static void RemoveScratch() {
        std::error_code ec;
        std::filesystem::remove_all(
            std::filesystem::temp_directory_path() / ("assetc-test-" + std::to_string(::getpid())),
            ec);
    }

    // A copy of the fixture content that a test may change.
    static std::filesystem::path CopyOfFixtures(const std::string& name) {
        return CopyOf(Fixtures(), name);
    }

    static std::filesystem::path CopyOf(const std::filesystem::path& fixture,
                                        const std::string& name) {
        auto dir = Scratch(name) / "content";
        std::filesystem::copy(fixture, dir, std::filesystem::copy_options::recursive);
        return dir;
    }

    static void WriteText(const std::filesystem::path& file, const std::string& text) {
        Assetc::FileIo::Write(file, Assetc::Bytes(text.begin(), text.end()));
    }
};
