/*
 * Checks loading an archive in the background as a frame task sees it: the load is started,
 * awaited across frames, and its archive or error is copied into an Outcome that the test
 * inspects. The fixture supplies temporary files, an engine to step and a component to run the
 * tasks on. Most timing comes from the real worker, so tests step until the outcome arrives; with
 * a fixed frame count set, completion is checked to the exact frame.
 */
#include "platform/assets/ArchiveLoad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "assets/ArchiveTestFiles.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::TestEngine;

namespace {

// An empty component, there only because tasks are started on a component.
struct Host : ComponentT<Host> {};

// Filled in by LoadAndWait through a pointer, so it has to stay in place until the task has
// finished. A doneFrame of -1 means the load is still pending, which is what StepUntilDone polls.
struct Outcome {
    long long startFrame = -1;
    long long doneFrame = -1;
    std::shared_ptr<Archive> archive;
    std::string error;
};

// The way the app waits on a load: start it in a frame task and poll it.
FrameTask LoadAndWait(std::string path, Outcome* out) {
    out->startFrame = Time::frameCount();
    auto load = ArchiveLoad::Start(path);
    co_await WaitUntilDone(load);
    out->doneFrame = Time::frameCount();
    out->archive = load->archive();
    out->error = load->error();
}

class ArchiveLoadTest : public ::testing::Test {
  protected:
    // The fixed frame count is set through a static call and belongs to no single load, so it is
    // cleared here to keep it from reaching the next test.
    void TearDown() override { ArchiveLoad::SetFixedFrames(std::nullopt); }

    std::string WriteGoodArchive() {
        return files.WriteZip("good", {{"index.json",
                                        "{\"format\": 1, \"assets\": [{\"name\": "
                                        "\"a\", \"type\": \"text\", \"entry\": "
                                        "\"a.txt\"}]}"},
                                       {"a.txt", "hello"}});
    }

    // Steps frames until the outcome is in, in real time, as the worker is real.
    void StepUntilDone(const Outcome& out) {
        // The deadline turns a load that hangs into a failure instead of an endless loop. The 1 ms
        // sleep gives the worker time between frames.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (out.doneFrame < 0 && std::chrono::steady_clock::now() < deadline) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(out.doneFrame, 0) << "the load never completed";
    }

    // Members are built in this order, so the engine exists before host's initialiser creates a
    // scene object.
    ArchiveTestFiles files;
    TestEngine engine;
    Host* host = SceneObject::Create("Host")->AddComponent<Host>();
};

TEST_F(ArchiveLoadTest, OpensOnTheWorkerAndCompletes) {
    Outcome out;
    host->StartTask(LoadAndWait(WriteGoodArchive(), &out));
    StepUntilDone(out);
    ASSERT_TRUE(out.archive) << out.error;
    EXPECT_EQ(out.error, "");
    auto bytes = out.archive->ReadBytes("a");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "hello");
}

