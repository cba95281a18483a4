#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/LoaderQueue.h"

using BasicScript::PlatformType;
using Game::Core::Loader::IQueuedLoader;
using Game::Core::Loader::LoaderQueue;

namespace {

// Counts itself among the loads in progress when it begins, as the archive loaders do.
struct FakeLoader : IQueuedLoader {
    int id;
    int* inProgress;
    std::vector<int>* begun;
    FakeLoader(int i, int* p, std::vector<int>* b) : id(i), inProgress(p), begun(b) {}
    void BeginLoad() override {
        ++*inProgress;
        begun->push_back(id);
    }
};

struct QueueFixture {
    int inProgress = 0;
    std::vector<int> begun;
    std::vector<std::shared_ptr<FakeLoader>> loaders;
    LoaderQueue queue;

    void Queue(int count) {
        for (int i = 0; i < count; ++i) {
            loaders.push_back(std::make_shared<FakeLoader>(static_cast<int>(loaders.size()),
                                                           &inProgress, &begun));
            queue.Add(loaders.back());
        }
    }
    void Frame(PlatformType p = PlatformType::Android) { queue.StartWaiting(inProgress, p); }
};

}  // namespace

TEST(LoaderQueue, TenQueuedLoadersStartEightThenTheRestAsSlotsFree) {
    QueueFixture f;
    f.Queue(10);
    f.Frame();
    EXPECT_EQ(f.begun, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(f.queue.entries().size(), 2u);
    EXPECT_EQ(f.queue.entries()[0], f.loaders[8]);
    EXPECT_EQ(f.queue.entries()[1], f.loaders[9]);

    f.Frame();  // eight in progress: the queue is left alone
    EXPECT_EQ(f.begun.size(), 8u);
    EXPECT_EQ(f.queue.entries().size(), 2u);

    f.inProgress = 7;  // one finished
    f.Frame();
    EXPECT_EQ(f.begun.back(), 8);
    f.inProgress = 0;
    f.Frame();
    EXPECT_EQ(f.begun.back(), 9);
    EXPECT_TRUE(f.queue.empty());
}

TEST(LoaderQueue, SlotCountsPerPlatform) {
    struct Case {
        PlatformType platform;
        std::size_t begunFirstFrame;
    };
    for (Case c : {Case{PlatformType::IOS, 3}, Case{PlatformType::PC, 8},
                   Case{PlatformType::Editor, 8}, Case{PlatformType::Android, 8}}) {
        QueueFixture f;
        f.Queue(10);
        f.Frame(c.platform);
        EXPECT_EQ(f.begun.size(), c.begunFirstFrame);
    }
    QueueFixture over;
    over.inProgress = 9;  // more than the slots (loads left from before): nothing starts
    over.Queue(2);
    over.Frame();
    EXPECT_TRUE(over.begun.empty());
}

TEST(LoaderQueue, AnEmptiedEntryIsSkippedAndRemovedButTakesItsTurn) {
    QueueFixture f;
    f.inProgress = 5;  // three slots free
    f.Queue(4);
    f.queue.Forget(f.loaders[1].get());
    f.Frame();
    // Entries 0..2 had their turn; 1 started nothing, so 3 waits for the next frame.
    EXPECT_EQ(f.begun, (std::vector<int>{0, 2}));
    ASSERT_EQ(f.queue.entries().size(), 1u);
    EXPECT_EQ(f.queue.entries()[0], f.loaders[3]);
}
