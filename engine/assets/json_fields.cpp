// JSON reading and writing of serialised fields. The reader walks the target's field
// declarations and looks each name up in the JSON object (so the declaration order decides, not
// the file's); the writer walks the same declarations and appends keys in declaration order.

#include "engine/assets/json_fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_type.h"
#include "engine/assets/detail/json_fields.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"

namespace engine::detail {

namespace {

// Stands in for the file name when a context has no source. File() returns a reference, so this
// has to be an object with static lifetime, not a temporary.
const std::string kNoFile = "<memory>";

// Restores a JSON path to its length at construction.
class PathScope {
public:
    explicit PathScope(std::string& path) : path_(path), size_(path.size()) {}
    // Runs on a normal return and while an exception unwinds, so the shared path is right either
    // way. With "$.items" (7 characters) at construction, "$.items[2].hp" is cut back to
    // "$.items". This holds only if the path is never made shorter than that inside the scope.
    ~PathScope() { path_.resize(size_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    std::string& path_;
    size_t size_;
};

// Adds one step to the path, "$" and "hp" giving "$.hp". The caller holds a PathScope to take it
// off again. Nothing is escaped, so a key that itself contains a dot looks like two steps in the
// error.
void AppendKey(std::string& path, std::string_view key) {
    path += '.';
    path += key;
}

void AppendIndex(std::string& path, size_t i) {
    path += '[';
    path += std::to_string(i);
    path += ']';
}

// Fills a Serializable from a JSON object. Each overload passes Read a lambda that checks and
// converts one value; Read decides where the value comes from and skips the lambda when the key is
// absent, which is how a field keeps its default. Failures throw at once, so fields visited before
// the bad one have already been changed.
class FieldReader final : public FieldVisitor {
public:
    FieldReader(const JsonReadContext& ctx, std::string& path) : ctx_(ctx), path_(path) {}

    // Runs the target's field visit against `object` and then rejects leftover keys. `skip` lists
    // further keys to accept although no field declares them; `className` is used only in the
    // error text.
    void ReadObject(Serializable& target, const ParsedJson& object, std::string_view className,
                    std::initializer_list<std::string_view> skip) {
        if (!object.is_object()) {
            Fail("expected an object, got " + KindOf(object));
        }
        // Structs nest, so this can run in the middle of another object's visit. The outer object
        // and its list of seen names are put aside and the inner one starts with an empty list;
        // otherwise a key of the outer object would pass as known in the inner one.
        const ParsedJson* savedObject = object_;
        std::vector<const char*> savedConsumed;
        savedConsumed.swap(consumed_);
        object_ = &object;
        target.VisitFields(*this);
        // Has to come after VisitFields, because the visit is what fills consumed_, and before the
        // outer list is swapped back.
        CheckUnknownKeys(object, className, skip);
        object_ = savedObject;
        consumed_.swap(savedConsumed);
    }

    void Visit(const char* name, bool& v) override {
        Read(name, [&](const ParsedJson& j) {
            if (!j.is_boolean()) {
                Fail("expected true or false, got " + KindOf(j));
            }
            v = j.get<bool>();
        });
    }
    void Visit(const char* name, int& v) override {
        Read(name, [&](const ParsedJson& j) {
            // The bounds passed here are what make the narrowing cast lossless.
            v = static_cast<int>(Integer(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        });
    }
    void Visit(const char* name, long long& v) override {
        Read(name, [&](const ParsedJson& j) {
            v = Integer(j, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
        });
    }
    void Visit(const char* name, float& v) override {
        Read(name, [&](const ParsedJson& j) { v = Float(j); });
    }
    void Visit(const char* name, double& v) override {
        Read(name, [&](const ParsedJson& j) {
            if (!j.is_number()) {
                Fail("expected a number, got " + KindOf(j));
            }
            v = j.get<double>();
        });
    }
    void Visit(const char* name, std::string& v) override {
        Read(name, [&](const ParsedJson& j) {
            if (!j.is_string()) {
                Fail("expected a string, got " + KindOf(j));
            }
            v = j.get<std::string>();
        });
    }
    void Visit(const char* name, Vec2& v) override {
        // Floats writes through a pointer to the first component, so it relies on the components
        // lying one after another in memory. The same goes for Vec3 and Vec4.
        Read(name, [&](const ParsedJson& j) { Floats(j, 2, 2, &v.x); });
    }
    void Visit(const char* name, Vec3& v) override {
        Read(name, [&](const ParsedJson& j) { Floats(j, 3, 3, &v.x); });
    }
    void Visit(const char* name, Vec4& v) override {
        Read(name, [&](const ParsedJson& j) { Floats(j, 4, 4, &v.x); });
    }
    void Visit(const char* name, Quat& v) override {
        Read(name, [&](const ParsedJson& j) {
            // The file holds three Euler angles in degrees, not the four quaternion components, so
            // they are read into a temporary and converted only once all three are valid.
            Vec3 euler{0.0f};
            Floats(j, 3, 3, &euler.x);
            v = math::Euler(euler);
        });
    }
    void Visit(const char* name, Color& v) override {
        Read(name, [&](const ParsedJson& j) {
            // Alpha starts at 1 and Floats writes only the elements present, so [1, 0, 0] gives
            // opaque red while [1, 0, 0, 0.5] replaces the alpha too.
            float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            Floats(j, 3, 4, c);
            v = Color{c[0], c[1], c[2], c[3]};
        });
    }
    void Visit(const char* name, Rect& v) override {
        Read(name, [&](const ParsedJson& j) {
            float r[4];
            Floats(j, 4, 4, r);
            v = Rect{r[0], r[1], r[2], r[3]};
        });
    }
    void VisitEnum(const char* name, EnumAccess& e) override {
        Read(name, [&](const ParsedJson& j) {
            if (j.is_string()) {
                const std::string& s = j.get_ref<const std::string&>();
                for (const EnumValueName& n : e.Names()) {
                    if (s == n.name) {
                        e.Set(n.value);
                        return;
                    }
                }
                // No name matched, so the accepted ones are joined with commas for the error
                // message, for example (one of Left, Right).
                std::string known;
                for (const EnumValueName& n : e.Names()) {
                    known += known.empty() ? "" : ", ";
                    known += n.name;
                }
                Fail("unknown value \"" + s + "\"" +
                     (known.empty() ? " (this enum has no names)" : " (one of " + known + ")"));
            }
            if (!j.is_number_integer()) {
                Fail("expected a name or an integer, got " + KindOf(j));
            }
            // A number is taken as it is, without a check against the names. FieldWriter writes a
            // value that has no name as a number, so such a value survives a round trip.
            e.Set(static_cast<int>(Integer(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        });
    }
    void VisitRef(const char* name, RefBase& ref, const RefTypeInfo& type) override {
        Read(name, [&](const ParsedJson& j) {
            // Tested before findNode, so null clears a reference even in a context that cannot
            // follow references.
            if (j.is_null()) {
                ref.Reset();
                return;
            }
            if (!j.is_string()) {
                Fail("expected a path (string) or null, got " + KindOf(j));
            }
            if (!ctx_.findNode) {
                Fail("object references can only point into the same prefab");
            }
            const std::string& p = j.get_ref<const std::string&>();
            GameObject* node = ctx_.findNode(p);
            if (!node) {
                Fail("no object at path \"" + p + "\"");
            }
            if (type.isGameObject) {
                ref.Reset(node);
                return;
            }
            // A component reference stores the object's path, not the component's; the field's own
            // type picks the component on that object. A type without a findOn function ends in
            // the same error as a component that is not there.
            Component* c = type.findOn ? type.findOn(*node) : nullptr;
            if (!c) {
                Fail("the object at \"" + p + "\" has no " + ClassNameOf(*type.type) + " component");
            }
            ref.Reset(c);
        });
    }
    void VisitAsset(const char* name, AssetAccess& a) override {
        Read(name, [&](const ParsedJson& j) {
            // An empty string counts as no asset, like null, and neither needs a resolver.
            if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
                a.Set(nullptr);
                return;
            }
            if (!j.is_string()) {
                Fail("expected an asset location (string) or null, got " + KindOf(j));
            }
            const std::string& location = j.get_ref<const std::string&>();
            AssetResolver* resolver = ctx_.source ? ctx_.source->resolver : nullptr;
            if (!resolver) {
                Fail("asset references cannot be followed here (\"" + location + "\")");
            }
            std::shared_ptr<Asset> asset;
            try {
                asset = resolver->Resolve(location, std::type_index(a.Type()));
            } catch (const AssetReferenceError& e) {
                // The reference itself is at fault here, so the error is reported at this field's
                // path in the current file.
                Fail(e.what());
            } catch (AssetLoadError& e) {
                // Here the referenced asset was found at fault, so its own error is kept and this
                // file and field are added as the place that referred to it. The bare `throw`
                // passes on the same exception object with those details.
                e.AddReferrer(ctx_.File(), path_);
                throw;
            }
            if (!a.Set(asset)) {
                const Asset& found = *asset;
                Fail("\"" + location + "\" is a " + ClassNameOf(typeid(found)) + ", the field needs a " +
                     ClassNameOf(a.Type()));
            }
        });
    }
    void VisitList(const char* name, ListAccess& list) override {
        Read(name, [&](const ParsedJson& j) {
            if (!j.is_array()) {
                Fail("expected an array, got " + KindOf(j));
            }
            // The list takes the array's length before any element is visited, so VisitElement has
            // an element to fill at each index. An empty array asks for a list of size 0.
            list.Resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                PathScope scope(path_);
                AppendIndex(path_, i);
                // Hands the element to the next Read, which takes it in place of a lookup by name.
                // The reset after the visit keeps it from reaching a later field if the visit read
                // nothing.
                element_ = &j[i];
                list.VisitElement(i, *this);
                element_ = nullptr;
            }
        });
    }
    void VisitStruct(const char* name, StructAccess& s) override {
        Read(name, [&](const ParsedJson& j) {
            // Wraps the struct so that it goes through ReadObject and gets the same nesting and
            // unknown-key check as a top-level object.
            StructTarget target(s);
            ReadObject(target, j, "the struct", {});
        });
    }

private:
    struct StructTarget final : Serializable {
        explicit StructTarget(StructAccess& s) : s_(s) {}
        void VisitFields(FieldVisitor& v) override { s_.VisitFields(v); }
        StructAccess& s_;
    };

    // Finds the value of field `name` (or takes the list element being visited) and reads it.
    template <class F> void Read(const char* name, F&& read) {
        // A waiting list element comes first and is cleared before `read` runs. That matters for a
        // list of structs or of lists: the inner visits would otherwise take the outer element
        // again instead of their own values. The element's "[i]" is already on the path, so only a
        // named field appends its key.
        const ParsedJson* value = nullptr;
        PathScope scope(path_);
        if (element_) {
            value = element_;
            element_ = nullptr;
        } else {
            if (!object_) {
                return;
            }
            // Keeps the pointer, not a copy, so the name must stay valid until CheckUnknownKeys
            // has run for this object.
            consumed_.push_back(name);
            auto it = object_->find(name);
            if (it == object_->end()) {
                return;
            }
            value = &*it;
            AppendKey(path_, name);
        }
        read(*value);
    }

    // Returns a whole number within [lo, hi] or fails. A number written with a fraction or an
    // exponent is a float to the parser, so 2.0 is refused even though its value is whole.
    long long Integer(const ParsedJson& j, long long lo, long long hi) {
        // The parser stores non-negative integers as unsigned, and is_number_integer() is true for
        // those as well, so this test has to come first. Comparing as unsigned catches values that
        // would turn negative in a long long. For an int field, 3000000000 exceeds 2147483647 and
        // fails. `lo` needs no test here, since both callers pass a negative one.
        if (j.is_number_unsigned()) {
            auto u = j.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(hi)) {
                Fail("integer " + std::to_string(u) + " is out of range");
            }
            return static_cast<long long>(u);
        }
        if (j.is_number_integer()) {
            long long v = j.get<long long>();
            if (v < lo || v > hi) {
                Fail("integer " + std::to_string(v) + " is out of range");
            }
            return v;
        }
        if (j.is_number_float()) {
            Fail("expected an integer, got " + j.dump());
        }
        Fail("expected an integer, got " + KindOf(j));
    }

    float Float(const ParsedJson& j) {
        if (!j.is_number()) {
            Fail("expected a number, got " + KindOf(j));
        }
        double d = j.get<double>();
        // Checked on the double, before narrowing: 1e39 is a fine double but beyond the largest
        // float, about 3.4e38.
        if (std::abs(d) > std::numeric_limits<float>::max()) {
            Fail("number " + j.dump() + " is out of range");
        }
        return static_cast<float>(d);
    }

    // Reads between minCount and maxCount numbers into `out`, which must have room for maxCount.
    // Elements the array does not have are left alone in `out`, so a caller that allows a shorter
    // array sets their defaults first.
    void Floats(const ParsedJson& j, size_t minCount, size_t maxCount, float* out) {
        if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
            std::string want = minCount == maxCount ? std::to_string(minCount)
                                                    : std::to_string(minCount) + " or " + std::to_string(maxCount);
            Fail("expected an array of " + want + " numbers, got " +
                 (j.is_array() ? "an array of " + std::to_string(j.size()) : KindOf(j)));
        }
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope scope(path_);
            AppendIndex(path_, i);
            out[i] = Float(j[i]);
        }
    }

    // Turns a misspelt key into an error instead of a silently missing field. A key passes if it
    // starts with '$', is in `skip` or was asked for by a field during the visit. With fields "hp"
    // and "speed", the key "sped" fails at "$.sped".
    void CheckUnknownKeys(const ParsedJson& object, std::string_view className,
                          std::initializer_list<std::string_view> skip) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string& key = it.key();
            if (!key.empty() && key[0] == '$') {
                continue;
            }
            bool known = false;
            for (std::string_view s : skip) {
                known = known || key == s;
            }
            for (const char* c : consumed_) {
                known = known || key == c;
            }
            if (!known) {
                PathScope scope(path_);
                AppendKey(path_, key);
                Fail("unknown field \"" + key + "\" (" + std::string(className) + " declares no such field)");
            }
        }
    }

    // Being noreturn lets Integer end in a call to this without a return statement, and lets the
    // callers use a value straight after their check.
    [[noreturn]] void Fail(std::string cause) { ctx_.Fail(path_, std::move(cause)); }

    const JsonReadContext& ctx_;
    std::string& path_;
    const ParsedJson* object_ = nullptr;
    const ParsedJson* element_ = nullptr;
    // Names asked for so far in the current object, whether or not the object has them.
    std::vector<const char*> consumed_;
};

// Builds JSON from the same field visit. Put is the one place where a value is stored: as a key of
// object_, or appended to array_ while a list is being written. Lists and structs redirect these
// two pointers for their contents and restore them afterwards.
class FieldWriter final : public FieldVisitor {
public:
    FieldWriter(Json& object, const JsonWriteContext& ctx) : object_(&object), ctx_(ctx) {}

