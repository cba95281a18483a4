// assetc: compiles content/ into the app's read-only data folder, and draws rigs in their poses.
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "assetc/BuildError.h"
#include "assetc/Builder.h"
#include "assetc/PoseCommand.h"

namespace {

constexpr const char* kUsage =
    "usage: assetc build --content DIR --out DIR --work DIR\n"
    "       assetc pose --content DIR --skeleton SHEET/FILE [--anim NAME|setup]\n"
    "                   [--times T,T,...] --out FILE.png\n";

// Flags and their values after the command word; false when a flag is unknown, repeated or
// has no value.
bool ReadFlags(int argc, char** argv, const std::set<std::string>& known,
               std::map<std::string, std::string>& flags) {
    // argv[0] is the program and argv[1] the command word, so the pairs start at 2. A flag left
    // without a value at the end fails the bounds check before argv[i + 1] is read.
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc || !known.count(argv[i])) return false;
        // emplace keeps the first value and reports false for a repeated flag. On failure the map
        // still holds the pairs read so far.
        if (!flags.emplace(argv[i], argv[i + 1]).second) return false;
    }
    return true;
}

bool ParseBuild(int argc, char** argv, Assetc::BuildOptions& options) {
    std::map<std::string, std::string> f;
    // Unknown and repeated flags have already failed, so three entries mean that each of the three
    // flags was given.
    if (!ReadFlags(argc, argv, {"--content", "--out", "--work"}, f) || f.size() != 3) return false;
    options = {f["--content"], f["--out"], f["--work"]};
    return !options.content.empty() && !options.out.empty() && !options.work.empty();
}

// "0,0.25,0.5": seconds, none negative.
bool ParseTimes(const std::string& text, std::vector<double>& times) {
    std::size_t start = 0;
    // The test is <= so that an empty last field is still read and refused: "0,1," comes back with
    // start at 4, the text's size, and from_chars finds no number there. After a good last field,
    // start is size + 1 and the loop ends.
    while (start <= text.size()) {
        // With no comma left, find gives npos, the largest size_t, so min picks the end of the
        // text.
        std::size_t end = std::min(text.find(',', start), text.size());
        double t = 0;
        auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, t);
        // from_chars stops at the first character it can't use, so "0.5s" is caught by ptr falling
        // short of the field's end. It also reads "inf" and "nan", which isfinite turns away.
        if (ec != std::errc() || ptr != text.data() + end || !std::isfinite(t) || t < 0)
            return false;
        times.push_back(t);
        start = end + 1;
    }
    return !times.empty() &&
           times.size() <= static_cast<std::size_t>(Assetc::PoseCommand::kMaxCells);
}

bool ParsePose(int argc, char** argv, Assetc::PoseOptions& options) {
    std::map<std::string, std::string> f;
    if (!ReadFlags(argc, argv, {"--content", "--skeleton", "--anim", "--times", "--out"}, f))
        return false;
    if (!f.count("--content") || !f.count("--skeleton") || !f.count("--out")) return false;
    options.content = f["--content"];
    options.skeleton = f["--skeleton"];
    options.out = f["--out"];
    // Asking count first leaves the default in options when the flag is absent, as f[...] would
    // insert an empty string.
    if (f.count("--anim")) options.anim = f["--anim"];
    if (f.count("--times") && !ParseTimes(f["--times"], options.times)) {
        std::cerr << "assetc: --times takes up to " << Assetc::PoseCommand::kMaxCells
                  << " seconds, none below 0, split by commas\n";
        return false;
    }
    if (!Assetc::PoseCommand::IsSkeletonName(options.skeleton)) {
        std::cerr << "assetc: --skeleton takes SHEET/FILE, as in ins_player1/player1\n";
        return false;
    }
    return !options.content.empty() && !options.out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    Assetc::BuildOptions build;
    Assetc::PoseOptions pose;
    // Without a command word the string is empty, matches neither name and ends in the usage text.
    const bool ok = command == "build"  ? ParseBuild(argc, argv, build)
                    : command == "pose" ? ParsePose(argc, argv, pose)
                                        : false;
    if (!ok) {
        std::cerr << kUsage;
        return 2;
    }
    // Exit codes: 0 for success, 1 for an exception from the work itself, 2 above for a bad
    // command line.
    try {
        if (command == "pose") {
            Assetc::PoseCommand::Run(pose);
            std::cout << "assetc: " << pose.out.string() << "\n";
            return 0;
        }
        Assetc::BuildOutput out = Assetc::Builder::Build(build);
        std::cout << "assetc: " << out.archives().size() << " archives in " << build.out.string()
                  << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "assetc: error: " << e.what() << "\n";
        return 1;
    }
}
