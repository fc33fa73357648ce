/*
 * Checks how the two singleton bases find or make their instance. The plain one builds an object
 * on the first Instance call and keeps returning it. The component one looks for a live component
 * in the scene, creates a game object only when there is none, and searches again once the known
 * one is destroyed.
 */
#include "framework/core/controller.h"
#include "tests/support/world_fixture.h"

using namespace TorvaneFramework::Runtime::Core;
using engine::Destroy;
using engine::GameObject;

namespace Demo::Services {
// Sits in a nested namespace so the log check covers the full name, with dots in place of the
// colons.
class Plain : public SingletonController<Plain> {
public:
    int value = 0;
};
} // namespace Demo::Services

class SceneService : public Controller<SceneService> {
    ENGINE_COMPONENT(SceneService)
    int configured = 0;
};

namespace {

class SingletonTest : public testing_support::WorldFixture {};

TEST_F(SingletonTest, PlainSingletonIsCreatedOnceAndLogsItsFullName) {
    Demo::Services::Plain::ResetInstanceForTests();
    auto& a = Demo::Services::Plain::Instance();
    a.value = 5;
    auto& b = Demo::Services::Plain::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.value, 5);
    EXPECT_EQ(log.Count("new Singleton Demo.Services.Plain"), 1);
}

TEST_F(SingletonTest, MonoSingletonFindsAPlacedComponentSilently) {
    auto* placed = Create("services")->AddComponent<SceneService>();
    placed->configured = 1;
    EXPECT_EQ(&SceneService::Instance(), placed);
    EXPECT_EQ(log.CountContaining("new MonoSingleton"), 0);
}

TEST_F(SingletonTest, MonoSingletonAfterDestroyFindsAnotherOrCreatesABareOne) {
    GameObject* first = Create("first");
    first->AddComponent<SceneService>();
    auto* second = Create("second")->AddComponent<SceneService>();
    EXPECT_EQ(SceneService::Instance().gameObject(), first);
    Destroy(first);
    // Destroying the first holder must not leave a stale instance: the next call finds the other
    // placed component, and nothing is created yet.
    EXPECT_EQ(&SceneService::Instance(), second);
    Destroy(second->gameObject());
    SceneService& made = SceneService::Instance();
    EXPECT_EQ(made.gameObject()->Name(), "SceneService");
    // Zero shows a newly made component, with no settings taken over from an earlier one.
    EXPECT_EQ(made.configured, 0);
    EXPECT_EQ(log.Count("new MonoSingleton SceneService"), 1);
}

TEST_F(SingletonTest, ControllerInitLogsTheObjectsClassAndRaisesNothing) {
    auto* c = Create("c")->AddComponent<SceneService>();
    int raised = 0;
    c->onInitPre.Subscribe([&] { ++raised; });
    c->onInitCompleted.Subscribe([&] { ++raised; });
    c->Init();
    EXPECT_EQ(log.Count("SceneService init"), 1);
    // The base Init only logs. A controller that wants its init events raised has to do so itself.
    EXPECT_EQ(raised, 0);
}

} // namespace
