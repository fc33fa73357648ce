#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

void Record(const std::string& who, const char* hook) {
    if (g_calls) {
        g_calls->push_back(who + "." + hook);
    }
}

class Recorder : public Behaviour {
    ENGINE_COMPONENT(Recorder)
    void Awake() override { Record(gameObject()->Name(), "Awake"); }
    void OnEnable() override { Record(gameObject()->Name(), "OnEnable"); }
    void Start() override { Record(gameObject()->Name(), "Start"); }
    void FixedUpdate() override { Record(gameObject()->Name(), "FixedUpdate"); }
    void Update() override { Record(gameObject()->Name(), "Update"); }
    void LateUpdate() override { Record(gameObject()->Name(), "LateUpdate"); }
    void OnDisable() override { Record(gameObject()->Name(), "OnDisable"); }
    void OnDestroy() override { Record(gameObject()->Name(), "OnDestroy"); }
};

class UpdateOnly : public Behaviour {
    ENGINE_COMPONENT(UpdateOnly)
    int updates = 0;
    void Update() override { ++updates; }
};

class SelfDestroyer : public Behaviour {
    ENGINE_COMPONENT(SelfDestroyer)
    Ref<GameObject> victim;
    void Update() override { Destroy(victim.Get()); }
};

class LifecycleTest : public testing_support::WorldFixture {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    Create("a")->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();
    // 1/30 s: one fixed step of 0.02 s (the second is not due until 0.04 s).
    world.Frame(1.0f / 30.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    world.Frame(1.0f / 30.0f); // clock 0.0667: fixed steps at 0.04 and 0.06
    EXPECT_EQ(calls, (std::vector<std::string>{"a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    world.Frame(0.001f); // short frame: no fixed step
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, OnlyOverriddenHooksAreListed) {
    Create("u")->AddComponent<UpdateOnly>();
    EXPECT_EQ(world.HookListSize(kHookUpdate), 1u);
    EXPECT_EQ(world.HookListSize(kHookLateUpdate), 0u);
    EXPECT_EQ(world.HookListSize(kHookFixedUpdate), 0u);
}

TEST_F(LifecycleTest, DeactivationAndEnableSwitchCallbacks) {
    GameObject* parent = Create("p");
    GameObject* child = Create("c", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    Step();
    calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
    calls.clear();
    parent->SetActive(true);
    r->SetEnabled(false);
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnEnable", "c.OnDisable", "c.OnEnable", "c.FixedUpdate", "c.Update",
                                               "c.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectIsNotAwokenUntilActivated) {
    GameObject* go = Create("x");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    Step();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredButRefsReadNullAtOnce) {
    GameObject* parent = Create("p");
    GameObject* child = Create("c", parent->transform());
    child->AddComponent<Recorder>();
    Ref<GameObject> refParent = parent;
    Ref<Transform> refChildTransform = child->transform();
    Step();
    calls.clear();
    Destroy(parent);
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refChildTransform);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
    // Still in memory until the end of the frame; freed afterwards.
    EXPECT_EQ(world.GetScene().Objects().size(), 2u);
    Step();
    EXPECT_EQ(world.GetScene().Objects().size(), 0u);
    EXPECT_EQ(calls.size(), 2u); // no hook after destruction
}

TEST_F(LifecycleTest, DestroyInsideUpdateFreesAtFrameEnd) {
    GameObject* victim = Create("v");
    auto* counter = victim->AddComponent<UpdateOnly>();
    Ref<UpdateOnly> counterRef = counter;
    // Created after the victim, so it updates later in the frame; then a new killer earlier.
    GameObject* killer = Create("k");
    killer->AddComponent<SelfDestroyer>()->victim = victim;
    Step();
    EXPECT_FALSE(counterRef);
    EXPECT_EQ(world.GetScene().Objects().size(), 1u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
    GameObject* go = Create("g");
    auto* u = go->AddComponent<UpdateOnly>();
    Ref<UpdateOnly> ref = u;
    Destroy(u);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<UpdateOnly>(), nullptr);
    Step();
    EXPECT_EQ(go->Components().size(), 1u);
    Destroy(go->transform()); // refused: transforms go with their object
    EXPECT_TRUE(go->IsAlive());
}

class Caller : public Behaviour {
    ENGINE_COMPONENT(Caller)
    std::vector<float> times;
    void Awake() override {
        RegisterMethod("Ping", [this] { times.push_back(static_cast<float>(GetWorld()->Clock().time)); });
    }
};

TEST_F(LifecycleTest, InvokeCallsByNameOnScaledTime) {
    auto* c = Create("c")->AddComponent<Caller>();
    c->Invoke("Ping", 0.5f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    StepSeconds(0.49f);
    EXPECT_TRUE(c->times.empty());
    Step(2);
    ASSERT_EQ(c->times.size(), 1u);
    EXPECT_NEAR(c->times[0], 0.5f, 1.0f / 60.0f);
    world.Clock().timeScale = 0.0f;
    c->Invoke("Ping", 0.1f);
    StepSeconds(1.0f);
    EXPECT_EQ(c->times.size(), 1u);
    c->CancelInvoke("Ping");
    world.Clock().timeScale = 1.0f;
    StepSeconds(1.0f);
    EXPECT_EQ(c->times.size(), 1u);
    c->Invoke("Missing", 0.0f);
    Step();
    EXPECT_TRUE(log.Contains("no method named Missing"));
}

TEST_F(LifecycleTest, FindFirstObjectOfTypeSkipsInactive) {
    GameObject* a = Create("a");
    a->AddComponent<UpdateOnly>();
    GameObject* b = Create("b");
    auto* ub = b->AddComponent<UpdateOnly>();
    a->SetActive(false);
    EXPECT_EQ(FindFirstObjectOfType<UpdateOnly>(), ub);
    EXPECT_EQ(FindGameObject("a"), nullptr);
    EXPECT_EQ(FindGameObject("b"), b);
}

} // namespace

namespace {

// A system that records its timing steps, standing in for whichever system owns `slot`.
template <SystemSlot S> class SlotRecorder : public WorldSystem {
public:
    explicit SlotRecorder(std::vector<SystemSlot>* trace = nullptr) : trace_(trace) {}
    SystemSlot Slot() const override { return S; }
    void OnTiming(World&) override {
        if (trace_) {
            trace_->push_back(S);
        }
    }

private:
    std::vector<SystemSlot>* trace_;
};

TEST_F(LifecycleTest, SystemsRunInTheOrderOfTheSystemListNotOfCreation) {
    std::vector<SystemSlot> trace;
    world.SetSystem<SlotRecorder<SystemSlot::Render>>(std::make_unique<SlotRecorder<SystemSlot::Render>>(&trace));
    world.SetSystem<SlotRecorder<SystemSlot::Tasks>>(std::make_unique<SlotRecorder<SystemSlot::Tasks>>(&trace));
    world.SetSystem<SlotRecorder<SystemSlot::Tweens>>(std::make_unique<SlotRecorder<SystemSlot::Tweens>>(&trace));
    world.SetSystem<SlotRecorder<SystemSlot::Input>>(std::make_unique<SlotRecorder<SystemSlot::Input>>(&trace));
    trace.clear();
    Step();
    std::vector<SystemSlot> expected{SystemSlot::Input, SystemSlot::Tweens, SystemSlot::Tasks, SystemSlot::Render};
    EXPECT_EQ(trace, expected);
    // Replacing a system keeps its place; a second system for a taken slot is refused.
    world.SetSystem<SlotRecorder<SystemSlot::Tasks>>(std::make_unique<SlotRecorder<SystemSlot::Tasks>>(&trace));
    EXPECT_THROW(world.SetSystem<int>(std::make_unique<SlotRecorder<SystemSlot::Tweens>>(&trace)), std::logic_error);
    trace.clear();
    Step();
    EXPECT_EQ(trace, expected);
}

} // namespace

namespace {

// Records which world is current while its owner's frame runs.
class CurrentWorldProbe : public Behaviour {
    ENGINE_COMPONENT(CurrentWorldProbe)
    World* seen = nullptr;
    void Update() override { seen = &World::Current(); }
};

TEST(CurrentWorld, WorldsEndingOutOfCreationOrderNeverLeaveAFreedWorldCurrent) {
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_THROW(World::Current(), std::logic_error);
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    EXPECT_EQ(&World::Current(), second.get());
    // A frame of the older world sees it as current, and the newest is current again afterwards.
    auto* probe = first->CreateGameObject("probe")->AddComponent<CurrentWorldProbe>();
    first->Frame(1.0f / 60.0f);
    EXPECT_EQ(probe->seen, first.get());
    EXPECT_EQ(&World::Current(), second.get());
    // The newest ends first: the older one is current again.
    second.reset();
    EXPECT_EQ(&World::Current(), first.get());
    // Out of order: the older one ends while a newer one lives, then the newer one ends.
    auto third = std::make_unique<World>();
    first.reset();
    EXPECT_EQ(&World::Current(), third.get());
    third.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_THROW(World::Current(), std::logic_error);
}

// A world with static storage is destroyed at exit, after whatever the engine made later; under
// ASan a world list made after it (and so destroyed before it) is a heap-use-after-free. The
// child process starts afresh, so the static world is the first world there.
TEST(CurrentWorld, AWorldWithStaticStorageEndsCleanlyAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static World world;
            world.Step(2, 1.0f / 60.0f);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
