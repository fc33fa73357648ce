/*
 * Turns an object graph into a byte stream by numbering nodes as they are first referenced and
 * writing them in that same order. Run seeds a queue with the root, and writing a node may append
 * more nodes to the queue through Reference and Id, so the loop ends when no new node turns up.
 * Objects and the library share one id counter, and the first object of a class spells out its
 * metadata for later ones to point at. Bytes go straight into the caller's vector, so an exception
 * midway leaves a partial stream there.
 */
#include "framework/utils/nrbf_writer.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/utils/nrbf_records.h"

namespace TorvaneFramework::Runtime::Utils {

namespace {

using namespace nrbf;

// One instance serves one stream, because the ids, queue and metadata tables are never reset. It
// keeps references to the document, schema and output, which must outlive it.
class Writer {
public:
    Writer(const NrbfDocument& doc, const NrbfSchema& schema, std::vector<std::uint8_t>& out)
        : doc_(doc), schema_(schema), out_(out), ids_(doc.nodes.size(), 0), recordMeta_(schema.Classes().size(), 0),
          listMeta_(schema.Classes().size(), 0) {}

    void Run() {
        if (doc_.root < 0 || static_cast<std::size_t>(doc_.root) >= doc_.nodes.size() ||
            doc_.Node(doc_.root).kind != NrbfNodeKind::Record) {
            throw std::logic_error("NRBF writer: the document has no root record");
        }
        order_.reserve(doc_.nodes.size());
        // Must come before the header: it gives the root id 1, which the header stores, and puts
        // the root first in the queue.
        Id(doc_.root);
        U8(kSerializedStreamHeader);
        I32(ids_[static_cast<std::size_t>(doc_.root)]);
        I32(-1);
        I32(1);
        I32(0);
        // The size is read again on each pass because WriteNode appends newly referenced nodes. A
        // range-for would keep the old end and miss them.
        for (std::size_t i = 0; i < order_.size(); ++i) {
            WriteNode(order_[i]);
        }
        U8(kMessageEnd);
    }

private:
    void U8(std::uint8_t v) { out_.push_back(v); }
    // Shifting the unsigned value puts the low byte first whatever the host's byte order: 258
    // becomes 02 01 00 00.
    void I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                   static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
        out_.insert(out_.end(), b, b + 4);
    }
    // The prefix is the length in bytes, seven bits at a time from the low end, with the high bit
    // set while more follow. A length of 300 gives AC 02, and an empty string gives a single 00.
    void Str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<std::uint8_t>(n));
        out_.insert(out_.end(), s.begin(), s.end());
    }

    // The id of a node, numbering it (and queueing it to be written) on its first reference.
    std::int32_t Id(std::int32_t node) {
        if (node < 0 || static_cast<std::size_t>(node) >= doc_.nodes.size()) {
            throw std::logic_error("NRBF writer: reference to node " + std::to_string(node) + " out of range");
        }
        std::int32_t& id = ids_[static_cast<std::size_t>(node)];
        // Zero means not numbered yet, so a node referenced twice is queued once and a cycle
        // cannot loop for ever.
        if (id == 0) {
            id = nextId_++;
            order_.push_back(node);
        }
        return id;
    }

    // Emits the library record on the first call, so callers must call it before the first byte of
    // their own record, or it would land inside that record. For a root record the root has id 1,
    // the library 2 and the first list referenced 3.
    std::int32_t Library() {
        if (libraryId_ == 0) {
            libraryId_ = nextId_++;
            U8(kBinaryLibrary);
            I32(libraryId_);
            Str(schema_.LibraryName());
        }
        return libraryId_;
    }

    void Reference(const NrbfValue& v) {
        if (v.kind == NrbfValueKind::Reference) {
            // This only numbers and queues the target. Its own record follows later, so references
            // may point forward in the stream.
            std::int32_t id = Id(v.data);
            U8(kMemberReference);
            I32(id);
        } else {
            U8(kObjectNull);
        }
    }

    void WriteNode(std::int32_t n) {
        const NrbfNode& node = doc_.Node(n);
        const std::int32_t id = ids_[static_cast<std::size_t>(n)];
        const auto cls = static_cast<std::size_t>(node.classIndex);
        const NrbfClass& c = schema_.Class(node.classIndex);
        switch (node.kind) {
        case NrbfNodeKind::Record: {
            // The value loop below indexes the class members by value position, so the two counts
            // must agree.
            if (node.valueCount != c.members.size()) {
                throw std::logic_error("NRBF writer: " + c.name + " object with the wrong number of values");
            }
            // With two objects of one class, ids 1 and 5, the first writes the full class record
            // and the second writes only ClassWithId, 5, 1.
            if (recordMeta_[cls] == 0) {
                std::int32_t library = Library();
                recordMeta_[cls] = id;
                U8(kClassWithMembersAndTypes);
                I32(id);
                Str(c.name);
                I32(static_cast<std::int32_t>(c.members.size()));
                // Names, type tags and type details go out in three separate passes over the
                // members, all in the same order, since a reader matches them by position.
                for (const auto& m : c.members) {
                    Str(m.name);
                }
                for (const auto& m : c.members) {
                    U8(m.type == NrbfMemberType::List ? kSystemClass : kPrimitive);
                }
                for (const auto& m : c.members) {
                    if (m.type == NrbfMemberType::List) {
                        Str(schema_.ListClassName(m.elementClass));
                    } else {
                        U8(m.type == NrbfMemberType::Int32 ? kInt32Primitive : kBooleanPrimitive);
                    }
                }
                I32(library);
            } else {
                U8(kClassWithId);
                I32(id);
                I32(recordMeta_[cls]);
            }
            // Values carry no type of their own and are readable only through the member order
            // given in the metadata.
            for (std::uint32_t i = 0; i < node.valueCount; ++i) {
                const NrbfValue& v = doc_.Value(n, i);
                switch (c.members[i].type) {
                case NrbfMemberType::Int32:
                    I32(v.data);
                    break;
                case NrbfMemberType::Boolean:
                    U8(v.data != 0 ? 1 : 0);
                    break;
                case NrbfMemberType::List:
                    Reference(v);
                    break;
                }
            }
            break;
        }
        case NrbfNodeKind::List: {
            if (node.valueCount != 3) {
                throw std::logic_error("NRBF writer: list object with the wrong number of values");
            }
            // For a list, classIndex is the element class, so lists of different element classes
            // each get their own metadata.
            if (listMeta_[cls] == 0) {
                std::int32_t library = Library();
                listMeta_[cls] = id;
                U8(kSystemClassWithMembersAndTypes);
                I32(id);
                Str(schema_.ListClassName(node.classIndex));
                I32(3);
                Str(kListItemsMember);
                Str(kListSizeMember);
                Str(kListVersionMember);
                U8(kClass);
                U8(kPrimitive);
                U8(kPrimitive);
                Str(schema_.ArrayTypeName(node.classIndex));
                I32(library);
                U8(kInt32Primitive);
                U8(kInt32Primitive);
            } else {
                U8(kClassWithId);
                I32(id);
                I32(listMeta_[cls]);
            }
            // These three values must keep the order of the names written in the metadata above.
            Reference(doc_.Value(n, kListItems));
            I32(doc_.Value(n, kListSize).data);
            I32(doc_.Value(n, kListVersion).data);
            break;
        }
        case NrbfNodeKind::Array: {
            // The negative test comes first because the cast would turn a negative length into a
            // large one that passes the second test.
            if (node.length < 0 || static_cast<std::uint32_t>(node.length) < node.valueCount) {
                throw std::logic_error("NRBF writer: array with more elements than slots");
            }
            std::int32_t library = Library();
            U8(kBinaryArray);
            I32(id);
            U8(kSingleArray);
            I32(1);
            I32(node.length);
            U8(kClass);
            Str(c.name);
            I32(library);
            for (std::uint32_t i = 0; i < node.valueCount; ++i) {
                Reference(doc_.Value(n, i));
            }
            // Only the unused slots at the end are merged. With length 16 and 5 values, 11 nulls
            // remain and go out as one tag and the byte 11; 256 no longer fits a byte and takes
            // the four-byte form.
            std::int32_t nulls = node.length - static_cast<std::int32_t>(node.valueCount);
            if (nulls == 1) {
                U8(kObjectNull);
            } else if (nulls > 1 && nulls < 256) {
                U8(kObjectNullMultiple256);
                U8(static_cast<std::uint8_t>(nulls));
            } else if (nulls >= 256) {
                U8(kObjectNullMultiple);
                I32(nulls);
            }
            break;
        }
        }
    }

    const NrbfDocument& doc_;
    const NrbfSchema& schema_;
    std::vector<std::uint8_t>& out_;
    std::vector<std::int32_t> ids_;
    std::vector<std::int32_t> order_;
    std::vector<std::int32_t> recordMeta_;
    // Kept apart from recordMeta_ because the same class index can stand for a record and for a
    // list of such records.
    std::vector<std::int32_t> listMeta_;
    // Starts at 1 so that 0 can mean "none yet" in ids_, both metadata tables and libraryId_.
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
};

} // namespace

// A new Writer per call starts the ids at 1 again, whatever out already holds.
void WriteNrbf(const NrbfDocument& doc, const NrbfSchema& schema, std::vector<std::uint8_t>& out) {
    Writer(doc, schema, out).Run();
}

} // namespace TorvaneFramework::Runtime::Utils
