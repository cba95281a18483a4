/*
 * Logs one message at each level through a temporary sink and checks the order, level and text
 * received.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Log.h"

using Engine::Log;
using Engine::LogLevel;

TEST(Log, SinksSeeEveryLevelUntilRemoved) {
    std::vector<std::pair<LogLevel, std::string>> seen;
    int id = Log::AddSink([&](LogLevel l, std::string_view m) { seen.emplace_back(l, m); });
    Log::SetEchoToStderr(false);
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    // The sink refers to a local vector, so it must go before the test returns; the message logged
    // next must not arrive.
    Log::RemoveSink(id);
    Log::Info("after");
    Log::SetEchoToStderr(true);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(LogLevel::Info, std::string("a")));
    EXPECT_EQ(seen[1], std::make_pair(LogLevel::Warning, std::string("b")));
    EXPECT_EQ(seen[2], std::make_pair(LogLevel::Error, std::string("c")));
}
