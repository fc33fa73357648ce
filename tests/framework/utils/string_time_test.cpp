#include <cstdint>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "framework/utils/debug_util.h"
#include "framework/utils/string_extensions.h"
#include "framework/utils/string_util.h"
#include "framework/utils/time_util.h"

namespace ext = TorvaneFramework::Runtime::Extensions;
using TorvaneFramework::Runtime::Utils::StringUtil;
using TorvaneFramework::Runtime::Utils::TimeUtil;

namespace {

TEST(StringUtilTest, MidStrExCutsBetweenFirstMarkers) {
    engine::LogCapture log;
    struct Case {
        std::string source, start, end, expected;
    } cases[] = {
        {"<a>text</a>", "<a>", "</a>", "text"},
        {"k=1;k=2;", "k=", ";", "1"}, // first occurrences
        {"x]y[z]", "[", "]", "z"},    // the end marker is searched after the start marker
        {"abc", "x", "c", ""},        // no start marker
        {"abc", "a", "x", ""},        // no end marker
        {"abc]d", "", "]", "abc"},    // an empty start marker matches at the beginning
        {"abc", "a", "", ""},         // an empty end marker matches at once
        {"[]", "[", "]", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtil::MidStrEx(c.source, c.start, c.end), c.expected) << c.source;
    }
    EXPECT_EQ(log.Lines().size(), 0u);

    EXPECT_EQ(StringUtil::MidStrEx("a[b]", nullptr, "]"), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text.rfind("MidStrEx Err:", 0), 0u) << log.Text();
    EXPECT_TRUE(log.Contains("startstr")) << log.Text();
    EXPECT_EQ(StringUtil::MidStrEx("a[b]", "[", "]"), "b");
}

TEST(TimeUtilTest, TimeToStringDoesNotWrapHours) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {3661, "01:01:01"},
        {90000, "25:00:00"},
        {359999, "99:59:59"},
        {360000, "100:00:00"},
        {4294967296LL + 61, "00:01:01"}, // taken as a 32-bit count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeUtil::TimeToString(c.seconds), c.text) << c.seconds;
    }
}

TEST(TimeUtilTest, LocalTimeIsTheUnixTime) {
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    std::int64_t now = TimeUtil::GetLocalTime();
    std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    // std::time reads the coarse real-time clock, which can trail the precise one by a few
    // milliseconds across a second boundary.
    EXPECT_GE(now, before);
    EXPECT_LE(now, after + 1);
}

TEST(StringExtensionsTest, RichTextTags) {
    EXPECT_EQ(ext::Color("hi", engine::Color(1, 0.5f, 0)), "<color=#FF8000>hi</color>");
    EXPECT_EQ(ext::Color("x", engine::Color(0, 0, 0, 0.3f)), "<color=#000000>x</color>"); // alpha not written
    EXPECT_EQ(ext::Color("", engine::Color(2, -1, 0.2f)), "<color=#FF0033></color>");     // channels clamped
    EXPECT_EQ(ext::Color("y", engine::Color(0.0392157f, 0.6745098f, 1)), "<color=#0AACFF>y</color>");
    EXPECT_EQ(ext::Bold("win"), "<b>win</b>");
    EXPECT_EQ(ext::Size("big", 30), "<size=30>big</size>");
    // The text is inserted as it is, placeholders included.
    EXPECT_EQ(ext::Size("a{0}b", 12), "<size=12>a{0}b</size>");
}

TEST(DebugUtilTest, WritesNothing) {
    engine::LogCapture log;
    DebugUtil::DebugN("normal");
    DebugUtil::DebugE(42);
    DebugUtil::DebugW(std::string("warning"));
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

} // namespace
