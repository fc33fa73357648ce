// Prefab and scene files. A node is either an object ({"name", "tag", "layer", "active",
// "transform", "components", "children"}) or a nested prefab instance ({"prefab", "name", "tag",
// "layer", "active", "transform", "overrides"}). Reading runs in three passes over one file:
//  1. structure: objects, components (empty), nested instances copied from their templates;
//  2. structural overrides of nested instances (name, tag, layer, active), so that paths in the
//     file see the final names;
//  3. fields: components, instance transforms and field overrides, in file order, with object
//     references resolved by path against the finished tree.

#include "engine/assets/prefab_io.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_error.h"
#include "engine/assets/detail/json_fields.h"
#include "engine/core/layers.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {

using detail::Json;
using detail::ParsedJson;

namespace {

// Deeper object nesting in one file is refused (bad input must not exhaust the stack).
constexpr int kMaxDepth = 200;

// Returns null for an absent key, so callers can test and use the value in one `if`. The pointer
// refers into the parsed document and is good only while that document lives and stays unmodified.
const ParsedJson* Find(const ParsedJson& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Turns parsed nodes into objects of one scene. Building only creates objects and queues work in
// `structural_` and `fields_`; ReadRoot drains both queues once the tree is complete. One reader
// can serve several roots in turn, as ReadSceneAsset does. The source and the scene are held by
// reference and must outlive the reader.
class TreeReader {
public:
    TreeReader(const AssetSource& source, Scene& scene) : source_(source), scene_(scene) { ctx_.source = &source; }

    // Builds one root (a prefab's root or one root of a scene) and fills it.
    GameObject* ReadRoot(const ParsedJson& node, std::string path) {
        // Entries left from an earlier root point at that root's objects and would be applied a
        // second time.
        fields_.clear();
        structural_.clear();
        GameObject* root = BuildNode(node, nullptr, path, 0);
        root_ = root;
        // References resolve from this root only, so in a scene file a field under one root cannot
        // name an object under another. The path is relative to the root: "." is the root itself
        // and "Arm/Hand" a grandchild.
        ctx_.findNode = [root](std::string_view p) { return FindNodeByPath(*root, p); };
        // Renames must be finished before the first field is read, because a reference in any
        // field may go through a renamed object.
        for (const Structural& s : structural_) {
            ApplyStructural(s);
        }
        for (const PendingFields& f : fields_) {
            // A working copy: the queued entry is const here, while the field readers take a path
            // they can extend for their error messages.
            std::string p = f.path;
            if (f.comp) {
                detail::ReadFields(*f.comp, *f.object, ctx_, p, f.comp->TypeName());
            } else {
                ApplyOverride(*f.node, *f.object, p);
            }
        }
        return root;
    }

    // Public so that ReadPrefab and ReadSceneAsset report errors in the file's outer structure the
    // same way as errors inside the tree. It does not return, so code after a failed check can
    // rely on the check.
    [[noreturn]] void Fail(const std::string& path, std::string cause) const { ctx_.Fail(path, std::move(cause)); }

private:
    // Exactly one of `comp` and `node` is set, and ReadRoot picks the reader by testing `comp`.
    // `object` points into the parsed document, which therefore has to stay alive until ReadRoot
    // returns.
    struct PendingFields {
        Component* comp = nullptr;  // fields of this component ...
        GameObject* node = nullptr; // ... or the field overrides of one override entry
        const ParsedJson* object = nullptr;
        std::string path;
    };
    // `object` is either a whole nested-instance node or one entry of its "overrides"; both use
    // the same keys for name, tag, layer and active, so one routine serves them.
    struct Structural {
        GameObject* node;
        const ParsedJson* object;
        std::string path;
    };

    // Creates the object, then its components, then its children by recursion, and queues their
    // fields instead of reading them. `path` is one buffer shared by the recursion: each child
    // appends its part and the caller cuts it off again, so queued entries must keep copies.
    GameObject* BuildNode(const ParsedJson& node, Transform* parent, std::string& path, int depth) {
        if (!node.is_object()) {
            Fail(path, "expected an object, got " + detail::KindOf(node));
        }
        // The root has depth 0, so a chain of 201 objects is accepted and the 202nd is refused.
        // The check comes before anything is created for this node.
        if (depth > kMaxDepth) {
            Fail(path, "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        // The "prefab" key alone decides the kind of node. An instance has its own key list, so
        // "components" or "children" beside "prefab" is refused as an unknown key.
        if (Find(node, "prefab")) {
            return BuildInstance(node, parent, path);
        }
        static const char* const kKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children"};
        CheckKeys(node, path, kKeys);

        std::string name = "GameObject";
        if (const ParsedJson* n = Find(node, "name")) {
            name = String(*n, path + ".name");
        }
        GameObject* go = nullptr;
        const ParsedJson* transform = Find(node, "transform");
        if (transform) {
            if (!transform->is_object()) {
                Fail(path + ".transform", "expected an object, got " + detail::KindOf(*transform));
            }
            // The transform's class is settled when the object is created, so "$type" is looked up
            // now, while the other transform fields wait for the third pass.
            if (const ParsedJson* type = Find(*transform, "$type")) {
                const ComponentType& tt = TransformType(*type, path + ".transform.$type");
                go = scene_.CreateGameObjectWithTransform(std::move(name), tt, parent);
            }
        }
        if (!go) {
            go = scene_.CreateGameObject(std::move(name), parent);
        }
        // "active" is left for the end of this method, when the children exist.
        ApplyTagLayerActive(*go, node, path, /*activeNow=*/false);
        if (transform) {
            // Queued ahead of the object's components and children, so the third pass fills the
            // transform first.
            fields_.push_back({go->transform(), nullptr, transform, path + ".transform"});
        }
        if (const ParsedJson* comps = Find(node, "components")) {
            if (!comps->is_array()) {
                Fail(path + ".components", "expected an array, got " + detail::KindOf(*comps));
            }
            for (size_t i = 0; i < comps->size(); ++i) {
                std::string cp = path + ".components[" + std::to_string(i) + "]";
                const ParsedJson& c = (*comps)[i];
                if (!c.is_object()) {
                    Fail(cp, "expected an object, got " + detail::KindOf(c));
                }
                const ParsedJson* type = Find(c, "$type");
                if (!type || !type->is_string()) {
                    Fail(cp, "a component needs \"$type\": the name of its class");
                }
                const std::string& typeName = type->get_ref<const std::string&>();
                const ComponentType* ct = TypeRegistry::Find(typeName);
                if (!ct) {
                    Fail(cp + ".$type", TypeRegistry::UnknownTypeMessage(typeName));
                }
                // An object gets its transform at creation, so one listed among the components is
                // refused rather than added as a second.
                if (IsTransformType(*ct)) {
                    Fail(cp + ".$type", "\"" + typeName + "\" is a transform: it goes in \"transform\"");
                }
                Component* comp = go->AddComponent(typeName);
                // Only the empty component exists so far. Its fields may refer to objects or
                // components that appear later in the file, so they are read when the whole tree
                // stands.
                fields_.push_back({comp, nullptr, &c, cp});
            }
        }
        if (const ParsedJson* children = Find(node, "children")) {
            if (!children->is_array()) {
                Fail(path + ".children", "expected an array, got " + detail::KindOf(*children));
            }
            for (size_t i = 0; i < children->size(); ++i) {
                size_t mark = path.size();
                path += ".children[" + std::to_string(i) + "]";
                BuildNode((*children)[i], go->transform(), path, depth + 1);
                // Cuts the path back for the next sibling: "$.root.children[0]" becomes "$.root"
                // again before ".children[1]" is added.
                path.resize(mark);
            }
        }
        // Inactive last, so the children's active-in-hierarchy flags follow.
        if (const ParsedJson* active = Find(node, "active")) {
            go->SetActive(Bool(*active, path + ".active"));
        }
        return go;
    }

    // Copies the referenced prefab's tree under `parent` and queues the node's changes to it. The
    // template is only read; overrides are applied to the copy, so other instances of the same
    // prefab do not see them.
    GameObject* BuildInstance(const ParsedJson& node, Transform* parent, const std::string& path) {
        static const char* const kKeys[] = {"prefab", "name", "tag", "layer", "active", "transform", "overrides"};
        CheckKeys(node, path, kKeys);
        const ParsedJson& loc = *Find(node, "prefab");
        if (!loc.is_string() || loc.get_ref<const std::string&>().empty()) {
            Fail(path + ".prefab", "expected the location of a prefab (a string), got " + detail::KindOf(loc));
        }
        const std::string& location = loc.get_ref<const std::string&>();
        // Without a resolver there is no way to load the other prefab, so the reference is an
        // error here instead of a missing branch in the tree.
        if (!source_.resolver) {
            Fail(path + ".prefab", "nested prefabs cannot be followed here (\"" + location + "\")");
        }
        std::shared_ptr<Prefab> prefab;
        try {
            // The cast gives null when the location holds another kind of asset; the check below
            // turns that into an error, as it does for a prefab without a root.
            prefab = std::dynamic_pointer_cast<Prefab>(source_.resolver->Resolve(location, typeid(Prefab)));
        } catch (const AssetReferenceError& e) {
            // The reference itself is bad, so the error is reported at this node's "prefab" key.
            Fail(path + ".prefab", e.what());
        } catch (AssetLoadError& e) {
            // Here the nested file failed to load. The same exception goes on with this file and
            // path added, so the message keeps the original cause and also tells which file led to
            // it. Catching by non-const reference and using a bare `throw` is what preserves the
            // addition.
            e.AddReferrer(source_.file, path + ".prefab");
            throw;
        }
        if (!prefab || !prefab->Root()) {
            Fail(path + ".prefab", "\"" + location + "\" is not a prefab with a root object");
        }
        GameObject* go = CopyTemplateTree(*prefab->Root(), scene_, parent);
        // The instance's own entry is queued before its overrides, and later entries win: with
        // "name" on the instance and another "name" in an override whose path is ".", the
        // override's name stays.
        structural_.push_back({go, &node, path});
        if (const ParsedJson* transform = Find(node, "transform")) {
            fields_.push_back({go->transform(), nullptr, transform, path + ".transform"});
        }
        if (const ParsedJson* overrides = Find(node, "overrides")) {
            if (!overrides->is_array()) {
                Fail(path + ".overrides", "expected an array, got " + detail::KindOf(*overrides));
            }
            for (size_t i = 0; i < overrides->size(); ++i) {
                std::string op = path + ".overrides[" + std::to_string(i) + "]";
                const ParsedJson& o = (*overrides)[i];
                if (!o.is_object()) {
                    Fail(op, "expected an object, got " + detail::KindOf(o));
                }
                static const char* const kOverrideKeys[] = {"path",      "name",      "tag",   "layer", "active",
                                                            "transform", "component", "index", "fields"};
                CheckKeys(o, op, kOverrideKeys);
                // An entry without "path" changes the instance's root object.
                GameObject* target = go;
                if (const ParsedJson* p = Find(o, "path")) {
                    std::string rel = String(*p, op + ".path");
                    // Looked up during the first pass, before any override of this instance is
                    // applied, so paths use the names from the prefab. If one entry renames "Arm"
                    // to "Claw", the next still reaches the hand with "Arm/Hand", whereas
                    // references in fields must say "Claw/Hand".
                    target = FindNodeByPath(*go, rel);
                    if (!target) {
                        Fail(op + ".path", "no object at path \"" + rel + "\" in the instance of \"" + location + "\"");
                    }
                }
                structural_.push_back({target, &o, op});
                if (Find(o, "transform") || Find(o, "component") || Find(o, "fields")) {
                    // The null `comp` is what sends this entry to ApplyOverride in the third pass.
                    fields_.push_back({nullptr, target, &o, op});
                }
            }
        }
        return go;
    }

    // Keys that are absent leave the value copied from the template. "active" can be applied at
    // once, because the copied tree already has its children.
    void ApplyStructural(const Structural& s) {
        if (const ParsedJson* n = Find(*s.object, "name")) {
            s.node->SetName(String(*n, s.path + ".name"));
        }
        ApplyTagLayerActive(*s.node, *s.object, s.path, /*activeNow=*/true);
    }

    // An override entry's transform and component fields.
    void ApplyOverride(GameObject& node, const ParsedJson& o, std::string& path) {
        if (const ParsedJson* t = Find(o, "transform")) {
            std::string tp = path + ".transform";
            detail::ReadFields(*node.transform(), *t, ctx_, tp, node.transform()->TypeName());
        }
        const ParsedJson* comp = Find(o, "component");
        const ParsedJson* fields = Find(o, "fields");
        // An entry may change just the transform and then ends here; one of the two keys without
        // the other is an error.
        if (!comp && !fields) {
            return;
        }
        if (!comp || !fields) {
            Fail(path, "a field override needs both \"component\" and \"fields\"");
        }
        std::string typeName = String(*comp, path + ".component");
        int index = 0;
        if (const ParsedJson* i = Find(o, "index")) {
            // The integer test comes first because reading a string or other kind as a number
            // would throw a different exception, without the file path. The bounds also make the
            // later narrowing to int lossless.
            if (!i->is_number_integer() || i->get<long long>() < 0 || i->get<long long>() > 1000) {
                Fail(path + ".index", "expected a component index (0 or more)");
            }
            index = static_cast<int>(i->get<long long>());
        }
        Component* target = nullptr;
        int seen = 0;
        for (auto& c : node.Components()) {
            // The index counts only components of the named type, since `seen` advances only when
            // the name matches. For components Transform, Light, Audio, Light and index 1, the
            // first Light compares 0 with 1 and raises `seen` to 1; the second Light then matches.
            if (typeName == c->TypeName() && seen++ == index) {
                target = c.get();
                break;
            }
        }
        if (!target) {
            Fail(path + ".component", "the object \"" + node.Name() + "\" has no " +
                                          (index > 0 ? "component #" + std::to_string(index) + " of type " : "") +
                                          typeName + " component");
        }
        std::string fp = path + ".fields";
        detail::ReadFields(*target, *fields, ctx_, fp, typeName);
    }

    // Applies just the keys that are present. `activeNow` is false for an object whose children
    // are still to be built, and true for copied instances, which are complete.
    void ApplyTagLayerActive(GameObject& go, const ParsedJson& node, const std::string& path, bool activeNow) {
        if (const ParsedJson* t = Find(node, "tag")) {
            go.SetTag(String(*t, path + ".tag"));
        }
        if (const ParsedJson* l = Find(node, "layer")) {
            go.SetLayer(Layer(*l, path + ".layer"));
        }
        if (activeNow) {
            if (const ParsedJson* a = Find(node, "active")) {
                go.SetActive(Bool(*a, path + ".active"));
            }
        }
    }

    const ComponentType& TransformType(const ParsedJson& type, const std::string& path) {
        if (!type.is_string()) {
            Fail(path, "expected a transform class name, got " + detail::KindOf(type));
        }
        const std::string& name = type.get_ref<const std::string&>();
        const ComponentType* ct = TypeRegistry::Find(name);
        if (!ct) {
            Fail(path, TypeRegistry::UnknownTypeMessage(name));
        }
        if (!IsTransformType(*ct)) {
            Fail(path, "\"" + name + "\" is not a transform class");
        }
        return *ct;
    }

    // Decides whether a class belongs under "transform" or "components"; TransformType and
    // BuildNode use it for opposite checks.
    static bool IsTransformType(const ComponentType& ct) {
        if (ct.type == std::type_index(typeid(Transform))) {
            return true;
        }
        // Other transform classes (the UI's RectTransform) are told by making one; rare in files.
        std::unique_ptr<Component> probe = ct.create();
        return dynamic_cast<Transform*>(probe.get()) != nullptr;
    }

    // Refuses keys outside the list, so a misspelled key is an error instead of being silently
    // ignored. The comparison is exact: "Layer" on the root fails at "$.root.Layer". The list's
    // length is deduced from the array.
    template <size_t N>
    void CheckKeys(const ParsedJson& object, const std::string& path, const char* const (&keys)[N]) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (const char* k : keys) {
                known = known || it.key() == k;
            }
            if (!known) {
                Fail(path + "." + it.key(), "unknown key \"" + it.key() + "\"");
            }
        }
    }

    std::string String(const ParsedJson& j, const std::string& path) {
        if (!j.is_string()) {
            Fail(path, "expected a string, got " + detail::KindOf(j));
        }
        return j.get<std::string>();
    }
    // Accepts only the JSON literals true and false; 0, 1 and "true" are refused.
    bool Bool(const ParsedJson& j, const std::string& path) {
        if (!j.is_boolean()) {
            Fail(path, "expected true or false, got " + detail::KindOf(j));
        }
        return j.get<bool>();
    }
    // Takes a layer's name or its number, the two forms that WriteNode produces. A number with a
    // fraction part, even 3.0, is not an integer in JSON terms here and falls through to the last
    // error.
    int Layer(const ParsedJson& j, const std::string& path) {
        if (j.is_string()) {
            int layer = Layers::NameToLayer(j.get_ref<const std::string&>());
            if (layer < 0) {
                Fail(path, "unknown layer \"" + j.get<std::string>() + "\"");
            }
            return layer;
        }
        if (j.is_number_integer()) {
            long long v = j.get<long long>();
            // Checked as long long before narrowing, so a huge number cannot wrap round into a
            // valid layer.
            if (v < 0 || v >= Layers::kCount) {
                Fail(path, "layer " + std::to_string(v) + " is out of range (0 to 31)");
            }
            return static_cast<int>(v);
        }
        Fail(path, "expected a layer name or number, got " + detail::KindOf(j));
    }

    const AssetSource& source_;
    Scene& scene_;
    detail::JsonReadContext ctx_;
    GameObject* root_ = nullptr;
    // Kept in file order, which is the order in which the third pass fills them.
    std::vector<PendingFields> fields_;
    std::vector<Structural> structural_;
};

// Writes an object and its living descendants in the form BuildNode reads. Tag, layer and active
// are left out at their usual values to keep files short. No "prefab" key is ever written, so a
// nested instance comes out as plain objects with its overrides merged in.
Json WriteNode(const GameObject& go, const detail::JsonWriteContext& ctx) {
    Json node = Json::object();
    node["name"] = go.Name();
    if (go.Tag() != "Untagged") {
        node["tag"] = go.Tag();
    }
    if (go.Layer() != 0) {
        std::string layerName = Layers::LayerToName(go.Layer());
        // A layer without a name is written as its number, since an empty name could not be looked
        // up on reading.
        node["layer"] = layerName.empty() ? Json(go.Layer()) : Json(layerName);
    }
    if (!go.ActiveSelf()) {
        node["active"] = false;
    }
    Json transform = Json::object();
    Transform* t = go.transform();
    // Compares the text, not the pointers. "$type" is written only for another transform class;
    // without it the reader creates the object with the default transform.
    if (std::string_view(t->TypeName()) != Transform::kTypeName) {
        transform["$type"] = t->TypeName();
    }
    detail::WriteFields(*t, transform, ctx);
    node["transform"] = std::move(transform);
    Json comps = Json::array();
    // Starts at 1 because component 0 is the transform, already written under its own key;
    // BuildNode would refuse it among the components.
    for (size_t i = 1; i < go.Components().size(); ++i) {
        Component* c = go.Components()[i].get();
        if (!c->IsAlive()) {
            continue;
        }
        Json cj = Json::object();
        cj["$type"] = c->TypeName();
        detail::WriteFields(*c, cj, ctx);
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) {
        node["components"] = std::move(comps);
    }
    Json children = Json::array();
    for (Transform* child : go.transform()->Children()) {
        if (child->gameObject()->IsAlive()) {
            children.push_back(WriteNode(*child->gameObject(), ctx));
        }
    }
    if (!children.empty()) {
        node["children"] = std::move(children);
    }
    return node;
}

} // namespace

// The reader builds straight into the new prefab's template scene. When anything fails, the
// exception releases the prefab together with its half-built tree, so no partial prefab is
// returned.
std::shared_ptr<Prefab> ReadPrefab(const AssetSource& source) {
    ParsedJson j = detail::ParseJson(source);
    auto prefab = std::make_shared<Prefab>();
    TreeReader reader(source, prefab->Templates());
    if (!j.is_object()) {
        reader.Fail("$", "expected an object, got " + detail::KindOf(j));
    }
    // Unknown keys are looked for before "root", so a misspelled "Root" is reported by name rather
    // than as a missing root.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "root") {
            reader.Fail("$." + it.key(), "unknown key \"" + it.key() + "\"");
        }
    }
    auto root = j.find("root");
    if (root == j.end()) {
        reader.Fail("$", "a prefab needs \"root\": its root object");
    }
    prefab->SetRoot(reader.ReadRoot(*root, "$.root"));
    return prefab;
}

