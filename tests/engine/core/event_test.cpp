/*
 * Pins down how Event behaves when its handlers change while it is being raised, and when the
 * object that owns a handler is destroyed.
 */
#include <vector>

#include "engine/core/event.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

TEST(EventTest, HandlersRunInOrderAndMayUnsubscribeDuringRaise) {
    Event<int> ev;
    std::vector<std::string> calls;
    int idB = 0;
    int idC = 0;
    ev.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // idC is captured by reference because it is assigned only after this handler is
        // subscribed. The second raise unsubscribes the same id again, which must do no harm.
        ev.Unsubscribe(idC); // removes a later handler: it must not run
    });
    idB = ev.Subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        ev.Unsubscribe(idB);                                 // removes itself
        ev.Subscribe([&](int) { calls.push_back("late"); }); // added during a raise: next raise
    });
    idC = ev.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    calls.clear();
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late"}));
    // The first handler and the one added during the first raise remain.
    EXPECT_EQ(ev.Count(), 2);
}

class EventOwnerTest : public testing_support::WorldFixture {};

TEST_F(EventOwnerTest, HandlersOfDestroyedOwnersAreDropped) {
    Event<> ev;
    int calls = 0;
    GameObject* owner = Create("owner");
    ev.Subscribe(owner, [&] { ++calls; });
    ev.Raise();
    Destroy(owner);
    ev.Raise();
    EXPECT_EQ(calls, 1);
    // The handler is gone from the count as well, not merely skipped when the event is raised.
    EXPECT_EQ(ev.Count(), 0);
}

} // namespace
