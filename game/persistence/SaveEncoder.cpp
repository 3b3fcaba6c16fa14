/*
 * Lays out a record as an NRBF byte stream by two routes. The encodeGeneric functions hand typed
 * records to an NrbfWriter; the encode functions copy prepared layout constants and values into an
 * Out buffer whose size they add up beforehand. On both routes ids come from one counter in the
 * order of the calls, so moving a nextId(), next() or text() call changes the ids in the stream.
 * Objects are referred to first and written later, in the same order. The overloads that take a
 * SavedRecord pick the function for the type it holds.
 */
#include "game/persistence/SaveEncoder.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "game/persistence/NrbfWriter.h"
#include "game/persistence/SaveLayout.h"

namespace {

// String members need no extra type data, while a primitive member also names its primitive type;
// the type name and library id left blank here are for class-typed members.
NrbfMemberInfo stringMember(const char* name) {
    return {name, NrbfBinaryType::String, {}, {}, 0};
}
NrbfMemberInfo primitiveMember(const char* name, NrbfPrimitiveType type) {
    return {name, NrbfBinaryType::Primitive, type, {}, 0};
}

// A text member: its string (shared by value), or a null reference for a null one, as the platform's
// writer leaves it.
void text(NrbfWriter& w, const StoredText& value) {
    if (value)
        w.stringValue(*value);
    else
        w.nulls(1);
}

// Header and library; returns the library id. The root always gets id 1.
std::int32_t begin(NrbfWriter& w, const std::string& libraryName) {
    // This id must be taken before any other, because the class records below are given the
    // literal 1 for the root.
    const std::int32_t rootId = w.nextId();
    w.header(rootId);
    const std::int32_t libraryId = w.nextId();
    w.library(libraryId, libraryName);
    return libraryId;
}

// Writes the root, the list, its backing array and then the entries. Member values carry no names
// in the stream, so they must follow in the order in which the members were declared.
std::vector<std::uint8_t> encodeGeneric(const Data& data, const std::string& libraryName) {
    NrbfWriter w;
    const std::int32_t lib = begin(w, libraryName);
    const std::string listType = SaveEncoder::levelListTypeName(libraryName);
    w.classWithMembersAndTypes(1, Data::typeName,
                               {stringMember("username"),
                                stringMember("skinMaterial"),
                                stringMember("shirtMaterial"),
                                stringMember("shortMaterial"),
                                stringMember("lastLevel"),
                                {"levelsUnlocked", NrbfBinaryType::SystemClass, {}, listType, 0}},
                               false, lib);
    text(w, data.username);
    text(w, data.skinMaterial);
    text(w, data.shirtMaterial);
    text(w, data.shortMaterial);
    text(w, data.lastLevel);
    // The list is not nested in the root: the root's last member is a reference, and the list's
    // own record follows under the same id.
    const std::int32_t listId = w.nextId();
    w.reference(listId);

    const StoredList<LevelItemData>& levels = data.levelsUnlocked;
    w.classWithMembersAndTypes(
        listId, listType,
        {{"_items", NrbfBinaryType::Class, {}, std::string(LevelItemData::typeName) + "[]", lib},
         primitiveMember("_size", NrbfPrimitiveType::Int32),
         primitiveMember("_version", NrbfPrimitiveType::Int32)},
        true, 0);
    const std::int32_t arrayId = w.nextId();
    w.reference(arrayId);
    w.int32(levels.size());
    w.int32(levels.version());

    // The array's length is the list's capacity, not its size, so the slots past the last entry
    // must be filled with nulls: capacity 4 with 3 entries gives three references and a run of one
    // null.
    w.classArray(arrayId, levels.capacity(), LevelItemData::typeName, lib);
    // The entries take their ids before any best time is written, which keeps those ids
    // consecutive. encode() relies on the same numbering.
    std::vector<std::int32_t> itemIds;
    itemIds.reserve(std::size_t(levels.size()));
    for (std::int32_t i = 0; i < levels.size(); ++i) {
        itemIds.push_back(w.nextId());
        w.reference(itemIds.back());
    }
    w.nulls(levels.capacity() - levels.size());

    for (std::size_t i = 0; i < itemIds.size(); ++i) {
        // The first entry carries the class description; later ones give the first entry's id
        // instead of repeating the member list.
        if (i == 0)
            w.classWithMembersAndTypes(itemIds[0], LevelItemData::typeName, {stringMember("bestTime")}, false,
                                       lib);
        else
            w.classWithId(itemIds[i], itemIds[0]);
        text(w, levels[i].storedBestTime());
    }
    w.messageEnd();
    return w.take();
}

std::vector<std::uint8_t> encodeGeneric(const GameData::SettingData& data, const std::string& libraryName) {
    NrbfWriter w;
    const std::int32_t lib = begin(w, libraryName);
    w.classWithMembersAndTypes(1, GameData::SettingData::typeName,
                               {primitiveMember("isBgm", NrbfPrimitiveType::Boolean),
                                primitiveMember("isSfx", NrbfPrimitiveType::Boolean),
                                primitiveMember("skybox", NrbfPrimitiveType::Int32),
                                primitiveMember("enviroment", NrbfPrimitiveType::Int32)},
                               false, lib);
    // These values sit inline in the root, so no further objects follow them.
    w.boolean(data.isBgm);
    w.boolean(data.isSfx);
    w.int32(data.skybox);
    w.int32(data.enviroment);
    w.messageEnd();
    return w.take();
}

std::vector<std::uint8_t> encodeGeneric(const GameData::PlayerData& data, const std::string& libraryName) {
    NrbfWriter w;
    const std::int32_t lib = begin(w, libraryName);
    w.classWithMembersAndTypes(1, GameData::PlayerData::typeName,
                               {primitiveMember("money", NrbfPrimitiveType::Int32),
                                stringMember("currentSkin"), stringMember("currentWeapon")},
                               false, lib);
    w.int32(data.money);
    text(w, data.currentSkin);
    text(w, data.currentWeapon);
    w.messageEnd();
    return w.take();
}

}  // namespace