// Same steps as ReadPrefab, but for an array of roots, each read through all three passes before
// the next begins. An empty array is valid and gives a scene without roots.
std::shared_ptr<SceneAsset> ReadSceneAsset(const AssetSource& source) {
    ParsedJson j = detail::ParseJson(source);
    auto scene = std::make_shared<SceneAsset>();
    TreeReader reader(source, scene->Templates());
    if (!j.is_object()) {
        reader.Fail("$", "expected an object, got " + detail::KindOf(j));
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "roots") {
            reader.Fail("$." + it.key(), "unknown key \"" + it.key() + "\"");
        }
    }
    auto roots = j.find("roots");
    if (roots == j.end() || !roots->is_array()) {
        reader.Fail("$", "a scene needs \"roots\": an array of root objects");
    }
    for (size_t i = 0; i < roots->size(); ++i) {
        scene->AddRoot(reader.ReadRoot((*roots)[i], "$.roots[" + std::to_string(i) + "]"));
    }
    return scene;
}

std::string WritePrefabJson(const GameObject& root) {
    detail::JsonWriteContext ctx;
    // References are written as paths relative to the exported root, the same base that ReadRoot
    // resolves them from. An object outside this tree has no such path.
    ctx.pathOf = [&root](const Object* o) { return NodePathOf(root, *o); };
    Json file = Json::object();
    file["root"] = WriteNode(root, ctx);
    return file.dump(2);
}