    void Visit(const char* name, bool& v) override { Put(name, v); }
    void Visit(const char* name, int& v) override { Put(name, v); }
    void Visit(const char* name, long long& v) override { Put(name, v); }
    void Visit(const char* name, float& v) override { Put(name, CleanFloat(v)); }
    void Visit(const char* name, double& v) override { Put(name, v); }
    void Visit(const char* name, std::string& v) override { Put(name, v); }
    void Visit(const char* name, Vec2& v) override { Put(name, Floats(&v.x, 2)); }
    void Visit(const char* name, Vec3& v) override { Put(name, Floats(&v.x, 3)); }
    void Visit(const char* name, Vec4& v) override { Put(name, Floats(&v.x, 4)); }
    void Visit(const char* name, Quat& v) override {
        Vec3 e = math::EulerAngles(v);
        Json a = Json::array();
        for (int i = 0; i < 3; ++i) {
            // Snap angles that are integers but for rounding, so files read cleanly (359.99998 -> 0).
            double d = e[i];
            double r = std::round(d);
            // For 359.99998 the nearest integer is 360 and the gap 0.00002, so it becomes 360 here
            // and 0 in the next step. 45.5 is half a degree from an integer and stays as it is.
            if (std::abs(d - r) < 1e-3) {
                d = r;
            }
            if (d >= 360.0) {
                d -= 360.0;
            }
            a.push_back(d == r ? d : CleanFloat(static_cast<float>(d)));
        }
        Put(name, std::move(a));
    }
    void Visit(const char* name, Color& v) override {
        float c[4] = {v.r, v.g, v.b, v.a};
        Put(name, Floats(c, 4));
    }
    void Visit(const char* name, Rect& v) override {
        float r[4] = {v.x, v.y, v.width, v.height};
        Put(name, Floats(r, 4));
    }
    void VisitEnum(const char* name, EnumAccess& e) override {
        int value = e.Get();
        // If several names share a value, the first in the list is the one written.
        for (const EnumValueName& n : e.Names()) {
            if (n.value == value) {
                Put(name, n.name);
                return;
            }
        }
        Put(name, value);
    }
    void VisitRef(const char* name, RefBase& ref, const RefTypeInfo&) override {
        Object* target = ref.GetObject();
        std::optional<std::string> path;
        // Without a pathOf function, or when it finds no path, the reference is written as null
        // and so is cleared on reading.
        if (target && ctx_.pathOf) {
            path = ctx_.pathOf(target);
        }
        Put(name, path ? Json(*path) : Json(nullptr));
    }
    void VisitAsset(const char* name, AssetAccess& a) override {
        std::shared_ptr<Asset> asset = a.Get();
        // An asset without a location cannot be named in a file, so it is written like an empty
        // reference.
        if (asset && !asset->Location().empty()) {
            Put(name, asset->Location());
        } else {
            Put(name, nullptr);
        }
    }
    void VisitList(const char* name, ListAccess& list) override {
        Json array = Json::array();
        Json* savedArray = array_;
        // The elements go through the ordinary Visit overloads, which now append and ignore the
        // name. The outer target must be back in place before the final Put, or the array would be
        // added to itself.
        array_ = &array;
        for (size_t i = 0; i < list.Size(); ++i) {
            list.VisitElement(i, *this);
        }
        array_ = savedArray;
        Put(name, std::move(array));
    }
    void VisitStruct(const char* name, StructAccess& s) override {
        Json object = Json::object();
        Json* savedObject = object_;
        Json* savedArray = array_;
        object_ = &object;
        // Inside a list array_ is still set, and the struct's fields would be appended to the list
        // as bare values. Clearing it makes them keys of the new object; restoring it lets the
        // finished object be appended as one element.
        array_ = nullptr;
        s.VisitFields(*this);
        object_ = savedObject;
        array_ = savedArray;
        Put(name, std::move(object));
    }

private:
    void Put(const char* name, Json value) {
        if (array_) {
            array_->push_back(std::move(value));
        } else {
            (*object_)[name] = std::move(value);
        }
    }
    static Json Floats(const float* v, int n) {
        Json a = Json::array();
        for (int i = 0; i < n; ++i) {
            a.push_back(CleanFloat(v[i]));
        }
        return a;
    }

