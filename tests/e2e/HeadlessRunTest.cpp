#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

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
        dir_ = fs::temp_directory_path() /
               ("plinky-e2e-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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

}  // namespace

TEST_F(HeadlessRun, WritesATraceOfStartUpAndTheEnd) {
    fs::path trace = dir_ / "out.jsonl";
    ProcessResult r = Plinky("--headless --frames 120 --seed 7 --events '" + trace.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> lines = Trace(trace);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines.front()["type"], "start");
    std::vector<std::string> steps;
    for (const auto& l : lines) {
        ASSERT_TRUE(l.contains("t") && l.contains("frame") && l.contains("type")) << l.dump();
        if (l["type"] == "startup") steps.push_back(l["step"]);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"InitResolution", "InitCrashReport", "SleepTimeout",
                                               "TargetFrameRate"}));
    EXPECT_EQ(lines.back()["type"], "end");
    EXPECT_EQ(lines.back()["frames"], 120);
    EXPECT_NEAR(lines.back()["t"].get<double>(), 2.0, 1e-9);
}

TEST_F(HeadlessRun, SecondsBecomeFramesAtSixtyPerSecond) {
    fs::path trace = dir_ / "out.jsonl";
    ASSERT_EQ(Plinky("--headless --seconds 1.5 --events '" + trace.string() + "'").status, 0);
    EXPECT_EQ(Trace(trace).back()["frames"], 90);
}

TEST_F(HeadlessRun, BadCommandLinesPrintTheUsageAndExitWithTwo) {
    const char* bad[] = {"--bogus",
                         "--headless",
                         "--headless --frames",
                         "--headless --frames -3",
                         "--headless --frames 10 --seconds 1",
                         "--frames 10",
                         "--size 12",
                         "--headless --seconds nan"};
    for (const char* args : bad) {
        ProcessResult r = Plinky(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: plinky"), std::string::npos) << args;
    }
    EXPECT_EQ(Plinky("--help").status, 0);
    EXPECT_EQ(Plinky("--version").status, 0);
}

TEST_F(HeadlessRun, AnUnwritableTraceIsReportedAndFails) {
    ProcessResult r =
        Plinky("--headless --frames 1 --events '" + (dir_ / "no/such/dir/t.jsonl").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the event trace"), std::string::npos);
}