// Each failure is one log line with the archive's path and the reason, however often the load
// is polled afterwards; a load that succeeds says nothing.
TEST_F(ArchiveLoadTest, FailedLoadsCompleteWithAnErrorLoggedOnce) {
    std::string notZip = files.WriteFile("notzip", "plain text");
    std::string noIndex = files.WriteZip("noindex", {{"a.txt", "hello"}});
    std::string good = ArchiveTestFiles::ReadFile(WriteGoodArchive());
    // A zip keeps its directory at the end of the file, so the first half alone is not recognised
    // as a zip.
    std::string truncated = files.WriteFile("truncated", good.substr(0, good.size() / 2));
    // The index is stored, so one changed byte fails its CRC.
    std::string damaged = good;
    // The search includes the opening quote, so at + 1 is the "f". Changing it in place keeps
    // every size and offset valid and leaves the checksum as the thing that fails.
    std::size_t at = damaged.find("\"format\"");
    ASSERT_NE(at, std::string::npos);
    damaged[at + 1] = 'F';
    std::string corruptIndex = files.WriteFile("corrupt-index", damaged);
    const struct {
        std::string path;
        const char* expected;
    } cases[] = {{files.PathOf("missing"), "No such file"},
                 {notZip, "Not a zip archive"},
                 {truncated, "Not a zip archive"},
                 {noIndex, "no index.json"},
                 {corruptIndex, "index.json: CRC error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TestSupport::LogCapture logs;
        Outcome out;
        host->StartTask(LoadAndWait(c.path, &out));
        StepUntilDone(out);
        EXPECT_EQ(out.archive, nullptr);
        EXPECT_NE(out.error.find(c.expected), std::string::npos) << out.error;
        // Extra frames after completion would bring out a second log line, which the count of one
        // below rules out.
        engine.Step(3);
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_EQ(logs.lines[0].level, LogLevel::Error);
        EXPECT_EQ(logs.lines[0].message, out.error);
        EXPECT_NE(out.error.find(c.path), std::string::npos) << out.error;
    }
    TestSupport::LogCapture logs;
    Outcome out;
    host->StartTask(LoadAndWait(WriteGoodArchive(), &out));
    StepUntilDone(out);
    EXPECT_TRUE(out.archive);
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(ArchiveLoadTest, FixedFramesCompleteExactlyThatManyFramesLater) {
    std::string good = WriteGoodArchive();
    std::string missing = files.PathOf("missing");
    // Moves the frame counter on first, so a result counted from frame 0 instead of from the
    // load's start would not pass.
    engine.Step(5);
    for (int frames : {1, 3, 12}) {
        ArchiveLoad::SetFixedFrames(frames);
        Outcome ok, bad;
        host->StartTask(LoadAndWait(good, &ok));
        host->StartTask(LoadAndWait(missing, &bad));
        // The worker is long finished before the fixed frame comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // With 3 frames, for example, Step(3) must leave the load pending and the fourth step must
        // record startFrame + 3. The failing load keeps the same schedule as the good one.
        engine.Step(frames);
        EXPECT_EQ(ok.doneFrame, -1) << frames << " frames: done early";
        engine.Step();
        EXPECT_EQ(ok.doneFrame, ok.startFrame + frames) << frames << " frames";
        EXPECT_EQ(bad.doneFrame, bad.startFrame + frames) << frames << " frames, failing load";
        EXPECT_TRUE(ok.archive) << ok.error;
        EXPECT_FALSE(bad.archive);
        EXPECT_NE(bad.error, "");
    }
}

TEST_F(ArchiveLoadTest, ResultIsHiddenUntilTheLoadIsDone) {
    ArchiveLoad::SetFixedFrames(2);
    auto load = ArchiveLoad::Start(WriteGoodArchive());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Even after the pause for the worker, the load reports neither done nor an archive until two
    // frames have been stepped.
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(load->archive(), nullptr);
    engine.Step(2);
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->archive());
}

TEST_F(ArchiveLoadTest, ManyLoadsAtOnceEachGetTheirOwnResult) {
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back(i % 2 ? WriteGoodArchive() : files.PathOf("missing" + std::to_string(i)));
    // Sized in full before any task starts, because the tasks keep pointers to the elements and
    // growing the vector would move them.
    std::vector<Outcome> outs(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        host->StartTask(LoadAndWait(paths[i], &outs[i]));
    // A load nobody waits for any more must finish harmlessly on the worker.
    ArchiveLoad::Start(WriteGoodArchive()).reset();
    for (const Outcome& out : outs)
        StepUntilDone(out);
    // Odd indexes were given the good archive and even ones a missing file, so a mixed-up result
    // shows as a wrong parity.
    for (std::size_t i = 0; i < outs.size(); ++i)
        EXPECT_EQ(outs[i].archive != nullptr, i % 2 == 1) << paths[i] << ": " << outs[i].error;
}

}  // namespace