    Json* object_;
    Json* array_ = nullptr;
    const JsonWriteContext& ctx_;
};

} // namespace

const std::string& JsonReadContext::File() const {
    return source ? source->file : kNoFile;
}

void JsonReadContext::Fail(const std::string& jsonPath, std::string cause) const {
    throw AssetLoadError(File(), jsonPath, std::move(cause));
}

// An empty file is a syntax error too. The JSON path of the error is left empty because no value
// has been reached yet.
ParsedJson ParseJson(const AssetSource& source) {
    try {
        return ParsedJson::parse(source.bytes.begin(), source.bytes.end());
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers too large for a double (out_of_range.406) both end here.
        // Drop the library's "[json.exception.parse_error.101] " prefix; keep line and column.
        std::string what = e.what();
        size_t close = what.find("] ");
        throw AssetLoadError(source.file, "",
                             "malformed JSON: " + (close == std::string::npos ? what : what.substr(close + 2)));
    }
}

// Creates a reader for this one call, so no state is left over after an error. `path` is the
// caller's prefix; it grows during the read and has its old length again on return or throw.
void ReadFields(Serializable& target, const ParsedJson& object, const JsonReadContext& ctx, std::string& path,
                std::string_view className, std::initializer_list<std::string_view> skip) {
    FieldReader reader(ctx, path);
    reader.ReadObject(target, object, className, skip);
}

void WriteFields(Serializable& source, Json& object, const JsonWriteContext& ctx) {
    FieldWriter writer(object, ctx);
    source.VisitFields(writer);
}

// The double whose shortest decimal form is that of the float. 0.1f widened directly would print
// as 0.10000000149011612; by way of the text "0.1" it prints as 0.1.
double CleanFloat(float f) {
    char buf[32];
    // to_chars gives the shortest text that reads back as the same float and writes no terminator,
    // which strtod needs. Such text is far shorter than 32 characters, so there is room to add it.
    auto r = std::to_chars(buf, buf + sizeof(buf), f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// Names the kind with its article, ready to follow "expected ..., got " in a message.
std::string KindOf(const ParsedJson& j) {
    switch (j.type()) {
    case ParsedJson::value_t::null:
        return "null";
    case ParsedJson::value_t::object:
        return "an object";
    case ParsedJson::value_t::array:
        return "an array";
    case ParsedJson::value_t::string:
        return "a string";
    case ParsedJson::value_t::boolean:
        return "a boolean";
    case ParsedJson::value_t::number_integer:
    case ParsedJson::value_t::number_unsigned:
    case ParsedJson::value_t::number_float:
        return "a number";
    default:
        return "a binary value";
    }
}

} // namespace engine::detail

namespace engine {

using detail::Json;
using detail::ParsedJson;

// The class name in errors comes from the object's dynamic type. A "$type" key in the file is
// accepted and ignored here.
void ReadFieldsJson(Serializable& target, const AssetSource& source) {
    ParsedJson j = detail::ParseJson(source);
    detail::JsonReadContext ctx;
    ctx.source = &source;
    std::string path = "$";
    detail::ReadFields(target, j, ctx, path, ClassNameOf(typeid(target)));
}

// dump() throws if a string in the fields is not valid UTF-8.
std::string WriteFieldsJson(Serializable& source) {
    Json j = Json::object();
    detail::JsonWriteContext ctx;
    detail::WriteFields(source, j, ctx);
    return j.dump(2);
}

// Finds the class by "$type", creates an instance and reads the remaining keys into it. Any
// failure throws, so the caller never gets a half-read asset.
std::shared_ptr<DataAsset> ReadDataAsset(const AssetSource& source) {
    ParsedJson j = detail::ParseJson(source);
    detail::JsonReadContext ctx;
    ctx.source = &source;
    // Checked separately so that an array or a number gets an error about its kind, not one about
    // a missing "$type".
    if (!j.is_object()) {
        ctx.Fail("$", "expected an object, got " + detail::KindOf(j));
    }
    auto type = j.find("$type");
    if (type == j.end() || !type->is_string()) {
        ctx.Fail("$", "a data asset needs \"$type\": the name of its class");
    }
    // Refers to text inside `j`, which therefore has to live until ReadFields is done with the
    // name.
    const std::string& name = type->get_ref<const std::string&>();
    const DataAssetRegistry::Entry* entry = DataAssetRegistry::Find(name);
    if (!entry) {
        ctx.Fail("$.$type", "unknown data asset class \"" + name + "\"");
    }
    std::shared_ptr<DataAsset> asset = entry->create();
    std::string path = "$";
    detail::ReadFields(*asset, j, ctx, path, name);
    return asset;
}

std::string WriteDataAssetJson(DataAsset& asset) {
    Json j = Json::object();
    // Set before the fields so that it is added ahead of them.
    j["$type"] = asset.TypeName();
    detail::JsonWriteContext ctx;
    detail::WriteFields(asset, j, ctx);
    return j.dump(2);
}

} // namespace engine
