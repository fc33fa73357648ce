/*
 * Draws points from a moved box collider and merges its bounds with a sphere's, comparing both
 * with world-space extents worked out by hand or read back from the sphere.
 */
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "framework/utils/collider_extensions.h"
#include "tests/support/world_fixture.h"

using namespace engine;
namespace ext = TorvaneFramework::Runtime::Extensions;

namespace {

class ColliderExtensionsTest : public testing_support::WorldFixture {};

TEST_F(ColliderExtensionsTest, RandomPointsStayInTheWorldBoxAndCombiningEnclosesAll) {
    GameObject* a = Create("a");
    a->transform()->SetPosition({10, 0, 0});
    auto* box = a->AddComponent<BoxCollider>();
    // Centred at x = 10, the box spans 9 to 11 in x, -2 to 2 in y and -3 to 3 in z.
    box->SetSize({2, 4, 6});
    GameObject* b = Create("b");
    b->transform()->SetPosition({-5, 1, 0});
    auto* sphere = b->AddComponent<SphereCollider>();
    Random::InitState(3);
    Vec3 mn(1e9f), mx(-1e9f);
    for (int i = 0; i < 500; ++i) {
        Vec3 p = ext::RandomPointInsideBounds(*box);
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    EXPECT_GE(mn.x, 9.0f);
    EXPECT_LE(mx.x, 11.0f);
    EXPECT_GE(mn.z, -3.0f);
    EXPECT_LE(mx.z, 3.0f);
    EXPECT_LT(mn.y, -1.5f); // the draws cover the box, not a corner of it
    EXPECT_GT(mx.y, 1.5f);
    // The null entry must be skipped; the smallest x then comes from the sphere, the largest from
    // the box.
    Collider* list[] = {box, nullptr, sphere};
    Bounds all = ext::CombineColliderBounds(list);
    Bounds sb = sphere->GetBounds();
    EXPECT_FLOAT_EQ(all.Min().x, sb.Min().x);
    EXPECT_FLOAT_EQ(all.Max().x, 11.0f);
    EXPECT_FLOAT_EQ(all.Max().z, 3.0f);
}

} // namespace
