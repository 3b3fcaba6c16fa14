/*
 * Turns a save stream, or a graph already read from one, into one of three saved records. Decoding
 * from bytes tries the typed decoder first and falls back to building a graph, which Resolver then
 * checks against the expected class names, member layouts and libraries while copying values out.
 * Layouts are checked before values are indexed, since the positions used for values are those of
 * the expected member lists.
 */
#include "game/persistence/SaveDecoder.h"

#include <initializer_list>
#include <optional>
#include <string>

#include "game/persistence/SaveEncoder.h"
#include "game/persistence/TypedSaveDecoder.h"

namespace {

// One member a class must have at a given position. The primitive stays None for non-primitive
// types and is compared too, so an Int32 where a Boolean belongs is refused.
struct ExpectedMember {
    const char* name;
    NrbfBinaryType type;
    NrbfPrimitiveType primitive = NrbfPrimitiveType::None;
};

constexpr ExpectedMember kString(const char* name) {
    return {name, NrbfBinaryType::String};
}
constexpr ExpectedMember kInt32(const char* name) {
    return {name, NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32};
}
constexpr ExpectedMember kBoolean(const char* name) {
    return {name, NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean};
}

// Walks the graph from the root along the one shape each record has; never follows a reference that
// the shape does not expect, so a cycle or a wrong link ends in an error instead of a loop.
class Resolver {
public:
    explicit Resolver(const NrbfGraph& graph) : g_(graph) {}

    NrbfResult<SavedRecord> run() {
        std::optional<SavedRecord> record = root();
        if (!record) return *error_;
        return std::move(*record);
    }

private:
    // Held by reference, so the graph must outlive the resolver; texts are copied into the record.
    const NrbfGraph& g_;
    std::optional<NrbfError> error_;

    // Records the first problem only. The offset is 0 because a mismatch in the graph has no
    // stream position to report.
    bool reject(std::string detail) {
        if (!error_) error_ = NrbfError{NrbfErrorCode::WrongShape, 0, std::move(detail)};
        return false;
    }
    // The same as reject() for functions that return an optional, since nullopt converts to any of
    // them.
    std::nullopt_t fail(std::string detail) {
        reject(std::move(detail));
        return std::nullopt;
    }

    // Follows a reference and requires the target to be of the given kind. A null result means the
    // error is already recorded, so callers just return. An id that is not found gets the same
    // message as a wrong kind.
    const NrbfObject* object(const NrbfValue& v, NrbfObject::Kind kind, const std::string& what) {
        if (v.kind != NrbfValue::Kind::Reference) {
            reject(what + " is " + (v.kind == NrbfValue::Kind::Null ? "null" : "a primitive"));
            return nullptr;
        }
        const NrbfObject* o = g_.find(v.number);
        if (!o || o->kind != kind) {
            reject(what + " refers to id " + std::to_string(v.number) + ", an object of another kind");
            return nullptr;
        }
        return o;
    }

    // A text member: a string, or null where the member held no string.
    bool text(const NrbfValue& v, const std::string& what, StoredText& out) {
        // Null is kept apart from an empty string, so the two remain distinguishable in the
        // record.
        if (v.kind == NrbfValue::Kind::Null) {
            out.reset();
            return true;
        }
        const NrbfObject* o = object(v, NrbfObject::Kind::String, what);
        if (!o) return false;
        out = o->text;
        return true;
    }

    // Requires exactly these members in this order. Success is what allows callers to read values
    // by fixed index and to use number without testing the value's kind, because the reader fills
    // values according to this layout.
    bool members(const NrbfClassInfo& info, std::initializer_list<ExpectedMember> expected) {
        if (info.members.size() != expected.size())
            return reject(info.name + " has " + std::to_string(info.members.size()) + " members");
        std::size_t i = 0;
        for (const ExpectedMember& e : expected) {
            const NrbfMemberInfo& m = info.members[i++];
            // i has already moved on, so the message uses i - 1.
            if (m.name != e.name || m.type != e.type || m.primitive != e.primitive)
                return reject(info.name + " member " + std::to_string(i - 1) + " is not " + e.name);
        }
        return true;
    }

    // The library name of a game class, or nullptr when `info` is not the game class `name`.
    const std::string* gameClass(const NrbfClassInfo& info, const char* name) {
        if (info.system || info.name != name) {
            reject(std::string("expected class ") + name + ", found " + info.name);
            return nullptr;
        }
        return g_.libraryName(info.libraryId);
    }

    // Picks the record type from the root's class name. System classes are refused first because
    // they have no library, and the dereference below needs one; for other classes the reader has
    // checked that the library was declared.
    std::optional<SavedRecord> root() {
        const NrbfObject* root = g_.find(g_.rootId);
        if (!root || root->kind != NrbfObject::Kind::Class) return fail("root is not a class instance");
        const NrbfClassInfo& info = g_.classOf(*root);
        if (info.system) return fail("root is the system class " + info.name);
        const std::string& library = *g_.libraryName(info.libraryId);
        if (info.name == Data::typeName) return data(*root, library);
        if (info.name == GameData::SettingData::typeName) return settingData(*root);
        if (info.name == GameData::PlayerData::typeName) return playerData(*root);
        return fail("root class " + info.name + " is not a saved record");
    }

    std::optional<SavedRecord> settingData(const NrbfObject& root) {
        if (!members(g_.classOf(root),
                     {kBoolean("isBgm"), kBoolean("isSfx"), kInt32("skybox"), kInt32("enviroment")}))
            return std::nullopt;
        GameData::SettingData s;
        s.isBgm = root.values[0].number != 0;
        s.isSfx = root.values[1].number != 0;
        s.skybox = root.values[2].number;
        s.enviroment = root.values[3].number;
        return s;
    }

