// Field copying and Instantiate. The copy runs the source's field declarations twice: once to
// record every value onto a tape, once on the copy to play the tape back. Because both objects
// have the same class the two walks meet the same fields in the same order.

#include <variant>

#include "engine/core/log.h"
#include "engine/core/object_remap.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// A type of its own, so a list length on the tape cannot be taken for an int or long long field
// when it is played back.
struct ListSize {
    size_t n;
};
struct RefValue {
    Object* target;
};
using TapeValue = std::variant<bool, int, long long, float, double, std::string, Vec2, Vec3, Vec4, Quat, Color, Rect,
                               RefValue, std::shared_ptr<Asset>, ListSize>;

// Flattens one object's fields onto the tape in visiting order. A list of the ints 7 and 9 becomes
// three entries: ListSize{2}, 7, 9. Structs add no entry of their own, only those of their fields.
class Recorder final : public FieldVisitor {
public:
    explicit Recorder(std::vector<TapeValue>& tape) : tape_(tape) {}
    void Visit(const char*, bool& v) override { tape_.emplace_back(v); }
    void Visit(const char*, int& v) override { tape_.emplace_back(v); }
    void Visit(const char*, long long& v) override { tape_.emplace_back(v); }
    void Visit(const char*, float& v) override { tape_.emplace_back(v); }
    void Visit(const char*, double& v) override { tape_.emplace_back(v); }
    void Visit(const char*, std::string& v) override { tape_.emplace_back(v); }
    void Visit(const char*, Vec2& v) override { tape_.emplace_back(v); }
    void Visit(const char*, Vec3& v) override { tape_.emplace_back(v); }
    void Visit(const char*, Vec4& v) override { tape_.emplace_back(v); }
    void Visit(const char*, Quat& v) override { tape_.emplace_back(v); }
    void Visit(const char*, Color& v) override { tape_.emplace_back(v); }
    void Visit(const char*, Rect& v) override { tape_.emplace_back(v); }
    // Goes on the tape as a plain int, the type Player::VisitEnum asks for.
    void VisitEnum(const char*, EnumAccess& e) override { tape_.emplace_back(e.Get()); }
    void VisitRef(const char*, RefBase& ref, const RefTypeInfo&) override {
        // GetObject gives null for a destroyed target, so a stale reference is recorded as null
        // and the copy starts with an empty one.
        tape_.emplace_back(RefValue{ref.GetObject()});
    }
    void VisitAsset(const char*, AssetAccess& a) override { tape_.emplace_back(a.Get()); }
    void VisitList(const char*, ListAccess& list) override {
        size_t n = list.Size();
        // The length goes before the elements because Player must size its list before it can
        // visit them.
        tape_.emplace_back(ListSize{n});
        for (size_t i = 0; i < n; ++i) {
            list.VisitElement(i, *this);
        }
    }
    void VisitStruct(const char*, StructAccess& s) override { s.VisitFields(*this); }

private:
    std::vector<TapeValue>& tape_;
};

