/*
 * Checks the text Format makes from numbered placeholders, and that LogCapture sees the formatted
 * lines with their levels.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

using namespace engine;

TEST(FormatTest, CompositePlaceholders) {
    // Points that are easy to break: D2 pads to two digits, doubled braces give single ones, a
    // placeholder without an argument stays as written, and the tie 2.25 becomes 2.2.
    struct Case {
        std::string got, want;
    } cases[] = {
        {Format("new Singleton {0}", "PlayerDataCtr"), "new Singleton PlayerDataCtr"},
        {Format("{1}-{0}-{1}", 1, "x"), "x-1-x"},
        {Format("{0:D2}:{1:D2}:{2:D2}", 25, 0, 7), "25:00:07"},
        {Format("{0:F1}", 2.25), "2.2"},
        {Format("{0} {1}", 0.5f, true), "0.5 True"},
        {Format("{{0}} {0} {5}", 3), "{0} 3 {5}"},
        {Format("{0}", Vec3(1, 2.5f, -3)), "(1.00, 2.50, -3.00)"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(LogTest, CaptureSeesLevelsAndText) {
    LogCapture cap;
    Log::Info("ui init completed,ui count {0}", 8);
    Log::Error("bad {0}", "thing");
    EXPECT_EQ(cap.Count("ui init completed,ui count 8"), 1);
    EXPECT_EQ(cap.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(cap.Contains("bad thing"));
}
