/*
 * Tests the transform setters, layer changes and component removal on objects made in a fresh
 * world. Optional arguments left empty must keep the current value, so the tests check the
 * untouched components too. Removal takes effect in two stages: a component stops being alive at
 * once but is freed at the end of the frame, so the removal tests step a frame before listing what
 * is left.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "framework/utils/scene_object_extensions.h"
#include "framework/utils/transform_extensions.h"
#include "tests/support/world_fixture.h"

namespace ext = TorvaneFramework::Runtime::Extensions;
using engine::Component;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Two empty behaviours that differ only in class, which lets the removal tests tell one class from
// another.
class Mover : public engine::Behaviour {
    ENGINE_COMPONENT(Mover)
};
class Spinner : public engine::Behaviour {
    ENGINE_COMPONENT(Spinner)
};

class TransformExtensionsTest : public testing_support::WorldFixture {};

TEST_F(TransformExtensionsTest, SettersReplaceOnlyTheGivenComponents) {
    Transform* parent = Create("parent")->transform();
    parent->SetPosition({10, 0, 0});
    Transform* t = Create("t", parent)->transform();
    t->SetPosition({1, 2, 3});

    // The setters return the transform they were given, which allows nested calls like the one for
    // the scale below.
    EXPECT_EQ(&ext::SetPosition(*t, std::nullopt, 5), t);
    ExpectVec(t->Position(), {1, 5, 3});
    ext::SetLocalPosition(*t, std::nullopt, std::nullopt, 0);
    // The parent stands at x = 10, so world x = 1 is local x = -9. Setting local z must not
    // disturb it.
    ExpectVec(t->LocalPosition(), {-9, 5, 0});
    ext::SetLocalScale(ext::SetLocalScale(*t, 2), std::nullopt, 3);
    ExpectVec(t->LocalScale(), {2, 3, 1});

    Transform* r = Create("r")->transform();
    r->SetEulerAngles({10, 0, 0});
    ext::SetEulerAngles(*r, std::nullopt, 90);
    ExpectVec(r->EulerAngles(), {10, 90, 0});
    parent->SetEulerAngles({0, 45, 0});
    // False keeps the local rotation, so the parent's 45 degrees are added to the local 90 and the
    // world angle becomes 135.
    r->SetParent(parent, false);
    ext::SetLocalEulerAngles(*r, 0);
    ExpectVec(r->LocalEulerAngles(), {0, 90, 0});
    ExpectVec(r->EulerAngles(), {0, 135, 0});
}

TEST_F(TransformExtensionsTest, LossyScaleAndPoseCopy) {
    Transform* parent = Create("parent")->transform();
    parent->SetLocalScale({2, 4, 1});
    Transform* t = Create("t", parent)->transform();
    t->SetLocalScale({3, 1, 1});
    // The world x scale is 2 * 3 = 6 before the call. Reaching 1 under a parent scale of 2 needs a
    // local scale of 0.5.
    ext::SetLossyScale(*t, 1);
    ExpectVec(t->LossyScale(), {1, 4, 1}); // only x changes in world scale
    ExpectVec(t->LocalScale(), {0.5f, 1, 1});

    Transform* sourceParent = Create("sp")->transform();
    sourceParent->SetPosition({0, 1, 0});
    sourceParent->SetEulerAngles({0, 90, 0});
    Transform* source = Create("source", sourceParent)->transform();
    source->SetLocalPosition({0, 0, 2});
    source->SetLocalEulerAngles({0, 0, 30});
    // The two transforms have different parents, so copying local values would give another pose.
    // Forward and up together fix the whole rotation.
    ext::CopyPositionAndRotatationFrom(*t, *source);
    ExpectVec(t->Position(), source->Position());
    ExpectVec(t->Forward(), source->Forward());
    ExpectVec(t->Up(), source->Up());
}

class SceneObjectExtensionsTest : public testing_support::WorldFixture {};

TEST_F(SceneObjectExtensionsTest, SetLayerWithAndWithoutRecursion) {
    GameObject* root = Create("root");
    GameObject* a = Create("a", root->transform());
    GameObject* a1 = Create("a1", a->transform());
    GameObject* b = Create("b", root->transform());
    // Moves b ahead of a, so the list below shows that Children follows sibling order and not
    // creation order. It also leaves out the grandchild a1.
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(ext::Children(*root), (std::vector<GameObject*>{b, a}));
    EXPECT_TRUE(ext::Children(*a1).empty());

    ext::SetLayer(*root, 3, false);
    EXPECT_EQ(root->Layer(), 3);
    EXPECT_EQ(a->Layer(), 0);
    EXPECT_EQ(a1->Layer(), 0);
    EXPECT_EQ(b->Layer(), 0);
    ext::SetLayer(*root, 7, true);
    for (GameObject* go : {root, a, a1, b}) {
        EXPECT_EQ(go->Layer(), 7) << go->Name();
    }
}

class ComponentRemovalTest : public SceneObjectExtensionsTest {
protected:
    // Two Movers and one Spinner make it visible whether a helper keeps components by class or by
    // instance.
    void SetUp() override {
        go = Create("go");
        moverA = go->AddComponent<Mover>();
        moverB = go->AddComponent<Mover>();
        spinner = go->AddComponent<Spinner>();
    }
    // Runs a frame, so pointers to components destroyed before the call must not be used after it.
    std::vector<std::string> Remaining() {
        Step(); // destroyed components are freed at the end of the frame
        std::vector<std::string> names;
        for (const auto& c : go->Components()) {
            names.push_back(c->TypeName());
        }
        return names;
    }
    GameObject* go = nullptr;
    Mover* moverA = nullptr;
    Mover* moverB = nullptr;
    Spinner* spinner = nullptr;
};

TEST_F(ComponentRemovalTest, ExceptProvidedKeepsTheClassOfTheOneGiven) {
    ext::DestroyComponentsExceptProvided(*go, *moverA);
    // Has to come before Remaining, which frees the spinner.
    EXPECT_FALSE(spinner->IsAlive());
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"Transform", "Mover", "Mover"}));
}

TEST_F(ComponentRemovalTest, ExceptProvidedListKeepsExactlyThoseGiven) {
    // The null entry must be skipped. Unlike the overload for a single component, the list keeps
    // instances, so both Movers go.
    std::vector<Component*> keep{spinner, nullptr};
    ext::DestroyComponentsExceptProvided(*go, keep);
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"Transform", "Spinner"}));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << log.Text();
}

TEST_F(ComponentRemovalTest, DestroyGivenOrAllButNeverTheTransform) {
    // The Transform is listed on purpose: it must stay, and no error may be logged for it or for
    // the null.
    std::vector<Component*> some{moverB, nullptr, go->transform()};
    ext::DestroyComponents(*go, some);
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"Transform", "Mover", "Spinner"}));
    ext::DestroyAllComponents(*go);
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"Transform"}));
    EXPECT_TRUE(go->IsAlive());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << log.Text();
}

TEST_F(ComponentRemovalTest, EnableBehavioursSetsOnlyThoseGiven) {
    std::vector<engine::Behaviour*> list{moverA, nullptr, spinner};
    ext::EnableBehaviours(*go, false, list);
    EXPECT_FALSE(moverA->Enabled());
    EXPECT_FALSE(spinner->Enabled());
    // moverB has the same class as moverA but is not in the list, so it must stay enabled.
    EXPECT_TRUE(moverB->Enabled());
    ext::EnableBehaviours(*go, true, list);
    EXPECT_TRUE(moverA->Enabled());
    EXPECT_TRUE(spinner->Enabled());
}

} // namespace