// Reads the tape front to back and writes each entry into the field being visited. It must meet
// the fields in the order Recorder did, since entries carry no names, only their type.
class Player final : public FieldVisitor {
public:
    Player(const std::vector<TapeValue>& tape, const ObjectRemap* remap) : tape_(tape), remap_(remap) {}
    void Visit(const char*, bool& v) override { Take(v); }
    void Visit(const char*, int& v) override { Take(v); }
    void Visit(const char*, long long& v) override { Take(v); }
    void Visit(const char*, float& v) override { Take(v); }
    void Visit(const char*, double& v) override { Take(v); }
    void Visit(const char*, std::string& v) override { Take(v); }
    void Visit(const char*, Vec2& v) override { Take(v); }
    void Visit(const char*, Vec3& v) override { Take(v); }
    void Visit(const char*, Vec4& v) override { Take(v); }
    void Visit(const char*, Quat& v) override { Take(v); }
    void Visit(const char*, Color& v) override { Take(v); }
    void Visit(const char*, Rect& v) override { Take(v); }
    void VisitEnum(const char*, EnumAccess& e) override {
        // Take leaves its argument alone on a mismatch, so the starting value is what gets stored
        // then: 0 here, null for references and assets, length 0 for lists. Plain fields keep what
        // they had.
        int v = 0;
        Take(v);
        e.Set(v);
    }
    void VisitRef(const char*, RefBase& ref, const RefTypeInfo&) override {
        RefValue r{};
        Take(r);
        // A target inside the copied tree is swapped for its copy. One outside it comes back from
        // Map unchanged, and without a remap every reference keeps the original target.
        ref.Reset(remap_ && r.target ? remap_->Map(r.target) : r.target);
    }
    void VisitAsset(const char*, AssetAccess& a) override {
        std::shared_ptr<Asset> p;
        Take(p);
        // Only the shared pointer is handed over, so source and copy refer to the same asset.
        a.Set(std::move(p));
    }
    void VisitList(const char*, ListAccess& list) override {
        ListSize n{0};
        Take(n);
        list.Resize(n.n);
        for (size_t i = 0; i < n.n; ++i) {
            list.VisitElement(i, *this);
        }
    }
    void VisitStruct(const char*, StructAccess& s) override { s.VisitFields(*this); }

private:
    // Moves the position on only after the entry's type has matched T exactly.
    template <class T> void Take(T& out) {
        // The walks cannot diverge for one class; a mismatch means a VisitFields that depends on
        // its own state, which we report instead of reading garbage.
        if (pos_ >= tape_.size() || !std::holds_alternative<T>(tape_[pos_])) {
            // A Player lives for one CopyFields call, so a mismatch is logged once per copied
            // object rather than once per remaining field.
            if (!reported_) {
                Log::Error("CopyFields: field declarations of a class differ between two objects");
                reported_ = true;
            }
            return;
        }
        out = std::get<T>(tape_[pos_++]);
    }
    const std::vector<TapeValue>& tape_;
    const ObjectRemap* remap_;
    size_t pos_ = 0;
    bool reported_ = false;
};

struct ClonePair {
    const GameObject* from;
    GameObject* to;
};

} // namespace

void CopyFields(Serializable& from, Serializable& to, const ObjectRemap* remap) {
    // One tape reused for every copy (main thread only): a fresh vector per component was a
    // large share of the allocations of instantiating a level. A copy started from inside a
    // VisitFields (none does so today) gets a tape of its own.
    static std::vector<TapeValue> shared;
    static bool inUse = false;
    std::vector<TapeValue> own;
    std::vector<TapeValue>& tape = inUse ? own : shared;
    bool owner = !inUse;
    inUse = true;
    // Clearing keeps the vector's capacity, which is what makes reusing the shared tape
    // worthwhile.
    tape.clear();
    Recorder rec(tape);
    from.VisitFields(rec);
    Player play(tape, remap);
    to.VisitFields(play);
    // Drops the recorded strings and asset pointers at once; otherwise the static tape would keep
    // assets alive until the next copy.
    tape.clear();
    // Only the call that took the shared tape gives it back. A nested call leaves the flag set
    // because the outer one is still using that tape.
    if (owner) {
        inUse = false;
    }
}

namespace detail {
// Compares addresses, not types, so two components of the same class are told apart. Returns -1
// when the component is not on this object.
int IndexOfComponent(const GameObject& go, const Component& c) {
    auto& comps = go.Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        if (comps[i].get() == &c) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace detail

// Creates the object tree (names, tags, layers, active flags, empty components) and fills `remap`.
GameObject* CloneForInstantiate(const GameObject& src, Scene& scene, Transform* parent, ObjectRemap& remap) {
    const Transform& srcTransform = *src.transform();
    // typeid on a reference yields the dynamic class, so a class derived from Transform is
    // recreated as itself. If it is not registered, the object gets a plain Transform.
    const ComponentType* tt = TypeRegistry::Find(std::type_index(typeid(srcTransform)));
    GameObject* go =
        tt ? scene.CreateGameObjectWithTransform(src.Name(), *tt, parent) : scene.CreateGameObject(src.Name(), parent);
    go->tag_ = src.tag_;
    go->layer_ = src.layer_;
    go->activeSelf_ = src.activeSelf_;
    // The parent's state is already final here because the tree is built from the top down. With
    // an inactive parent the copy is inactive in the hierarchy even when its own flag is true.
    go->activeInHierarchy_ = src.activeSelf_ && (!parent || parent->gameObject()->ActiveInHierarchy());
    remap.Add(&src, go);
    // The object and its transform are separate entries, since a reference may point at either.
    remap.Add(src.transform(), go->transform());
    // Slot 0 is the transform, which Scene::Create has already attached to the copy.
    for (size_t i = 1; i < src.components_.size(); ++i) {
        Component* c = src.components_[i].get();
        // Dead components are left out here and skipped again in CopyTreeFields, so the two lists
        // can still be paired up.
        if (!c->IsAlive()) {
            continue;
        }
        const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(*c)));
        if (!type) {
            Log::Error("Instantiate: component class {0} on {1} is not registered", c->TypeName(), src.Name());
            continue;
        }
        auto copy = type->create();
        // Taken before the move, which leaves `copy` empty; the remap needs the address
        // afterwards.
        Component* raw = copy.get();
        go->AttachComponent(std::move(copy), type->hooks);
        remap.Add(c, raw);
    }
    for (Transform* child : src.transform()->Children()) {
        if (child->gameObject()->IsAlive()) {
            CloneForInstantiate(*child->gameObject(), scene, go->transform(), remap);
        }
    }
    return go;
}

