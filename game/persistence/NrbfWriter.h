#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/persistence/NrbfGraph.h"

// Writes the shortest record for a run of `count` nulls (none for 0): one ObjectNull, an
// ObjectNullMultiple256 up to 255, else an ObjectNullMultiple. Out has record(NrbfRecordType), u8 and
// int32, as NrbfWriter and the typed encoder's buffer do.
template <class Out>
void writeNullRun(Out& out, std::int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        out.record(NrbfRecordType::ObjectNull);
    } else if (count < 256) {
        out.record(NrbfRecordType::ObjectNullMultiple256);
        out.u8(std::uint8_t(count));
    } else {
        out.record(NrbfRecordType::ObjectNullMultiple);
        out.int32(count);
    }
}

// Emits MS-NRBF records. Ids come from one counter shared by objects and libraries, handed out in
// the order the caller asks for them; callers ask in the order the objects are first met, which is
// how the files we must match were numbered. Strings are shared by value: the first string with a
// given text is written, later ones become references to it.
class NrbfWriter {
public:
    std::int32_t nextId() { return next_++; }

    void header(std::int32_t rootId);
    void library(std::int32_t id, const std::string& name);
    // A class record with member types; `libraryId` is ignored for system classes.
    void classWithMembersAndTypes(std::int32_t id, const std::string& name,
                                  const std::vector<NrbfMemberInfo>& members, bool system,
                                  std::int32_t libraryId);
    void classWithId(std::int32_t id, std::int32_t metadataId);
    // A single-dimension array of instances of class `typeName` from library `libraryId`.
    void classArray(std::int32_t id, std::int32_t length, const std::string& typeName,
                    std::int32_t libraryId);

    // Member values and array elements.
    void stringValue(const std::string& text);              // shared by value
    void string(std::int32_t id, const std::string& text);  // always a new string object
    void reference(std::int32_t id);
    void nulls(std::int32_t count);
    void boolean(bool value);
    void int32(std::int32_t value);

    void messageEnd();
    // One raw byte, for hand-made streams.
    void byte(std::uint8_t v) { u8(v); }

    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    template <class Out>
    friend void writeNullRun(Out& out, std::int32_t count);

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void record(NrbfRecordType type) { u8(std::uint8_t(type)); }
    void lengthPrefixed(const std::string& text);

    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::int32_t> strings_;
    std::int32_t next_ = 1;
};