    std::optional<SavedRecord> playerData(const NrbfObject& root) {
        if (!members(g_.classOf(root), {kInt32("money"), kString("currentSkin"), kString("currentWeapon")}))
            return std::nullopt;
        GameData::PlayerData p;
        p.money = root.values[0].number;
        if (!text(root.values[1], "currentSkin", p.currentSkin) ||
            !text(root.values[2], "currentWeapon", p.currentWeapon))
            return std::nullopt;
        return p;
    }

    // Follows the chain from record to list to array to level entries. Names are compared at each
    // link, and the list's array, its element type and the entries must all belong to the same
    // library as the root.
    std::optional<SavedRecord> data(const NrbfObject& root, const std::string& library) {
        const std::string listType = SaveEncoder::levelListTypeName(library);
        const std::string arrayType = std::string(LevelItemData::typeName) + "[]";
        if (!members(g_.classOf(root), {kString("username"),
                                        kString("skinMaterial"),
                                        kString("shirtMaterial"),
                                        kString("shortMaterial"),
                                        kString("lastLevel"),
                                        {"levelsUnlocked", NrbfBinaryType::SystemClass}}))
            return std::nullopt;
        // Index 5 exists only because members() has just accepted six members.
        if (g_.classOf(root).members[5].typeName != listType)
            return fail("levelsUnlocked is not a list of levels");

        Data d;
        if (!text(root.values[0], "username", d.username) ||
            !text(root.values[1], "skinMaterial", d.skinMaterial) ||
            !text(root.values[2], "shirtMaterial", d.shirtMaterial) ||
            !text(root.values[3], "shortMaterial", d.shortMaterial) ||
            !text(root.values[4], "lastLevel", d.lastLevel))
            return std::nullopt;

        const NrbfObject* list = object(root.values[5], NrbfObject::Kind::Class, "levelsUnlocked");
        if (!list) return std::nullopt;
        const NrbfClassInfo& listInfo = g_.classOf(*list);
        // The member's declared type was checked above; this checks the class of the object
        // actually referred to, which the reader does not compare with the declaration.
        if (!listInfo.system || listInfo.name != listType)
            return fail("levelsUnlocked is a " + listInfo.name);
        if (!members(listInfo, {{"_items", NrbfBinaryType::Class}, kInt32("_size"), kInt32("_version")}))
            return std::nullopt;
        const NrbfMemberInfo& itemsMember = listInfo.members[0];
        // members() has established that _items is of type Class, the case in which the reader
        // verifies the library id, so the dereference has a target.
        if (itemsMember.typeName != arrayType || *g_.libraryName(itemsMember.libraryId) != library)
            return fail("_items is not an array of levels of the record's library");

        const NrbfObject* array = object(list->values[0], NrbfObject::Kind::Array, "_items");
        if (!array) return std::nullopt;
        // elementSystem is tested first because an array of a system class has no library id to
        // look up.
        if (array->elementSystem || array->elementTypeName != LevelItemData::typeName ||
            *g_.libraryName(array->elementLibraryId) != library)
            return fail("_items holds " + array->elementTypeName);
        // _size counts the entries in use, while the array may be longer. With four elements and
        // _size 3, entries 0 to 2 are read and the fourth is not looked at; a _size of 5 would
        // index past the end and is refused.
        const std::int32_t size = list->values[1].number;
        if (size < 0 || std::size_t(size) > array->values.size())
            return fail("_size " + std::to_string(size) + " outside the array");

        std::vector<LevelItemData> items;
        items.reserve(std::size_t(size));
        // Index of the last layout that passed, so entries sharing a class are checked once. It
        // starts empty, which differs from any index, so the first entry is checked.
        std::optional<std::size_t> checkedClass;
        for (std::int32_t i = 0; i < size; ++i) {
            const std::string what = "level entry " + std::to_string(i);
            // A null among the first _size entries is an error, not a skipped level.
            const NrbfObject* item = object(array->values[std::size_t(i)], NrbfObject::Kind::Class, what);
            if (!item) return std::nullopt;
            if (checkedClass != item->classIndex) {
                const std::string* itemLibrary = gameClass(g_.classOf(*item), LevelItemData::typeName);
                if (!itemLibrary) return std::nullopt;
                if (*itemLibrary != library) return fail(what + " is from another library");
                if (!members(g_.classOf(*item), {kString("bestTime")})) return std::nullopt;
                checkedClass = item->classIndex;
            }
            StoredText bestTime;
            if (!text(item->values[0], what, bestTime)) return std::nullopt;
            items.emplace_back(std::move(bestTime));
        }
        // The full array length and _version are handed over with the items, as neither can be
        // recovered from the entries in use.
        d.levelsUnlocked = StoredList<LevelItemData>(std::move(items), std::int32_t(array->values.size()),
                                                     list->values[2].number);
        return d;
    }
};

}  // namespace

NrbfResult<SavedRecord> SaveDecoder::decode(const NrbfGraph& graph) {
    return Resolver(graph).run();
}

// An empty result from the typed decoder is not reported as an error; the generic route then
// decides, and its error is the one the caller sees.
NrbfResult<SavedRecord> SaveDecoder::decode(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) {
    if (std::optional<SavedRecord> record = TypedSaveDecoder::decode(bytes, limits))
        return std::move(*record);
    return decodeGeneric(bytes, limits);
}

// Reader errors pass through with their stream offsets, while errors from the shape checks carry
// offset 0.
NrbfResult<SavedRecord> SaveDecoder::decodeGeneric(std::span<const std::uint8_t> bytes,
                                                   const NrbfLimits& limits) {
    NrbfResult<NrbfGraph> graph = NrbfReader::read(bytes, limits);
    if (!graph) return graph.error();
    return decode(graph.value());
}