namespace {
// Second pass: pairs live source components with those of the copy and copies their fields. `j`
// advances only when the classes match, so a component that could not be created is passed over.
// With source Transform, A, B and copy Transform, B, the class A fails against B, `j` stays at 1,
// and B then finds its partner.
void CopyTreeFields(const GameObject& src, GameObject& dst, const ObjectRemap& remap) {
    size_t j = 0;
    auto& dcomps = dst.Components();
    for (size_t i = 0; i < src.Components().size(); ++i) {
        Component* c = src.Components()[i].get();
        if (!c->IsAlive()) {
            continue;
        }
        if (j >= dcomps.size()) {
            break;
        }
        Component* d = dcomps[j].get();
        if (typeid(*c) == typeid(*d)) {
            CopyFields(*c, *d, &remap);
            ++j;
        }
    }
    auto& sk = src.transform()->Children();
    auto& dk = dst.transform()->Children();
    size_t k = 0;
    for (Transform* child : sk) {
        // Dead children were never cloned, so they must not use up an index: the k-th live source
        // child belongs to the k-th child of the copy.
        if (!child->gameObject()->IsAlive()) {
            continue;
        }
        if (k < dk.size()) {
            CopyTreeFields(*child->gameObject(), *dk[k]->gameObject(), remap);
        }
        ++k;
    }
}
} // namespace

namespace {
// Objects and components of a tree: every one gets a remap entry.
size_t CountEntries(const GameObject& go) {
    // One for the object plus its components, the transform included: an object with a transform
    // and two others counts 4. Dead ones are counted too, so the result may be higher than the
    // entries really added.
    size_t n = 1 + go.Components().size();
    for (Transform* child : go.transform()->Children()) {
        n += CountEntries(*child->gameObject());
    }
    return n;
}
} // namespace

GameObject* CopyTree(const GameObject& original, Scene& scene, Transform* parent) {
    ObjectRemap remap;
    // Growing the map while copying a large tree rehashed it over and over (about a tenth of the
    // time of a 1000-object level); one count up front is much cheaper.
    remap.Reserve(CountEntries(original));
    // The whole tree has to exist before any field is copied, because a field may refer to an
    // object that comes later in the tree and its remap entry must be there by then.
    GameObject* root = CloneForInstantiate(original, scene, parent, remap);
    CopyTreeFields(original, *root, remap);
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    World* world = World::CurrentOrNull();
    if (!world || !original.IsAlive()) {
        return nullptr;
    }
    Scene& scene = world->GetScene();
    bool wasBuilding = scene.building_;
    // Scene::Create hands this flag on to every object it makes. The old value is put back
    // afterwards so that a call made during an outer build does not end that build.
    scene.building_ = true;
    GameObject* root = CopyTree(original, scene, parent);
    scene.building_ = wasBuilding;
    // During an outer build, activation is left to whoever started it.
    if (!wasBuilding) {
        world->ActivateTree(root);
    }
    return root;
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    World* world = World::CurrentOrNull();
    if (!world) {
        return nullptr;
    }
    Scene& scene = world->GetScene();
    bool wasBuilding = scene.building_;
    // Set before the inner call, which then finds a build in progress and does not activate the
    // tree. The position and rotation are thus in place before ActivateTree runs below.
    scene.building_ = true;
    GameObject* root = Instantiate(original, parent);
    // Null when the original is already destroyed.
    if (root) {
        root->transform()->SetPositionAndRotation(position, rotation);
    }
    scene.building_ = wasBuilding;
    if (root && !wasBuilding) {
        world->ActivateTree(root);
    }
    return root;
}

} // namespace engine
