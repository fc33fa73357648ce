/*
 * Parses one MS-NRBF stream into an NrbfDocument, accepting only the classes and member layouts
 * that the schema declares. ReadNrbf runs a one-shot Reader, which checks the header and then
 * walks the records up to the end record, descending into objects written inline as member values
 * or array slots. During this walk a reference holds the raw object id from the stream, because
 * its target may come later. Afterwards the ids are swapped for node indices, and a last pass
 * checks what each reference reaches. A violation throws NrbfError with a stream offset and ends
 * the read.
 */
#include "framework/utils/nrbf_reader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/utils/decode_error.h"
#include "framework/utils/nrbf_records.h"

namespace TorvaneFramework::Runtime::Utils {

namespace {

using namespace nrbf;

// What a class record (or a ClassWithId reusing it) describes: a record class of the schema, or the
// platform list class over one.
struct ClassRef {
    // For a list this is the index of the element class, not of a class of its own;
    // ReadClassRecord rejects a negative lookup result before it stores the ClassRef.
    int cls = -1;
    bool isList = false;
};

// Untrusted text in messages: printable ASCII only, and not too long.
std::string Quote(std::string_view text) {
    std::string out = "'";
    constexpr std::size_t kMax = 80;
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        char c = text[i];
        // Bytes from 0x80 up are escaped whether char is signed or not: as negative values they
        // fail the first test, as positive ones the second. A newline comes out as \x0A.
        if (c >= 0x20 && c < 0x7F) {
            out += c;
        } else {
            constexpr char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += hex[static_cast<unsigned char>(c) & 0xF];
        }
    }
    // The limit counts input bytes, not output characters, so 80 escaped bytes still give 320
    // characters between the quotes.
    if (text.size() > kMax) {
        out += "...";
    }
    return out + "'";
}

std::string RecordName(unsigned code) {
    return std::string(RecordTypeName(code)) + " (" + std::to_string(code) + ")";
}

// Good for a single Run: the position, the library and metadata tables and the id index start
// empty with the object and are not reset. The input bytes, schema and document are held by
// reference and must outlive it.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const NrbfSchema& schema, NrbfDocument& doc)
        : data_(bytes), schema_(schema), doc_(doc) {}

    void Run() {
        doc_.Clear();
        ReadHeader();
        for (;;) {
            // Taken before the type byte is consumed, so that messages and node offsets point at
            // the start of the record.
            std::size_t at = pos_;
            std::uint8_t type = U8("a record type");
            if (type == kMessageEnd) {
                break;
            }
            if (type == kBinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (IsObjectRecord(type)) {
                ReadObject(type, at, 0);
                continue;
            }
            if (type == kObjectNull || type == kObjectNullMultiple256 || type == kObjectNullMultiple) {
                Fail("null record outside any object (the stream's root object is null)", at);
            }
            Unexpected(type, "at the top level of the stream", at);
        }
        // The end record must be the last byte of the input; leftover bytes are an error rather
        // than being ignored.
        if (pos_ != data_.size()) {
            Fail(std::to_string(data_.size() - pos_) + " bytes follow the end record", pos_);
        }
        // The order matters: Validate uses reference values as node indices, which they become
        // only in ResolveReferences.
        ResolveReferences();
        Validate();
    }

private:
    // ---- primitive reads, every one bounded by the bytes left

    [[noreturn]] void Fail(const std::string& message, std::size_t at) const { throw NrbfError(message, at); }

    // pos_ stays at or below data_.size(), so the subtraction cannot wrap, whereas pos_ + n could
    // for a huge n. Every read that advances pos_ must make such a check first.
    void Need(std::size_t n, const char* what) const {
        if (data_.size() - pos_ < n) {
            Fail(std::string("stream ends while reading ") + what + " (" + std::to_string(n) + " bytes needed, " +
                     std::to_string(data_.size() - pos_) + " left)",
                 pos_);
        }
    }

    std::uint8_t U8(const char* what) {
        Need(1, what);
        return data_[pos_++];
    }

    std::int32_t I32(const char* what) {
        Need(4, what);
        // Assembled byte by byte as little-endian, so the result does not depend on the host's
        // byte order or on alignment: 2C 01 00 00 gives 300.
        std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                          (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                          (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }

    // LengthPrefixedString: a 7-bit varint length (at most 5 bytes), then that many UTF-8 bytes.
    std::string_view Str(const char* what) {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = U8(what);
            if (shift == 28 && (b & 0x80) != 0) {
                Fail(std::string("length prefix of ") + what + " is longer than 5 bytes", at);
            }
            // The first four bytes supply 28 bits, so the fifth may add only its low three to stay
            // within 31. Most lengths end earlier: AC 02 gives 44 + (2 << 7) = 300.
            if (shift == 28 && (b & 0x78) != 0) {
                Fail(std::string("length of ") + what + " does not fit 31 bits", at);
            }
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                break;
            }
        }
        if (length > data_.size() - pos_) {
            Fail(std::string(what) + " of " + std::to_string(length) + " bytes is longer than the " +
                     std::to_string(data_.size() - pos_) + " bytes left",
                 at);
        }
        // The view points straight into the input and copies nothing, so it is valid only as long
        // as the caller's bytes are.
        std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    // ---- records

    static bool IsObjectRecord(std::uint8_t type) {
        return type == kClassWithId || type == kSystemClassWithMembers || type == kClassWithMembers ||
               type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes || type == kBinaryArray;
    }

    [[noreturn]] void Unexpected(std::uint8_t type, const std::string& where, std::size_t at) const {
        if (type <= kArraySingleString || type == kMethodCall || type == kMethodReturn) {
            Fail("unexpected record " + RecordName(type) + " " + where, at);
        }
        Fail("unknown record type " + std::to_string(type) + " " + where, at);
    }

    void ReadHeader() {
        if (data_.empty() || data_[0] != kSerializedStreamHeader) {
            Fail("not an object stream: the first record is not a SerializedStreamHeader", 0);
        }
        pos_ = 1;
        rootId_ = I32("the header's root id");
        // Read only to move past it; the value is not used.
        I32("the header's header id");
        std::int32_t major = I32("the header's major version");
        std::int32_t minor = I32("the header's minor version");
        if (major != 1 || minor != 0) {
            Fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor) +
                     " (expected 1.0)",
                 1);
        }
    }

