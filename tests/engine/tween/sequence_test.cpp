/*
 * Exercises sequences, which place tweens, callbacks and intervals on one timeline and play them
 * as a unit. The tests build a sequence from logging tweens, advance the world by whole frames of
 * 1/60 s and compare the log with frame numbers worked out from the timeline. Since each log entry
 * carries its frame, a late event and two swapped events both fail the same comparison. Later
 * tests cover looping, nesting, destroyed targets, kills and refused elements.
 */
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweens.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// The fixture's event list is shared by the helpers below, so a test that checks a second scenario
// has to clear it in between.
class SequenceTest : public testing_support::WorldFixture {
protected:
    // A linear tween of `value` that logs its start and end with the frame number.
    Tween Field(const std::string& name, float* value, float to, float seconds) {
        // The tween keeps the raw pointer and reads and writes through it, so the float must
        // outlive the last frame in which the tween plays. Linear easing keeps the expected values
        // simple fractions.
        return DoFloat([value] { return *value; }, [value](float v) { *value = v; }, to, seconds)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { Note(name + " start"); })
            .OnComplete([this, name] { Note(name + " complete"); });
    }
    std::function<void()> Mark(const std::string& name) {
        return [this, name] { Note(name); };
    }
    // The frame number leads the entry: an event at 0.75 s is logged with 45, since 0.75 * 60 =
    // 45.
    void Note(const std::string& what) { events.push_back(std::to_string(Time::FrameCount()) + " " + what); }

    std::vector<std::string> events;
};

