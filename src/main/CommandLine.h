#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Plinky {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool windowed = false;
    bool fps = false;
    bool gl = false;  // headless screenshots drawn with OpenGL instead of the software renderer
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 0;
    std::string eventsFile;
    std::string dataFolder;
    int width = 0;
    int height = 0;
    std::vector<std::pair<double, std::string>> screenshots;  // engine time, PNG file
    std::string scriptFile;
    std::string recordAudioFile;
    std::string view;   // the screen to open instead of the splash
    std::string scene;  // a built-in test scene instead of the app
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

}  // namespace Plinky