std::string SaveEncoder::libraryName(const std::string& simpleName) {
    return simpleName + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

// The library's full name goes inside the inner brackets, commas included; those brackets keep its
// commas from being read as separators between type arguments.
std::string SaveEncoder::levelListTypeName(const std::string& libraryName) {
    return std::string("System.Collections.Generic.List`1[[") + LevelItemData::typeName + ", " + libraryName +
           "]]";
}

std::vector<std::uint8_t> SaveEncoder::encodeGeneric(const SavedRecord& record,
                                                     const std::string& libraryName) {
    // The leading :: is needed: inside this member function the plain name finds the class's own
    // encodeGeneric, which hides the overloads above.
    return std::visit([&](const auto& r) { return ::encodeGeneric(r, libraryName); }, record);
}

namespace {

using namespace save_layout;

// Bytes written straight into a buffer sized once for the worst case of the record.
class Out {
public:
    // The bound must cover all bytes written later, since the writing methods advance p_ without
    // comparing it with the end. p_ points into bytes_, so the vector must keep its storage until
    // take().
    explicit Out(std::size_t bound) : bytes_(bound), p_(bytes_.data()) {}

    void u8(std::uint8_t v) { *p_++ = v; }
    void int32(std::int32_t value) {
        // Going through an unsigned value makes the shifts plain bit moves for negative numbers
        // too. The low byte comes first, so -2 is written as FE FF FF FF.
        const auto u = std::uint32_t(value);
        p_[0] = std::uint8_t(u);
        p_[1] = std::uint8_t(u >> 8);
        p_[2] = std::uint8_t(u >> 16);
        p_[3] = std::uint8_t(u >> 24);
        p_ += 4;
    }
    void raw(std::string_view s) {
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }
    // Writes seven bits per byte, lowest group first, with the top bit set while more follow. For
    // 300 the first byte is AC (the low bits 2C plus 80) and the remaining 300 >> 7 = 2 gives the
    // byte 02.
    void lengthPrefix(std::size_t size) {
        auto length = std::uint32_t(size);
        while (length >= 0x80) {
            u8(std::uint8_t(length | 0x80));
            length >>= 7;
        }
        u8(std::uint8_t(length));
    }
    void lengthPrefixed(std::string_view s) {
        lengthPrefix(s.size());
        raw(s);
    }
    void record(NrbfRecordType type) { u8(std::uint8_t(type)); }
    void reference(std::int32_t id) {
        record(NrbfRecordType::MemberReference);
        int32(id);
    }
    void nulls(std::int32_t count) { writeNullRun(*this, count); }

    // Cuts the buffer from its worst-case size to the bytes written, then moves it out, so this is
    // the last call on an Out.
    std::vector<std::uint8_t> take() {
        bytes_.resize(std::size_t(p_ - bytes_.data()));
        return std::move(bytes_);
    }

private:
    // Must stay declared before p_, because members are initialised in this order and p_ takes its
    // start from the vector.
    std::vector<std::uint8_t> bytes_;
    std::uint8_t* p_;
};

// Worst cases: a length prefix takes at most 5 bytes, a text member a record byte and an id besides.
constexpr std::size_t kPrefixBound = 5;
// The sum is for a text written in full. A null takes one byte and a repeated text five, so both
// fit within it.
std::size_t textBound(const StoredText& t) {
    return 1 + 4 + kPrefixBound + (t ? t->size() : 0);
}

// Ids come from one counter; a text is written once and referred to afterwards, as NrbfWriter does.
class Ids {
public:
    std::int32_t next() { return next_++; }

    // True when a string with this text was written before, with its id; else gives the text a new id.
    bool shared(std::string_view text, std::int32_t& id) {
        // Once the map has entries it holds all the texts seen so far, and the array is no longer
        // searched. next_ moves on only when the text was new, so a repeat uses up no id.
        if (!spill_.empty()) {
            auto [it, added] = spill_.emplace(text, next_);
            id = it->second;
            if (added) ++next_;
            return !added;
        }
        for (std::size_t i = 0; i < count_; ++i)
            if (seen_[i].text == text) {
                id = seen_[i].id;
                return true;
            }
        id = next_++;
        // The first 24 distinct texts stay in the array. The 25th finds it full, and then those 24
        // and the new one go into the map with the ids they already have.
        if (count_ < seen_.size()) {
            seen_[count_++] = {text, id};
        } else {
            // Past a handful of texts a linear search would grow with the square of the list.
            for (const Seen& s : seen_) spill_.emplace(s.text, s.id);
            spill_.emplace(text, id);
        }
        return false;
    }

private:
    struct Seen {
        // A view of the record's own string, which must stay alive and unchanged while the ids are
        // in use.
        std::string_view text;
        std::int32_t id;
    };
    // Starts at 1 so that the root, which asks first, gets the id written as a literal in the
    // class records.
    std::int32_t next_ = 1;
    std::array<Seen, 24> seen_{};
    std::size_t count_ = 0;
    std::unordered_map<std::string_view, std::int32_t> spill_;
};

void text(Out& out, Ids& ids, const StoredText& value) {
    // An empty text is not a null one: it goes on to get an id and a string record of length 0.
    if (!value) {
        out.record(NrbfRecordType::ObjectNull);
        return;
    }
    std::int32_t id = 0;
    if (ids.shared(*value, id)) {
        out.reference(id);
        return;
    }
    out.record(NrbfRecordType::BinaryObjectString);
    out.int32(id);
    out.lengthPrefixed(*value);
}

// Header and library record; the root always gets id 1 and the library id 2.
std::int32_t begin(Out& out, Ids& ids, std::string_view libraryName) {
    const std::int32_t rootId = ids.next();
    out.record(NrbfRecordType::SerializedStreamHeader);
    out.int32(rootId);
    out.raw(kHeaderTail);
    const std::int32_t libraryId = ids.next();
    out.record(NrbfRecordType::BinaryLibrary);
    out.int32(libraryId);
    out.lengthPrefixed(libraryName);
    return libraryId;
}

std::size_t beginBound(std::string_view libraryName) {
    // The terms follow begin(): record byte, root id and header tail, then record byte, library id
    // and the prefixed library name.
    return 1 + 4 + kHeaderTail.size() + 1 + 4 + kPrefixBound + libraryName.size();
}

// The layout stops short of the library id, which the caller must write next; for Data the list
// type's name comes between the two.
void classStart(Out& out, std::int32_t id, std::string_view layout) {
    out.record(NrbfRecordType::ClassWithMembersAndTypes);
    out.int32(id);
    out.raw(layout);
}

void listType(Out& out, std::string_view libraryName) {
    // The prefix counts the three pieces together, because they form a single string in the
    // stream.
    out.lengthPrefix(kListTypePrefix.size() + libraryName.size() + kListTypeSuffix.size());
    out.raw(kListTypePrefix);
    out.raw(libraryName);
    out.raw(kListTypeSuffix);
}

}  // namespace

// With five distinct texts and two levels the ids run: root 1, library 2, texts 3 to 7, list 8,
// array 9, entries 10 and 11, and the first new best time 12.
std::vector<std::uint8_t> SaveEncoder::encode(const Data& data, const std::string& libraryName) {
    const StoredList<LevelItemData>& levels = data.levelsUnlocked;
    const std::size_t listTypeBound =
        kPrefixBound + kListTypePrefix.size() + libraryName.size() + kListTypeSuffix.size();
    // The bound is added up in the order of the writes below, and a write added there needs its
    // bytes added here. This line covers the start of the stream and the root up to its library
    // id.
    std::size_t bound = beginBound(libraryName) + 1 + 4 + kDataClass.size() + listTypeBound + 4;
    for (const StoredText* t :
         {&data.username, &data.skinMaterial, &data.shirtMaterial, &data.shortMaterial, &data.lastLevel})
        bound += textBound(*t);
    // The two fives are the references to the list and to the array; the 8 is the size and
    // version.
    bound += 5 + 1 + 4 + listTypeBound + kListMembers.size() + 4 + kListPrimitives.size() + 5 + 8;
    bound += 1 + 4 + kArrayShape.size() + 4 + kArrayElement.size() + 4 + 5;
    bound += 1 + 4 + kItemClass.size() + 4;
    // Per entry: 5 for its reference in the array, 9 for a record byte and two ids, and its best
    // time. The first entry's longer class record is counted just above.
    for (const LevelItemData& item : levels) bound += 5 + 9 + textBound(item.storedBestTime());
    bound += 1;

    Out out(bound);
    Ids ids;
    const std::int32_t lib = begin(out, ids, libraryName);
    classStart(out, 1, kDataClass);
    listType(out, libraryName);
    out.int32(lib);
    text(out, ids, data.username);
    text(out, ids, data.skinMaterial);
    text(out, ids, data.shirtMaterial);
    text(out, ids, data.shortMaterial);
    text(out, ids, data.lastLevel);
    const std::int32_t listId = ids.next();
    out.reference(listId);

    out.record(NrbfRecordType::SystemClassWithMembersAndTypes);
    out.int32(listId);
    listType(out, libraryName);
    out.raw(kListMembers);
    // This library id belongs to the type of the list's array member. A system class record has no
    // library id of its own.
    out.int32(lib);
    out.raw(kListPrimitives);
    const std::int32_t arrayId = ids.next();
    out.reference(arrayId);
    out.int32(levels.size());
    out.int32(levels.version());

    out.record(NrbfRecordType::BinaryArray);
    out.int32(arrayId);
    out.raw(kArrayShape);
    out.int32(levels.capacity());
    out.raw(kArrayElement);
    out.int32(lib);
    // Entries get consecutive ids before any of their texts does.
    const std::int32_t firstItem = levels.size() > 0 ? ids.next() : 0;
    for (std::int32_t i = 0; i < levels.size(); ++i) out.reference(i == 0 ? firstItem : ids.next());
    out.nulls(levels.capacity() - levels.size());

    for (std::int32_t i = 0; i < levels.size(); ++i) {
        if (i == 0) {
            classStart(out, firstItem, kItemClass);
            out.int32(lib);
        } else {
            out.record(NrbfRecordType::ClassWithId);
            // Works out the id already given in the array: with firstItem 10, entry 1 is 11. This
            // holds because no other id is taken between the entries' ids.
            out.int32(firstItem + i);
            out.int32(firstItem);
        }
        text(out, ids, levels[std::size_t(i)].storedBestTime());
    }
    out.record(NrbfRecordType::MessageEnd);
    return out.take();
}

std::vector<std::uint8_t> SaveEncoder::encode(const GameData::SettingData& data,
                                              const std::string& libraryName) {
    // After the class layout come 4 bytes of library id, 2 for the flags, 8 for the two numbers
    // and 1 for the end record.
    Out out(beginBound(libraryName) + 1 + 4 + kSettingClass.size() + 4 + 2 + 8 + 1);
    Ids ids;
    const std::int32_t lib = begin(out, ids, libraryName);
    classStart(out, 1, kSettingClass);
    out.int32(lib);
    out.u8(data.isBgm ? 1 : 0);
    out.u8(data.isSfx ? 1 : 0);
    out.int32(data.skybox);
    out.int32(data.enviroment);
    out.record(NrbfRecordType::MessageEnd);
    return out.take();
}

std::vector<std::uint8_t> SaveEncoder::encode(const GameData::PlayerData& data,
                                              const std::string& libraryName) {
    Out out(beginBound(libraryName) + 1 + 4 + kPlayerClass.size() + 4 + 4 + textBound(data.currentSkin) +
            textBound(data.currentWeapon) + 1);
    Ids ids;
    const std::int32_t lib = begin(out, ids, libraryName);
    classStart(out, 1, kPlayerClass);
    out.int32(lib);
    out.int32(data.money);
    text(out, ids, data.currentSkin);
    // If both names have the same text, this one becomes a reference to the string just written.
    text(out, ids, data.currentWeapon);
    out.record(NrbfRecordType::MessageEnd);
    return out.take();
}

std::vector<std::uint8_t> SaveEncoder::encode(const SavedRecord& record, const std::string& libraryName) {
    // Here r has its concrete type, so the exact overload is chosen over this one and the call
    // does not recurse.
    return std::visit([&](const auto& r) { return encode(r, libraryName); }, record);
}
