/*
 * Checks that Instantiate copies a tree of game objects with the fields their components expose.
 * Holder and Row stand in for real components and data: what their VisitFields passes on is
 * copied, and the rest keeps its default. The first test builds a tree with references inside and
 * outside it, changes values away from their defaults and compares the copy. The others cover the
 * overload that takes a component and the creation of components by name.
 */
#include "engine/core/type_registry.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// The gap between the values shows whether the number itself is kept, as 3 is not Angry's position
// in the list.
enum class Mood { Calm = 0, Angry = 3 };

struct Row : Serializable {
    int id = 0;
    std::string path;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "id", id);
        Field(v, "path", path);
    }
};

// Has one field of each kind the copy must handle: number, enum, vectors of plain and nested
// values, and references to objects and components. A new field needs a line in VisitFields to be
// copied.
class Holder : public Behaviour {
    ENGINE_COMPONENT(Holder)
    float speed = 1.0f;
    Mood mood = Mood::Calm;
    std::vector<Vec3> points;
    std::vector<Row> rows;
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Holder> sibling;
    int runtimeOnly = 0; // not serialised: not copied
    int awakeCount = 0;
    // Records whether `sibling` was already set when Awake ran: 2 if it was, 1 if not.
    void Awake() override { awakeCount = sibling ? 2 : 1; }
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        Field(v, "speed", speed);
        Field(v, "mood", mood);
        Field(v, "points", points);
        Field(v, "rows", rows);
        Field(v, "inside", inside);
        Field(v, "outside", outside);
        Field(v, "sibling", sibling);
    }
};

class InstantiateTest : public testing_support::WorldFixture {
protected:
    // Registers Holder before each test body, so that the registry can create it by name.
    InstantiateTest() { TypeRegistry::Register<Holder>(); }
};

TEST_F(InstantiateTest, CopiesFieldsAndRemapsReferencesInsideTheTree) {
    GameObject* outsider = Create("outsider");
    GameObject* root = Create("root");
    root->SetTag("Player");
    root->SetLayer(9);
    GameObject* child = Create("child", root->transform());
    child->transform()->SetLocalPosition({0, 1, 0});
    child->SetActive(false);
    auto* h = root->AddComponent<Holder>();
    auto* h2 = child->AddComponent<Holder>();
    h->speed = 7;
    h->mood = Mood::Angry;
    h->points = {{1, 2, 3}, {4, 5, 6}};
    h->rows.resize(2);
    h->rows[1].id = 42;
    h->rows[1].path = "Levels/L2";
    h->inside = child;
    h->outside = outsider;
    h->sibling = h2;
    h->runtimeOnly = 99;
    // The child is both inactive and disabled; the copy has to carry over the two states
    // separately.
    h2->SetEnabled(false);

    Transform* parent = Create("parent")->transform();
    // Moves the parent off the origin. The child's local x is 0, so a world x of 10 on its copy
    // shows that the copied tree really hangs under this parent.
    parent->SetPosition({10, 0, 0});
    GameObject* copy = Instantiate(*root, parent);
    ASSERT_NE(copy, nullptr);
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(copy->Layer(), 9);
    EXPECT_EQ(hc->speed, 7);
    EXPECT_EQ(hc->mood, Mood::Angry);
    EXPECT_EQ(hc->points, h->points);
    ASSERT_EQ(hc->rows.size(), 2u);
    EXPECT_EQ(hc->rows[1].path, "Levels/L2");
    EXPECT_EQ(hc->runtimeOnly, 0);
    GameObject* childCopy = copy->transform()->GetChild(0)->gameObject();
    // `inside` pointed into the copied tree and must now name the copy's own child, while
    // `outside` pointed elsewhere and keeps its target.
    EXPECT_EQ(hc->inside.Get(), childCopy);
    EXPECT_EQ(hc->outside.Get(), outsider);
    EXPECT_EQ(hc->sibling.Get(), childCopy->GetComponent<Holder>());
    EXPECT_FALSE(childCopy->ActiveSelf());
    EXPECT_FALSE(childCopy->GetComponent<Holder>()->Enabled());
    EXPECT_FLOAT_EQ(childCopy->transform()->Position().x, 10.0f);
    // Awake ran once the whole tree existed, so the remapped reference was already there.
    EXPECT_EQ(hc->awakeCount, 2);
}

TEST_F(InstantiateTest, ComponentOverloadReturnsTheMatchingComponent) {
    GameObject* root = Create("root");
    root->AddComponent<Holder>()->speed = 3;
    // Passing a component copies its whole game object and returns the counterpart on the copy.
    Holder* copy = Instantiate(*root->GetComponent<Holder>());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->gameObject(), root);
    EXPECT_EQ(copy->speed, 3);
}

TEST_F(InstantiateTest, AddComponentByNameUsesTheRegistry) {
    GameObject* go = Create("g");
    EXPECT_NE(dynamic_cast<Holder*>(go->AddComponent("Holder")), nullptr);
    // An unknown name gives null and a log message, not an exception.
    EXPECT_EQ(go->AddComponent("NoSuchThing"), nullptr);
    EXPECT_TRUE(log.Contains("unknown component type \"NoSuchThing\""));
}

} // namespace
