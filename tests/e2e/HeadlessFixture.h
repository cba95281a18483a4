#pragma once

// Runs the real plinky executable of the build (its path comes from CTest) in a folder of the
// test's own, and reads back what it wrote: the event trace and screenshots.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProcessScratch.h"

namespace fs = std::filesystem;

// Runs the real executable (its path comes from CTest) and keeps what it printed.
struct ProcessResult {
    int status = -1;
    std::string err;
};

class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("PLINKY_BIN");
        if (!bin) GTEST_SKIP() << "PLINKY_BIN is set by CTest";
        bin_ = bin;
        // Per process too: two test runs at once must not share a test's folder.
        dir_ = TestSupport::ProcessScratch(
            "plinky-e2e-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-");
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    ProcessResult Plinky(const std::string& args) {
        std::string errFile = (dir_ / "stderr.txt").string();
        std::string cmd = "XDG_STATE_HOME='" + dir_.string() + "' '" + bin_ + "' " + args +
                          " >/dev/null 2>'" + errFile + "'";
        ProcessResult r;
        int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errFile);
        r.err.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }

    std::vector<nlohmann::json> Trace(const fs::path& file) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    std::string bin_;
    fs::path dir_;
};

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
};

inline Png LoadPng(const fs::path& file) {
    Png p;
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 4);
    if (!data) return p;
    p.rgba.assign(data, data + std::size_t(p.w) * p.h * 4);
    stbi_image_free(data);
    return p;
}

// The samples of a 16-bit stereo WAV as the headless run writes it (first channel only).
inline std::vector<float> LeftChannel(const fs::path& wav, std::size_t& frames) {
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> left;
    frames = 0;
    if (bytes.size() < 44) return left;
    std::uint32_t dataSize = 0;
    std::memcpy(&dataSize, &bytes[40], 4);
    frames = dataSize / 4;
    for (std::size_t i = 0; i < frames && 44 + i * 4 + 1 < bytes.size(); ++i) {
        std::int16_t s = 0;
        std::memcpy(&s, &bytes[44 + i * 4], 2);
        left.push_back(s / 32767.0f);
    }
    return left;
}

// The middle of a layout's top-level child anchored top centre (a selector), in the scene
// camera's world, from the layout's source in content/layouts/: the canvas is 1080 units high,
// the camera 10.24, so such a point lands at the same world point on every screen. False when the
// child is missing or anchored otherwise.
inline bool TopCentreWorldPoint(const std::string& layout, const std::string& child, double& x,
                                double& y) {
    std::ifstream in(fs::path(PLINKY_SOURCE_DIR) / "content/layouts" / (layout + ".json"));
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) return false;
    for (const auto& c : json["children"]) {
        if (c["name"] != child) continue;
        const auto& rect = c["rect"];
        if (rect["anchorMin"] != nlohmann::json::array({0.5, 1}) ||
            rect["anchorMax"] != rect["anchorMin"])
            return false;
        const double unit = 10.24 / 1080;
        x = rect["anchoredPosition"][0].get<double>() * unit;
        y = 5.12 + rect["anchoredPosition"][1].get<double>() * unit;
        return true;
    }
    return false;
}

// The root mean square of samples between two times in seconds (48 kHz).
inline double Rms(const std::vector<float>& s, double from, double to) {
    auto a = static_cast<std::size_t>(from * 48000), b = static_cast<std::size_t>(to * 48000);
    double sum = 0;
    for (std::size_t i = a; i < b && i < s.size(); ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}
