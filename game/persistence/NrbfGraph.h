#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The objects of one binary stream as read, before anyone decides which record they form.
// Every object carries the id the stream gave it; inline objects are stored like referenced ones,
// and the value that held them becomes a reference, so consumers see one uniform graph.

enum class NrbfRecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
};

enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class NrbfPrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Int32 = 8,
};

struct NrbfMemberInfo {
    std::string name;
    NrbfBinaryType type = NrbfBinaryType::Primitive;
    NrbfPrimitiveType primitive = NrbfPrimitiveType::None;  // Primitive members
    std::string typeName;                                   // SystemClass and Class members
    std::int32_t libraryId = 0;                             // Class members

    bool operator==(const NrbfMemberInfo&) const = default;
};

struct NrbfClassInfo {
    std::string name;
    bool system = false;         // a class of the platform's core library (no library record)
    std::int32_t libraryId = 0;  // otherwise
    std::vector<NrbfMemberInfo> members;
};

struct NrbfValue {
    enum class Kind : std::uint8_t { Null, Reference, Boolean, Int32 };
    Kind kind = Kind::Null;
    std::int32_t number = 0;  // the id for a reference, 0 or 1 for a Boolean, the Int32 itself
};

struct NrbfObject {
    enum class Kind : std::uint8_t { String, Class, Array };
    Kind kind = Kind::String;
    std::int32_t id = 0;
    std::string text;              // String
    std::size_t classIndex = 0;    // Class: index into NrbfGraph::classes
    std::vector<NrbfValue> values; // Class: one per member, in member order; Array: the elements
    // Array of class instances: the element class and its library.
    std::string elementTypeName;
    bool elementSystem = false;
    std::int32_t elementLibraryId = 0;
};

struct NrbfGraph {
    std::int32_t rootId = 0;
    std::map<std::int32_t, std::string> libraries;
    std::vector<NrbfClassInfo> classes;
    std::map<std::int32_t, std::size_t> classByObjectId;  // layouts a ClassWithId may reuse
    std::vector<NrbfObject> objects;
    // An ordered map: ids come from the stream, and a hash table keyed by hostile ids could be made slow.
    std::map<std::int32_t, std::size_t> objectById;

    const NrbfObject* find(std::int32_t id) const {
        auto it = objectById.find(id);
        return it == objectById.end() ? nullptr : &objects[it->second];
    }
    const NrbfClassInfo& classOf(const NrbfObject& object) const { return classes[object.classIndex]; }
    const std::string* libraryName(std::int32_t id) const {
        auto it = libraries.find(id);
        return it == libraries.end() ? nullptr : &it->second;
    }
};