TEST_F(SequenceTest, ElementsPlayAtTheirPlaceOnTheTimeline) {
    float a = 0, b = 0, c = 7, d = 0;
    Sequence seq = Tweens::CreateSequence();
    seq.Append(Field("a", &a, 1, 0.5f));                 // 0.0 .. 0.5
    seq.Join(Field("b", &b, 1, 0.25f));                  // 0.0 .. 0.25
    seq.AppendInterval(0.25f);                           // length 0.75
    // The delay counts towards the element's length, so the timeline ends at 0.75 + 0.25 + 0.5 =
    // 1.5 and the last callback lands there.
    seq.Append(Field("c", &c, 1, 0.5f).SetDelay(0.25f)); // placed at 0.75, plays 1.0 .. 1.5
    seq.Insert(0.1f, Field("d", &d, 1, 0.2f));           // 0.1 .. 0.3
    seq.InsertCallback(0.6f, Mark("callback"));
    seq.AppendCallback(Mark("last callback")); // 1.5
    // Shifts what is already placed, the inserted elements included: d moves from 0.1 to 0.6 s,
    // which is frame 36.
    seq.PrependInterval(0.5f);                 // everything half a second later
    seq.OnComplete(Mark("sequence complete"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);

    // 80 frames are 1.33 s, after a has ended at 1.0 s and before c starts at 1.5 s.
    Step(80);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(c, 7.0f); // not reached yet: untouched
    c = 3.0f;                 // so its start value is read when the timeline reaches it
    Step(25);                 // 1.75 s: half way through c
    // c runs from 3 to 1 between 1.5 and 2.0 s, so at 1.75 s it is 3 - 2 * 0.5 = 2. Had the start
    // been read when the tween was made, 7 would give 4.
    EXPECT_NEAR(c, 2.0f, 1e-3f);
    Step(15);
    EXPECT_EQ(events, (std::vector<std::string>{"30 a start", "30 b start", "36 d start", "45 b complete",
                                                "48 d complete", "60 a complete", "66 callback", "90 c start",
                                                "120 c complete", "120 last callback", "120 sequence complete"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ChildrenCompleteInTimeOrderWithinOneLongFrame) {
    float a = 0, b = 0;
    Sequence seq = Tweens::CreateSequence();
    seq.Append(Field("a", &a, 1, 0.2f));
    // Added after a but ending earlier, at 0.1 s against 0.2 s, so completion order has to come
    // from time and not from the order of adding.
    seq.Insert(0.0f, Field("b", &b, 1, 0.1f));
    seq.AppendCallback(Mark("callback"));
    seq.OnComplete(Mark("sequence complete"));
    // One frame longer than the whole 0.2 s timeline, so every event falls into frame 1 and only
    // their order tells them apart.
    world.Frame(0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"1 a start", "1 b start", "1 b complete", "1 a complete", "1 callback",
                                                "1 sequence complete"}));
}

TEST_F(SequenceTest, LoopsRestartWithRewoundChildrenOrPlayBack) {
    // Each lap lasts 1 s: x rises in the first half, y in the second, and the lap callback sits at
    // the end. Restart at 1.25 s is 0.25 s into lap two, so x is 0.5 and y is rewound to 0. Yoyo
    // at 1.25 s plays backwards from 1 s to position 0.75, so x is still 1 and y is 0.5. The
    // callback fires at the turn and not again on the way back, hence one lap for a finished yoyo.
    struct Case {
        LoopType type;
        float seconds;
        float x, y;
        int laps;
        bool active;
    } cases[] = {
        {LoopType::Restart, 0.75f, 1.0f, 0.5f, 0, true}, {LoopType::Restart, 1.25f, 0.5f, 0.0f, 1, true},
        {LoopType::Restart, 2.0f, 1.0f, 1.0f, 2, false}, {LoopType::Yoyo, 1.25f, 1.0f, 0.5f, 1, true},
        {LoopType::Yoyo, 1.75f, 0.5f, 0.0f, 1, true},    {LoopType::Yoyo, 2.0f, 0.0f, 0.0f, 1, false},
    };
    for (const auto& c : cases) {
        // A new world per case starts the clock from zero; the sequence made next is advanced by
        // this world and not by the fixture's.
        World w;
        float x = 0, y = 0;
        int laps = 0;
        Sequence seq = Tweens::CreateSequence();
        seq.Append(DoFloat([&] { return x; }, [&](float v) { x = v; }, 1, 0.5f).SetEase(Ease::Linear));
        seq.Append(DoFloat([&] { return y; }, [&](float v) { y = v; }, 1, 0.5f).SetEase(Ease::Linear));
        seq.AppendCallback([&] { ++laps; });
        seq.SetLoops(2, c.type);
        // Adding 0.5 before the cast rounds to the nearest frame, so a product just below a whole
        // number does not lose one.
        w.Step(static_cast<int>(c.seconds * 60.0f + 0.5f), kFrame);
        const std::string what =
            std::string(c.type == LoopType::Yoyo ? "yoyo" : "restart") + " at " + std::to_string(c.seconds);
        EXPECT_NEAR(x, c.x, 1e-3f) << what;
        EXPECT_NEAR(y, c.y, 1e-3f) << what;
        EXPECT_EQ(laps, c.laps) << what;
        EXPECT_EQ(seq.IsActive(), c.active) << what;
    }
}

TEST_F(SequenceTest, NestedSequencesPlayAsOneElement) {
    float a = 0, b = 0;
    Sequence inner = Tweens::CreateSequence();
    inner.Append(Field("b", &b, 1, 0.5f)).AppendCallback(Mark("inner callback"));
    Sequence outer = Tweens::CreateSequence();
    // The inner sequence takes 0.5 to 1.0 s of the outer one. Its callback at its own end, frame
    // 60, comes before the outer completion in that frame.
    outer.Append(Field("a", &a, 1, 0.5f)).Append(inner).OnComplete(Mark("outer complete"));
    Step(60);
    EXPECT_EQ(events, (std::vector<std::string>{"1 a start", "30 a complete", "30 b start", "60 b complete",
                                                "60 inner callback", "60 outer complete"}));
    EXPECT_FALSE(inner.IsActive());
    EXPECT_TRUE(inner.IsComplete());
}

TEST_F(SequenceTest, ADestroyedTargetStopsOnlyItsChildAKilledSequenceStopsAll) {
    GameObject* go = Create("mover");
    float v = 0;
    Sequence seq = Tweens::CreateSequence();
    Tween move = DoMoveX(go->transform(), 1.0f, 0.5f);
    // The joined tween is twice as long as the move, so the sequence has half a second left to
    // play after the move would have ended.
    seq.Append(move).Join(Field("v", &v, 1, 1.0f)).OnComplete(Mark("sequence complete"));
    Step(10);
    Destroy(go);
    Step(50);
    EXPECT_FALSE(move.IsActive());
    // The destroyed child neither shortens nor stalls the timeline: v still ends at 1 s, frame 60,
    // and the sequence completes with it.
    EXPECT_EQ(events, (std::vector<std::string>{"1 v start", "60 v complete", "60 sequence complete"}));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();

    events.clear();
    float w = 0;
    Tween child = Field("w", &w, 1, 1.0f);
    Sequence killed = Tweens::CreateSequence();
    killed.Append(child).OnComplete(Mark("killed complete"));
    Step(30);
    // The child is half way, so its missing "w complete" entry shows that killing the sequence
    // stops its children without completing them.
    killed.Kill();
    const float frozen = w;
    Step(40);
    EXPECT_FLOAT_EQ(w, frozen);
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"61 w start"}));
}

TEST_F(SequenceTest, SequencesRefuseWhatTheyCannotPlay) {
    float v = 0;
    // Gives each check a fresh tween, because one that has started or ended is refused for that
    // reason alone.
    auto tween = [&] { return DoFloat([&] { return v; }, [&](float x) { v = x; }, 1, 0.5f); };
    Tween running = tween();
    Step(1);
    Sequence seq = Tweens::CreateSequence();
    seq.Append(running);
    EXPECT_TRUE(log.Contains("Sequence.Append: the tween has already started"));
    Tween ended = tween();
    ended.Kill();
    seq.Append(ended);
    EXPECT_TRUE(log.Contains("Sequence.Append: the tween has already ended"));
    Tween endless = tween().SetLoops(-1);
    seq.Append(endless);
    EXPECT_TRUE(log.Contains("cannot loop for ever; it plays once"));
    Step(1);
    seq.Append(tween());
    EXPECT_TRUE(log.Contains("the sequence has already started"));
    // The refused tweens add no length; counting them would give 1.0 s or more.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f); // only the endless tween, made to play once
    Step(30);
    EXPECT_TRUE(endless.IsComplete());
    EXPECT_TRUE(running.IsComplete()); // refused by the sequence, it ran on its own
}

} // namespace