// Walks down one segment at a time, by child name or by "#" and a zero-based child index: "Arm/#1"
// is the second child of the child "Arm". Returns null for an empty path, an empty segment or a
// step that finds nothing. The root's own name is not part of the path.
GameObject* FindNodeByPath(const GameObject& root, std::string_view path) {
    if (path == ".") {
        return const_cast<GameObject*>(&root);
    }
    if (path.empty()) {
        return nullptr;
    }
    Transform* t = root.transform();
    size_t start = 0;
    // The bound includes path.size() so that a trailing slash is noticed: for "Arm/" the next
    // start is 4, the segment there is empty and the result is null.
    while (t && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty()) {
            return nullptr;
        }
        Transform* next = nullptr;
        if (seg[0] == '#') {
            int index = 0;
            // At most 8 digits, which keeps `index` within an int. A lone "#" or a non-digit such
            // as "#1a" gives null. For "#12" the index goes 1, then 12.
            bool digits = seg.size() > 1 && seg.size() < 10;
            for (size_t i = 1; i < seg.size() && digits; ++i) {
                digits = seg[i] >= '0' && seg[i] <= '9';
                index = index * 10 + (seg[i] - '0');
            }
            next = digits ? t->GetChild(index) : nullptr;
        } else {
            for (Transform* c : t->Children()) {
                // The first match in sibling order wins, so a later child of the same name is
                // reachable only by index; NodePathOf writes an index in that case.
                if (c->gameObject()->Name() == seg) {
                    next = c;
                    break;
                }
            }
        }
        t = next;
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return t ? t->gameObject() : nullptr;
}

