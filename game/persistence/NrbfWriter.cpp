/*
 * Appends MS-NRBF records to one byte buffer, each as a type byte followed by its fields. The
 * order of calls is the order of the stream and is not checked here: the header comes first, a
 * library before the classes that name it, a class's values straight after its record, and the
 * message end last.
 */
#include "game/persistence/NrbfWriter.h"

void NrbfWriter::int32(std::int32_t value) {
    const auto u = std::uint32_t(value);
    u8(std::uint8_t(u));
    u8(std::uint8_t(u >> 8));
    u8(std::uint8_t(u >> 16));
    u8(std::uint8_t(u >> 24));
}

// Writes seven bits per byte, lowest first, with the top bit set while more follow. For 300 the
// loop emits AC and leaves 2, so the prefix is AC 02.
void NrbfWriter::lengthPrefixed(const std::string& text) {
    auto length = std::uint32_t(text.size());
    while (length >= 0x80) {
        u8(std::uint8_t(length | 0x80));
        length >>= 7;
    }
    u8(std::uint8_t(length));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void NrbfWriter::header(std::int32_t rootId) {
    record(NrbfRecordType::SerializedStreamHeader);
    int32(rootId);
    int32(-1);
    int32(1);
    int32(0);
}

void NrbfWriter::library(std::int32_t id, const std::string& name) {
    record(NrbfRecordType::BinaryLibrary);
    int32(id);
    lengthPrefixed(name);
}

void NrbfWriter::classWithMembersAndTypes(std::int32_t id, const std::string& name,
                                          const std::vector<NrbfMemberInfo>& members, bool system,
                                          std::int32_t libraryId) {
    record(system ? NrbfRecordType::SystemClassWithMembersAndTypes
                  : NrbfRecordType::ClassWithMembersAndTypes);
    int32(id);
    lengthPrefixed(name);
    int32(std::int32_t(members.size()));
    // Names, type bytes and extra type data form three separate blocks, so these loops cannot be
    // merged.
    for (const NrbfMemberInfo& m : members) lengthPrefixed(m.name);
    for (const NrbfMemberInfo& m : members) u8(std::uint8_t(m.type));
    for (const NrbfMemberInfo& m : members) {
        if (m.type == NrbfBinaryType::Primitive) {
            u8(std::uint8_t(m.primitive));
        } else if (m.type == NrbfBinaryType::SystemClass) {
            lengthPrefixed(m.typeName);
        } else if (m.type == NrbfBinaryType::Class) {
            lengthPrefixed(m.typeName);
            int32(m.libraryId);
        }
    }
    if (!system) int32(libraryId);
}

void NrbfWriter::classWithId(std::int32_t id, std::int32_t metadataId) {
    record(NrbfRecordType::ClassWithId);
    int32(id);
    int32(metadataId);
}

void NrbfWriter::classArray(std::int32_t id, std::int32_t length, const std::string& typeName,
                            std::int32_t libraryId) {
    record(NrbfRecordType::BinaryArray);
    int32(id);
    u8(0);  // single dimension, zero lower bound
    int32(1);
    int32(length);
    u8(std::uint8_t(NrbfBinaryType::Class));
    lengthPrefixed(typeName);
    int32(libraryId);
}

// An id is taken only when the text is new, so repeats leave no gap in the numbering. Text written
// directly through string() is not remembered here.
void NrbfWriter::stringValue(const std::string& text) {
    auto it = strings_.find(text);
    if (it != strings_.end()) {
        reference(it->second);
        return;
    }
    const std::int32_t id = nextId();
    strings_.emplace(text, id);
    string(id, text);
}

void NrbfWriter::string(std::int32_t id, const std::string& text) {
    record(NrbfRecordType::BinaryObjectString);
    int32(id);
    lengthPrefixed(text);
}

void NrbfWriter::reference(std::int32_t id) {
    record(NrbfRecordType::MemberReference);
    int32(id);
}

void NrbfWriter::nulls(std::int32_t count) {
    writeNullRun(*this, count);
}

void NrbfWriter::boolean(bool value) {
    u8(value ? 1 : 0);
}

void NrbfWriter::messageEnd() {
    record(NrbfRecordType::MessageEnd);
}
