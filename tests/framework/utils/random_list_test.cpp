/*
 * Tests the random helpers and the list extensions. The random tests seed the engine's generator
 * first, so their draws repeat from run to run, and then compare frequencies with wide tolerances
 * or check that each outcome occurs. The weighted pick is also checked draw by draw, using the
 * number it logs. ContainsAll and RemoveRange involve no chance and use tables of cases.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/utils/list_extensions.h"
#include "framework/utils/random_util.h"

namespace ext = TorvaneFramework::Runtime::Extensions;
using TorvaneFramework::Runtime::Utils::RandomUtil;

namespace {

// Enough draws for the tolerances used: the standard error of a one-half share is about 0.008, so
// 0.05 is more than six times as wide.
constexpr int kDraws = 4000;

TEST(RandomUtilTest, SignBoolAndCircleAreEvenlySpread) {
    engine::Random::InitState(11);
    int minus = 0, trues = 0;
    std::set<int> quadrants;
    for (int i = 0; i < kDraws; ++i) {
        int s = RandomUtil::RandomSign();
        ASSERT_TRUE(s == -1 || s == 1);
        minus += s == -1;
        trues += RandomUtil::RandomBool();
        engine::Vec2 p = RandomUtil::RandomOnUnitCircle();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        // Numbers the quadrants 0 to 3: a negative x adds 1 and a negative y adds 2. All four must
        // turn up.
        quadrants.insert((p.x >= 0 ? 0 : 1) + (p.y >= 0 ? 0 : 2));
    }
    EXPECT_NEAR(minus / double(kDraws), 0.5, 0.05);
    EXPECT_NEAR(trues / double(kDraws), 0.5, 0.05);
    EXPECT_EQ(quadrants.size(), 4u);
}

TEST(RandomUtilTest, WeightedIndexFollowsTheLoggedDraw) {
    engine::Random::InitState(3);
    engine::LogCapture log;
    // The running sums are 10, 30, 30 and 100. A draw of 29 therefore picks index 1 and 30 picks
    // index 3, as index 2 has no width.
    const std::vector<int> weights{10, 20, 0, 70};
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        log.Clear();
        int index = RandomUtil::GetRandomInt(weights);
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0].text;
        ASSERT_EQ(line.rfind("Random:", 0), 0u) << line;
        // Skips the seven characters of "Random:"; stoi itself passes over any space before the
        // number.
        int r = std::stoi(line.substr(7));
        ASSERT_TRUE(r >= 0 && r < 100) << r;
        int expected = r < 10 ? 0 : r < 30 ? 1 : 3; // the zero weight is never chosen
        ASSERT_EQ(index, expected) << "draw " << r;
        ++counts[index];
    }
    EXPECT_NEAR(counts[0] / double(kDraws), 0.1, 0.03);
    EXPECT_NEAR(counts[1] / double(kDraws), 0.2, 0.03);
    EXPECT_NEAR(counts[3] / double(kDraws), 0.7, 0.03);
}

// The draw runs from 0 to 99 whatever the weights add up to, so with a single weight of 50 the
// draws from 50 up find no index and return -1.
TEST(RandomUtilTest, WeightsBelowTheDrawGiveNoIndex) {
    engine::Random::InitState(5);
    engine::LogCapture log;
    int none = 0;
    for (int i = 0; i < 200; ++i) {
        int index = RandomUtil::GetRandomInt({50});
        ASSERT_TRUE(index == 0 || index == -1);
        none += index == -1;
    }
    EXPECT_GT(none, 0);
    // Each miss must log exactly one error. The empty list is tried after this count, so anything
    // it logs cannot disturb it.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), none);
    EXPECT_EQ(RandomUtil::GetRandomInt({}), -1);
}

TEST(ListExtensionsTest, RandomPicksCoverTheListAndRefuseAnEmptyOne) {
    engine::Random::InitState(9);
    std::vector<char> letters{'a', 'b', 'c', 'd'};
    std::set<int> indices;
    std::set<char> items;
    for (int i = 0; i < 400; ++i) {
        int index = ext::RandomIndex(letters);
        ASSERT_TRUE(index >= 0 && index < 4);
        indices.insert(index);
        items.insert(ext::RandomItem(letters));
    }
    EXPECT_EQ(indices.size(), 4u);
    EXPECT_EQ(items.size(), 4u);

    std::vector<int> empty;
    // Caught by hand because the message is checked as well as the type; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        ext::RandomIndex(empty);
        ADD_FAILURE() << "no error for an empty list";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Cannot select random index from empty list!");
    }
    try {
        ext::RandomItem(empty);
        ADD_FAILURE() << "no error for an empty list";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Cannot select random item from empty list!");
    }
}

TEST(ListExtensionsTest, ShuffleGivesEveryOrderAlike) {
    engine::Random::InitState(42);
    int swapped = 0;
    for (int i = 0; i < kDraws; ++i) {
        std::vector<int> two{1, 2};
        ext::Shuffle(two);
        swapped += two[0] == 2;
    }
    EXPECT_NEAR(swapped / double(kDraws), 0.5, 0.05);

    // Three items: each of the six orders about a sixth of the time (a biased shuffle favours some).
    std::map<std::vector<int>, int> orders;
    // Each order is expected about 1000 times, and the tolerance of 0.03 allows 180 either way.
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> three{1, 2, 3};
        ext::Shuffle(three);
        ++orders[three];
    }
    EXPECT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) {
        EXPECT_NEAR(count / 6000.0, 1.0 / 6, 0.03) << order[0] << order[1] << order[2];
    }

    // Sorting both lists shows that a shuffle only moves items. The repeated 3 would reveal a
    // value that was lost or doubled.
    std::vector<int> many{5, 3, 3, 9, 1, 0, 7};
    std::vector<int> shuffled = many;
    ext::Shuffle(shuffled);
    std::sort(many.begin(), many.end());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, many);
    std::vector<int> none;
    // An empty list must pass through unharmed, which matters for a loop that starts from the size
    // minus one.
    ext::Shuffle(none);
    EXPECT_TRUE(none.empty());
}

TEST(ListExtensionsTest, ContainsAll) {
    const std::vector<int> a{1, 2, 3};
    // Only membership counts, not how often a value occurs: {1, 2} contains all of {2, 2} although
    // it holds a single 2.
    struct Case {
        std::vector<int> list, b;
        bool expected;
    } cases[] = {
        {a, {}, false}, // an empty sequence is never "all contained"
        {{}, {}, false},    {a, {3, 1}, true},      {a, {1, 2, 3}, true}, {a, {4}, false},
        {a, {1, 4}, false}, {{1, 2}, {2, 2}, true}, {{}, {1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ext::ContainsAll(c.list, c.b), c.expected) << c.list.size() << " / " << c.b.size();
    }
    // Any sequence will do for b.
    EXPECT_TRUE(ext::ContainsAll(a, std::set<int>{2, 3}));
    EXPECT_TRUE(ext::ContainsAll(a, std::array<int, 1>{1}));
    EXPECT_FALSE(ext::ContainsAll(a, std::array<int, 0>{}));
}

TEST(ListExtensionsTest, RemoveRangeTakesFirstOccurrences) {
    // Each entry to remove takes out one match, the first, and keeps the order of the rest:
    // removing 1 from {3, 1, 3, 1} leaves {3, 3, 1}. Entries without a match, such as 4, are
    // ignored.
    struct Case {
        std::vector<int> origin, remove, expected;
    } cases[] = {
        {{1, 2, 2, 3}, {2, 4}, {1, 2, 3}},
        {{1, 2, 2, 3}, {2, 2}, {1, 3}},
        {{3, 1, 3, 1}, {1}, {3, 3, 1}},
        {{1, 2}, {}, {1, 2}},
        {{}, {1}, {}},
    };
    // The reference is not const because RemoveRange changes the list in place.
    for (Case& c : cases) {
        ext::RemoveRange(c.origin, c.remove);
        EXPECT_EQ(c.origin, c.expected);
    }
}

} // namespace