    // Expects the type byte to be consumed already, hence the offset of pos_ - 1. The name is read
    // past and not compared with the schema's library; only the id is kept, for RequireLibrary.
    void ReadLibrary() {
        std::size_t at = pos_ - 1;
        std::int32_t id = I32("a library id");
        Str("a library name");
        if (!libraries_.insert(id).second) {
            Fail("library id " + std::to_string(id) + " is declared twice", at);
        }
    }

    // Checked while parsing, so the library record has to come earlier in the stream than the
    // class or array that names it.
    void RequireLibrary(std::int32_t id, std::size_t at) const {
        if (!libraries_.contains(id)) {
            Fail("library id " + std::to_string(id) + " has no library record before it", at);
        }
    }

    // Repeated ids are accepted here and found later, once ResolveReferences has sorted the index.
    void RegisterObject(std::int32_t node) {
        idIndex_.emplace_back(doc_.nodes[static_cast<std::size_t>(node)].objectId, node);
    }

    // Reads an object record whose type byte (at `at`) was just consumed; returns its object id.
    std::int32_t ReadObject(std::uint8_t type, std::size_t at, int depth) {
        // Inline objects recurse through ReadValues or ReadArray back into this method with depth
        // + 1, so this limit bounds the call stack whatever the input holds. Top-level objects
        // start at 0.
        if (depth > kNrbfMaxNesting) {
            Fail("records nested more than " + std::to_string(kNrbfMaxNesting) + " levels deep", at);
        }
        switch (type) {
        case kClassWithId: {
            std::int32_t id = I32("an object id");
            std::int32_t metadataId = I32("a metadata id");
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end()) {
                Fail("ClassWithId refers to metadata object " + std::to_string(metadataId) +
                         ", which has no class record before it",
                     at);
            }
            // ReadValues takes the entry by reference and may add further class records to
            // metadata_ while it reads inline objects. std::unordered_map keeps references to its
            // elements valid when it rehashes, which a vector would not do on growth.
            return ReadValues(it->second, id, at, depth);
        }
        case kClassWithMembersAndTypes:
        case kClassWithMembers:
        case kSystemClassWithMembersAndTypes:
        case kSystemClassWithMembers:
            return ReadClassRecord(type, at, depth);
        case kBinaryArray:
            return ReadArray(at, depth);
        default:
            Unexpected(type, "where an object was expected", at);
        }
    }

    // Checks a full class record against the schema piece by piece (name, member count, member
    // names, types, library) and only then reads the values. Nothing of the stream's own layout is
    // kept: ReadValues works from the schema, so a record that differs in any of these has to be
    // rejected here, or its values would be read at the wrong positions.
    std::int32_t ReadClassRecord(std::uint8_t type, std::size_t at, int depth) {
        const bool system = type == kSystemClassWithMembers || type == kSystemClassWithMembersAndTypes;
        const bool typed = type == kClassWithMembersAndTypes || type == kSystemClassWithMembersAndTypes;
        std::int32_t id = I32("an object id");
        std::string_view name = Str("a class name");
        ClassRef ref;
        ref.isList = system;
        ref.cls = system ? schema_.FindListClass(name) : schema_.FindClass(name);
        if (ref.cls < 0) {
            Fail(std::string(system ? "system class " : "class ") + Quote(name) +
                     " is not allowed (accepted: " + schema_.DescribeClasses() + ")",
                 at);
        }
        const NrbfClass& cls = schema_.Class(ref.cls);
        const std::string& className = system ? schema_.ListClassName(ref.cls) : cls.name;
        const std::size_t expected = system ? 3 : cls.members.size();
        std::int32_t count = I32("a member count");
        // The negative test comes first because the cast would turn -1 into a huge unsigned
        // number. The loop below runs on the schema's count, not on the stream's.
        if (count < 0 || static_cast<std::size_t>(count) != expected) {
            Fail("class " + Quote(className) + " has " + std::to_string(count) + " members, expected " +
                     std::to_string(expected),
                 at);
        }
        for (std::size_t i = 0; i < expected; ++i) {
            std::size_t nameAt = pos_;
            std::string_view member = Str("a member name");
            std::string_view want = system ? ListMemberName(i) : std::string_view(cls.members[i].name);
            if (member != want) {
                Fail("class " + Quote(className) + " member " + std::to_string(i) + " is " + Quote(member) +
                         ", expected " + Quote(want),
                     nameAt);
            }
        }
        // The untyped record forms carry no type bytes to compare; their values are still read by
        // the types that the schema gives.
        if (typed) {
            ReadMemberTypes(ref, className);
        }
        // Only the non-system record forms have a library id at this point, so reading one for a
        // list would shift everything after it.
        if (!system) {
            RequireLibrary(I32("a library id"), at);
        }
        // Registered before the values are read, so that an object nested inside this one can
        // already reuse the layout through ClassWithId. This catches a clash between two class
        // records; a clash with an array or a ClassWithId object shows up in ResolveReferences.
        if (!metadata_.emplace(id, ref).second) {
            Fail("object id " + std::to_string(id) + " is used twice", at);
        }
        return ReadValues(ref, id, at, depth);
    }

    static std::string_view ListMemberName(std::size_t i) {
        return i == kListItems ? kListItemsMember : (i == kListSize ? kListSizeMember : kListVersionMember);
    }

    // The BinaryType byte of every member, then the additional info of each in order; both must
    // match what the schema says the member is.
    void ReadMemberTypes(const ClassRef& ref, const std::string& className) {
        const NrbfClass& cls = schema_.Class(ref.cls);
        const std::size_t count = ref.isList ? 3 : cls.members.size();
        Need(count, "member types");
        // The type bytes lie together, ahead of all additional info. For an Int32 and a Boolean
        // member the layout is: Primitive, Primitive, Int32, Boolean. So the loop takes type i
        // from typesAt + i while pos_ moves on through the info.
        std::size_t typesAt = pos_;
        pos_ += count;
        for (std::size_t i = 0; i < count; ++i) {
            std::string_view memberName = ref.isList ? ListMemberName(i) : std::string_view(cls.members[i].name);
            std::uint8_t binaryType = data_[typesAt + i];
            std::size_t infoAt = pos_;
            // Leaves by exception through Fail, so the code after a call to it may rely on the
            // check having passed.
            auto wrong = [&](const std::string& found, const std::string& want) {
                Fail("class " + Quote(className) + " member " + std::string(memberName) + " has type " + found +
                         ", expected " + want,
                     infoAt);
            };
            NrbfMemberType want = NrbfMemberType::Int32;
            int element = -1;
            if (ref.isList) {
                want = i == kListItems ? NrbfMemberType::List : NrbfMemberType::Int32;
                element = ref.cls;
            } else {
                want = cls.members[i].type;
                element = cls.members[i].elementClass;
            }
            if (want == NrbfMemberType::Int32 || want == NrbfMemberType::Boolean) {
                const char* wantName = want == NrbfMemberType::Int32 ? "Primitive Int32" : "Primitive Boolean";
                if (binaryType != kPrimitive) {
                    wrong("BinaryType " + std::to_string(binaryType), wantName);
                }
                std::uint8_t primitive = U8("a primitive type");
                std::uint8_t wantPrimitive = want == NrbfMemberType::Int32 ? kInt32Primitive : kBooleanPrimitive;
                if (primitive != wantPrimitive) {
                    wrong("primitive type " + std::to_string(primitive), wantName);
                }
            } else if (!ref.isList) {
                // A list field of a record class: SystemClass with the list class name.
                if (binaryType != kSystemClass) {
                    wrong("BinaryType " + std::to_string(binaryType), "SystemClass " + schema_.ListClassName(element));
                }
                std::string_view typeName = Str("a member type name");
                // A name that is no known list class fails as well, since the lookup then gives a
                // negative index and element is a valid one.
                if (schema_.FindListClass(typeName) != element) {
                    wrong(Quote(typeName), "a list of " + schema_.Class(element).name);
                }
            } else {
                // A list's _items: Class "<element>[]" of a declared library.
                if (binaryType != kClass) {
                    wrong("BinaryType " + std::to_string(binaryType), "Class " + schema_.ArrayTypeName(element));
                }
                std::string_view typeName = Str("a member type name");
                if (typeName != schema_.ArrayTypeName(element)) {
                    wrong(Quote(typeName), Quote(schema_.ArrayTypeName(element)));
                }
                RequireLibrary(I32("a library id"), infoAt);
            }
        }
    }

    // Every node is created here, which keeps doc_.nodes and idIndex_ in step: each node gets its
    // id, its offset and one index entry.
    std::int32_t NewNode(NrbfNodeKind kind, int cls, std::uint32_t valueCount, std::int32_t id, std::size_t at) {
        std::int32_t node = doc_.AddNode(kind, cls, valueCount);
        doc_.nodes[static_cast<std::size_t>(node)].objectId = id;
        doc_.nodes[static_cast<std::size_t>(node)].offset = at;
        RegisterObject(node);
        return node;
    }

    // The member values of a record or list object, in member order.
    std::int32_t ReadValues(const ClassRef& ref, std::int32_t id, std::size_t at, int depth) {
        const NrbfClass& cls = schema_.Class(ref.cls);
        const std::uint32_t count = ref.isList ? 3u : static_cast<std::uint32_t>(cls.members.size());
        // Reserves all of this object's value slots at once, so they stay contiguous even though
        // inline objects append their own values behind them. The node is kept as an index because
        // the vectors may reallocate meanwhile.
        std::int32_t node = NewNode(ref.isList ? NrbfNodeKind::List : NrbfNodeKind::Record, ref.cls, count, id, at);
        for (std::uint32_t i = 0; i < count; ++i) {
            NrbfMemberType type =
                ref.isList ? (i == kListItems ? NrbfMemberType::List : NrbfMemberType::Int32) : cls.members[i].type;
            NrbfValue v;
            switch (type) {
            case NrbfMemberType::Int32:
                v = NrbfValue::Int32(I32("an Int32 value"));
                break;
            case NrbfMemberType::Boolean: {
                std::size_t valueAt = pos_;
                std::uint8_t b = U8("a Boolean value");
                // Other non-zero bytes are refused rather than read as true.
                if (b > 1) {
                    Fail("Boolean value " + std::to_string(b) + " is neither 0 nor 1", valueAt);
                }
                v = NrbfValue::Boolean(b != 0);
                break;
            }
            case NrbfMemberType::List:
                v = ReadReference(depth, ref, i);
                break;
            }
            // The slot is looked up only now, after the value has been read: an inline object may
            // have grown doc_.values, and a reference taken earlier would dangle.
            doc_.Value(node, i) = v;
        }
        return id;
    }

    // A reference-typed member value: a reference, a null, or an object written inline.
    NrbfValue ReadReference(int depth, const ClassRef& owner, std::uint32_t member) {
        // Goes round again only after a library record, which may stand in front of the value;
        // anything else returns or throws.
        for (;;) {
            std::size_t at = pos_;
            std::uint8_t type = U8("a member value");
            if (type == kMemberReference) {
                return NrbfValue::Reference(I32("a reference id"));
            }
            if (type == kObjectNull) {
                return NrbfValue::Null();
            }
            if (type == kBinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (IsObjectRecord(type)) {
                // An inline object is stored just like a reference to its id, so both forms take
                // the same path through ResolveReferences and Validate.
                return NrbfValue::Reference(ReadObject(type, at, depth + 1));
            }
            Unexpected(type,
                       "as the value of " + (owner.isList ? schema_.ListClassName(owner.cls) + "._items"
                                                          : schema_.Class(owner.cls).name + "." +
                                                                schema_.Class(owner.cls).members[member].name),
                       at);
        }
    }

    std::int32_t ReadArray(std::size_t at, int depth) {
        std::int32_t id = I32("an object id");
        std::uint8_t arrayType = U8("an array type");
        if (arrayType != kSingleArray) {
            Fail("array " + std::to_string(id) + " has array type " + std::to_string(arrayType) +
                     "; only single-dimension arrays are accepted",
                 at);
        }
        std::int32_t rank = I32("an array rank");
        if (rank != 1) {
            Fail("array " + std::to_string(id) + " has rank " + std::to_string(rank) + ", expected 1", at);
        }
        std::int32_t length = I32("an array length");
        if (length < 0) {
            Fail("array " + std::to_string(id) + " has negative length " + std::to_string(length), at);
        }
        std::uint8_t itemType = U8("an array item type");
        if (itemType != kClass) {
            Fail("array " + std::to_string(id) + " has item BinaryType " + std::to_string(itemType) +
                     "; only arrays of a record class are accepted",
                 at);
        }
        std::string_view itemName = Str("an array item class name");
        int cls = schema_.FindClass(itemName);
        if (cls < 0) {
            Fail("array of class " + Quote(itemName) + " is not allowed (accepted: " + schema_.DescribeClasses() + ")",
                 at);
        }
        RequireLibrary(I32("a library id"), at);
        // Starts with no value slots, because how many will be stored is not known yet. The
        // declared length is recorded as a number only and no memory is allocated for it, so a
        // large length in a short stream is harmless to store.
        std::int32_t node = NewNode(NrbfNodeKind::Array, cls, 0, id, at);
        doc_.nodes[static_cast<std::size_t>(node)].length = length;

        // Slots: only the leading non-null ones are stored; each costs at least 5 bytes of input,
        // while a null run of any length is one record.
        std::vector<NrbfValue> slots;
        // 64-bit, as are the null counts. With length 4, two references and then a run of two
        // nulls take filled from 0 to 2 to 4, while slots ends with 2 entries.
        std::int64_t filled = 0;
        bool sawNull = false;
        while (filled < length) {
            std::size_t slotAt = pos_;
            std::uint8_t type = U8("an array slot");
            std::int64_t nulls = 0;
            if (type == kObjectNull) {
                nulls = 1;
            } else if (type == kObjectNullMultiple256) {
                nulls = U8("a null count");
            } else if (type == kObjectNullMultiple) {
                nulls = I32("a null count");
            } else if (type == kBinaryLibrary) {
                // A library record between slots takes up no slot, so filled stays as it is.
                ReadLibrary();
                continue;
            } else if (type == kMemberReference || IsObjectRecord(type)) {
                std::int32_t ref =
                    type == kMemberReference ? I32("a reference id") : ReadObject(type, slotAt, depth + 1);
                // The document has no way to store a gap: an object after a null would move to a
                // lower slot. The read stops instead.
                if (sawNull) {
                    Fail("array " + std::to_string(id) + " slot " + std::to_string(filled) +
                             " holds an object after a null slot (list elements must be contiguous)",
                         slotAt);
                }
                slots.push_back(NrbfValue::Reference(ref));
                ++filled;
                continue;
            } else {
                Unexpected(type, "in slot " + std::to_string(filled) + " of array " + std::to_string(id), slotAt);
            }
            // A run of zero is refused because it would fill nothing, and a negative one would
            // move filled backwards. At slot 3 of 4, a run of 2 fails since only 1 slot is left.
            if (nulls <= 0 || nulls > length - filled) {
                Fail("array " + std::to_string(id) + ": a run of " + std::to_string(nulls) + " null slots at slot " +
                         std::to_string(filled) + " does not fit its " + std::to_string(length) + " slots",
                     slotAt);
            }
            filled += nulls;
            sawNull = true;
        }
        // Taken only after the loop, since nested objects may have reallocated doc_.nodes. Their
        // values also landed in doc_.values during the loop, so firstValue is moved to the current
        // end and the collected slots go in as one contiguous block.
        NrbfNode& n = doc_.nodes[static_cast<std::size_t>(node)];
        n.firstValue = static_cast<std::uint32_t>(doc_.values.size());
        n.valueCount = static_cast<std::uint32_t>(slots.size());
        doc_.values.insert(doc_.values.end(), slots.begin(), slots.end());
        return id;
    }

    // ---- after the last record

    std::string Describe(std::int32_t node) const {
        const NrbfNode& n = doc_.Node(node);
        const std::string& cls = schema_.Class(n.classIndex).name;
        std::string id = " (object " + std::to_string(n.objectId) + ")";
        switch (n.kind) {
        case NrbfNodeKind::Record:
            return cls + id;
        case NrbfNodeKind::List:
            return "list of " + cls + id;
        case NrbfNodeKind::Array:
            break;
        }
        return cls + "[] array" + id;
    }

    // Turns every reference from an object id into a node index.
    void ResolveReferences() {
        // Sorting the pairs puts equal ids side by side, with the earlier node first, so the error
        // below points at the later of the two objects. Lookup's binary search depends on this
        // order too.
        std::sort(idIndex_.begin(), idIndex_.end());
        for (std::size_t i = 1; i < idIndex_.size(); ++i) {
            if (idIndex_[i].first == idIndex_[i - 1].first) {
                Fail("object id " + std::to_string(idIndex_[i].first) + " is used twice",
                     doc_.Node(idIndex_[i].second).offset);
            }
        }
        for (std::size_t n = 0; n < doc_.nodes.size(); ++n) {
            const NrbfNode& node = doc_.nodes[n];
            for (std::uint32_t i = 0; i < node.valueCount; ++i) {
                // Overwritten in place, id by index. Each value belongs to one node and is visited
                // once; a second pass would take the indices for ids.
                NrbfValue& v = doc_.values[node.firstValue + i];
                if (v.kind == NrbfValueKind::Reference) {
                    std::int32_t target = Lookup(v.data);
                    if (target < 0) {
                        Fail(Describe(static_cast<std::int32_t>(n)) + " refers to object " + std::to_string(v.data) +
                                 ", which the stream does not hold",
                             node.offset);
                    }
                    v.data = target;
                }
            }
        }
        // The root can be looked up only now, because the header names its id before any object
        // has been read.
        doc_.root = Lookup(rootId_);
        if (doc_.root < 0) {
            Fail("the root object " + std::to_string(rootId_) + " is not in the stream", 1);
        }
    }

    std::int32_t Lookup(std::int32_t id) const {
        // INT32_MIN sorts before any node index, so the search lands on the first entry with this
        // id. With entries (1, 0) and (5, 2), id 5 gives node 2, while id 3 also lands on (5, 2),
        // does not match and gives -1.
        auto it =
            std::lower_bound(idIndex_.begin(), idIndex_.end(), std::pair<std::int32_t, std::int32_t>(id, INT32_MIN));
        return it != idIndex_.end() && it->first == id ? it->second : -1;
    }

    // Every reference must reach a node of the kind and class its member declares.
    void Validate() {
        for (std::size_t i = 0; i < doc_.nodes.size(); ++i) {
            const auto n = static_cast<std::int32_t>(i);
            const NrbfNode& node = doc_.nodes[i];
            switch (node.kind) {
            case NrbfNodeKind::Record: {
                const NrbfClass& cls = schema_.Class(node.classIndex);
                for (std::uint32_t m = 0; m < node.valueCount; ++m) {
                    const NrbfValue& v = doc_.Value(n, m);
                    // A null list member is allowed and is left as it is. Int32 and Boolean
                    // members need no check, as ReadValues already read them by their declared
                    // type.
                    if (cls.members[m].type == NrbfMemberType::List && v.kind == NrbfValueKind::Reference) {
                        Expect(n, "member " + cls.members[m].name, v.data, NrbfNodeKind::List,
                               cls.members[m].elementClass);
                    }
                }
                break;
            }
            case NrbfNodeKind::List: {
                const NrbfValue& items = doc_.Value(n, kListItems);
                if (items.kind != NrbfValueKind::Reference) {
                    Fail(Describe(n) + " has no item array", node.offset);
                }
                // Has to come before the lines below, which treat the target as an array and use
                // its length and stored slot count.
                Expect(n, "_items", items.data, NrbfNodeKind::Array, node.classIndex);
                const NrbfNode& array = doc_.Node(items.data);
                std::int32_t size = doc_.Value(n, kListSize).data;
                if (size < 0 || size > array.length) {
                    Fail(Describe(n) + " has _size " + std::to_string(size) + " outside its " +
                             std::to_string(array.length) + " slots",
                         node.offset);
                }
                // The binding builds one element per stored slot and does not read _size, so the
                // two must agree. With 3 objects in 4 slots, _size 3 passes, 4 would count a null
                // element, and 2 would leave an object beyond the count.
                if (static_cast<std::uint32_t>(size) != array.valueCount) {
                    Fail(Describe(n) + " has _size " + std::to_string(size) + " but " +
                             std::to_string(array.valueCount) + " leading non-null slots in " + Describe(items.data) +
                             (static_cast<std::uint32_t>(size) > array.valueCount ? " (a null element)"
                                                                                  : " (an object beyond the count)"),
                         node.offset);
                }
                break;
            }
            case NrbfNodeKind::Array:
                // No test for null is needed: ReadArray stores nothing but references.
                for (std::uint32_t s = 0; s < node.valueCount; ++s) {
                    Expect(n, "slot " + std::to_string(s), doc_.Value(n, s).data, NrbfNodeKind::Record,
                           node.classIndex);
                }
                break;
            }
        }
        // A list or array cannot be the root, nor can a record of another class, even one that the
        // schema knows.
        const NrbfNode& root = doc_.Node(doc_.root);
        if (root.kind != NrbfNodeKind::Record || root.classIndex != schema_.RootClass()) {
            Fail("the root object is a " + Describe(doc_.root) + ", expected a " +
                     schema_.Class(schema_.RootClass()).name,
                 root.offset);
        }
    }

    // Needs a target that is already a node index. The offset in the error is that of the object
    // holding the reference, not of the object it reaches.
    void Expect(std::int32_t from, const std::string& what, std::int32_t target, NrbfNodeKind kind, int cls) const {
        const NrbfNode& t = doc_.Node(target);
        if (t.kind != kind || t.classIndex != cls) {
            const std::string& name = schema_.Class(cls).name;
            std::string want = kind == NrbfNodeKind::Record ? name
                               : kind == NrbfNodeKind::List ? "list of " + name
                                                            : name + "[] array";
            Fail(Describe(from) + " " + what + " refers to " + Describe(target) + ", expected a " + want,
                 doc_.Node(from).offset);
        }
    }

    std::span<const std::uint8_t> data_;
    const NrbfSchema& schema_;
    NrbfDocument& doc_;
    // Next unread byte; at most data_.size().
    std::size_t pos_ = 0;
    std::int32_t rootId_ = 0;
    // Keyed by the object id of the class record that first described the layout, which is what
    // ClassWithId names as its metadata id.
    std::unordered_map<std::int32_t, ClassRef> metadata_;
    std::unordered_set<std::int32_t> libraries_;
    // Pairs of object id and node index, in creation order while parsing and sorted by
    // ResolveReferences. Lookup gives correct answers only after that.
    std::vector<std::pair<std::int32_t, std::int32_t>> idIndex_;
};

} // namespace

// When this throws, `out` keeps the partly built graph, possibly with unresolved ids, and must not
// be used. Passing the same document again is fine, since Run clears it first.
void ReadNrbf(std::span<const std::uint8_t> bytes, const NrbfSchema& schema, NrbfDocument& out) {
    Reader(bytes, schema, out).Run();
}

} // namespace TorvaneFramework::Runtime::Utils