// The inverse of FindNodeByPath. A component gives the path of the object that holds it. The
// result is empty for other kinds of object and for a target that is not under `root`.
std::optional<std::string> NodePathOf(const GameObject& root, const Object& target) {
    const GameObject* node = dynamic_cast<const GameObject*>(&target);
    if (!node) {
        if (auto* c = dynamic_cast<const Component*>(&target)) {
            node = c->gameObject();
        }
    }
    if (!node) {
        return std::nullopt;
    }
    std::vector<std::string> segments;
    for (const GameObject* n = node; n != &root; n = n->transform()->Parent()->gameObject()) {
        Transform* parent = n->transform()->Parent();
        // The top was reached without meeting `root`. This test also protects the loop's step,
        // which follows Parent() without checking it.
        if (!parent) {
            return std::nullopt;
        }
        const std::string& name = n->Name();
        // Names that FindNodeByPath would read differently cannot stand in a path: "." alone means
        // the root, a leading "#" means an index and "/" splits segments.
        bool usable = !name.empty() && name != "." && name[0] != '#' && name.find('/') == std::string::npos;
        int sameName = 0;
        for (Transform* c : parent->Children()) {
            sameName += c->gameObject()->Name() == name ? 1 : 0;
        }
        // Two children both named "Arm" are written as "#0" and "#1" when they come first, while a
        // uniquely named sibling keeps its name. Names are preferred because they survive
        // reordering.
        if (usable && sameName == 1) {
            segments.push_back(name);
        } else {
            segments.push_back("#" + std::to_string(n->transform()->GetSiblingIndex()));
        }
    }
    // No step was taken, so the target is the root itself or one of its components.
    if (segments.empty()) {
        return std::string(".");
    }
    std::string out;
    // The walk went from the target upwards, so the segments are joined in reverse: "#1", "Body"
    // becomes "Body/#1".
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        out += out.empty() ? "" : "/";
        out += *it;
    }
    return out;
}

GameObject* CopyTemplateTree(const GameObject& original, Scene& scene, Transform* parent) {
    return CopyTree(original, scene, parent);
}

} // namespace engine
