/*
 * Defines the numeric codes that tag records, member types and arrays in an MS-NRBF stream, and
 * turns a record code into text for messages. The enums are unscoped with one-byte storage, so
 * their values convert implicitly to integers and compare directly with a raw code. The values are
 * fixed by the format and must not be renumbered.
 */
#pragma once
/// Record type and type codes of MS-NRBF shared by the reader and the writer.

#include <cstdint>
#include <string_view>

namespace TorvaneFramework::Runtime::Utils::nrbf {

// Codes 18 to 20 are left out on purpose of the numbering: after `kArraySingleString` (17) it
// jumps to 21, so a range check alone does not prove a code valid.
enum RecordType : std::uint8_t {
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
    kMethodCall = 21,
    kMethodReturn = 22,
};

enum BinaryType : std::uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

// Only the two primitives that `NrbfMemberType` can express are listed; the format defines more.
enum PrimitiveType : std::uint8_t {
    kBooleanPrimitive = 1,
    kInt32Primitive = 8,
};

enum BinaryArrayType : std::uint8_t { kSingleArray = 0 };

/// Name of a record type for messages ("unknown" for codes the format does not define).
constexpr std::string_view RecordTypeName(unsigned code) {
    // Indexed by record code, so the order must follow `RecordType` from 0 to 17 without gaps.
    constexpr std::string_view names[] = {"SerializedStreamHeader",
                                          "ClassWithId",
                                          "SystemClassWithMembers",
                                          "ClassWithMembers",
                                          "SystemClassWithMembersAndTypes",
                                          "ClassWithMembersAndTypes",
                                          "BinaryObjectString",
                                          "BinaryArray",
                                          "MemberPrimitiveTyped",
                                          "MemberReference",
                                          "ObjectNull",
                                          "MessageEnd",
                                          "BinaryLibrary",
                                          "ObjectNullMultiple256",
                                          "ObjectNullMultiple",
                                          "ArraySinglePrimitive",
                                          "ArraySingleObject",
                                          "ArraySingleString"};
    // Bounds the lookup: code 9 gives "MemberReference", while 18 passes every test and ends as
    // "unknown".
    if (code < std::size(names)) {
        return names[code];
    }
    if (code == kMethodCall) {
        return "MethodCall";
    }
    if (code == kMethodReturn) {
        return "MethodReturn";
    }
    return "unknown";
}

} // namespace TorvaneFramework::Runtime::Utils::nrbf
