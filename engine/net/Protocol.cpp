/*
 * Turns protocol messages into MessagePack bytes and back, and holds the name checks and pose
 * conversions that go with them. A packet goes through decode: a size bound, the parse, a lookup
 * of its kind for the side that sent it, then a check of each field against the table in rules().
 * What comes out has exactly the fields of its table row, in range, so its reader can index them
 * without testing again. encode checks nothing, so a bad value shows up only when the other end
 * decodes it. The only shared state is that table, built on first use and read-only afterwards.
 */
#include "engine/net/Protocol.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine::net::protocol {

namespace {

enum class Type { String, Int, Bool, Floats, RoomList, IdList };

// What min and max mean depends on the type. Bool, RoomList and IdList use neither; the limits of
// the two lists are written into checkField.
struct FieldRule {
    const char* name;
    Type type;
    long long min = 0;  // Int: smallest value; Floats: count
    long long max = 0;  // Int: largest value; String: longest length
};

// The field list is exact: decode wants each field named here and refuses extra ones. A field
// added on one end alone therefore makes the other end drop the whole message. Order in the list
// doesn't matter, since fields are found by name.
struct KindRule {
    Kind kind;
    From from;
    std::vector<FieldRule> fields;
};

// 2^30 = 1073741824, which still fits a 32-bit signed int.
constexpr long long kMaxId = (1LL << 30);

// There is no smallest length, so an empty string passes; a receiver that needs a non-empty one
// has to test for it.
FieldRule str(const char* n, size_t maxLen) {
    return {n, Type::String, 0, static_cast<long long>(maxLen)};
}
FieldRule integer(const char* n, long long lo, long long hi) {
    return {n, Type::Int, lo, hi};
}
// The count goes into the min slot and is compared for equality, not as a lower limit.
FieldRule floats(const char* n, int count) {
    return {n, Type::Floats, count, 0};
}
FieldRule boolean(const char* n) {
    return {n, Type::Bool};
}

// One row for each kind and the side allowed to send it. A kind without a row here is refused by
// decode as unknown, so a new kind needs a row as well as its name in kindName. The table is
// static, so decode can keep a pointer to a row.
const std::vector<KindRule>& rules() {
    static const std::vector<KindRule> table = {
        {Kind::Hello, From::Client, {str("v", kMaxVersionLength)}},
        {Kind::JoinLobby, From::Client, {}},
        {Kind::CreateRoom, From::Client, {str("name", kMaxRoomNameLength), integer("max", 0, 255)}},
        {Kind::JoinRoom, From::Client, {str("name", kMaxRoomNameLength)}},
        {Kind::JoinRandom, From::Client, {}},
        {Kind::LeaveRoom, From::Client, {}},
        {Kind::LoadLevel, From::Client, {str("scene", kMaxSceneNameLength)}},
        {Kind::Instantiate,
         From::Client,
         {integer("n", 1, kMaxId), str("tpl", kMaxTemplateLength), floats("pos", 3), floats("rot", 4),
          integer("group", 0, 255), str("name", kMaxPlayerNameLength)}},
        {Kind::State,
         From::Client,
         {integer("n", 1, kMaxId), floats("pos", 3), floats("rot", 4), floats("vel", 3),
          floats("anim", kAnimValues)}},
        {Kind::Ready, From::Client, {}},
        {Kind::Finish, From::Client, {integer("ms", 0, kMaxRaceMs)}},
        {Kind::HelloMoved, From::Client, {str("v", kMaxVersionLength)}},
        {Kind::Rejoin,
         From::Client,
         {str("room", kMaxRoomNameLength), integer("id", 1, kMaxId), str("token", kTokenLength)}},

        {Kind::Welcome, From::Server, {integer("id", 1, kMaxId)}},
        {Kind::Refused, From::Server, {str("reason", kMaxReasonLength)}},
        {Kind::LobbyJoined, From::Server, {}},
        {Kind::RoomList, From::Server, {{"rooms", Type::RoomList}}},
        {Kind::Joined,
         From::Server,
         {str("room", kMaxRoomNameLength), integer("count", 1, kMaxPlayersPerRoom),
          integer("max", 1, kMaxPlayersPerRoom), integer("master", 1, kMaxId), integer("id", 1, kMaxId),
          boolean("created"), str("scene", kMaxSceneNameLength), str("token", kTokenLength)}},
        {Kind::RequestFailed,
         From::Server,
         {integer("op", 1, 3),
          integer("code", std::numeric_limits<short>::min(), std::numeric_limits<short>::max()),
          str("msg", kMaxReasonLength)}},
        {Kind::PlayerEntered,
         From::Server,
         {integer("id", 1, kMaxId), integer("count", 1, kMaxPlayersPerRoom)}},
        {Kind::PlayerLeft,
         From::Server,
         {integer("id", 1, kMaxId), integer("master", 1, kMaxId), integer("count", 1, kMaxPlayersPerRoom)}},
        {Kind::Left, From::Server, {}},
        {Kind::LevelLoad, From::Server, {str("scene", kMaxSceneNameLength)}},
        {Kind::Spawn,
         From::Server,
         {integer("owner", 1, kMaxId), integer("n", 1, kMaxId), str("tpl", kMaxTemplateLength),
          floats("pos", 3), floats("rot", 4), integer("group", 0, 255), str("name", kMaxPlayerNameLength)}},
        {Kind::RemoteState,
         From::Server,
         {integer("owner", 1, kMaxId), integer("n", 1, kMaxId), floats("pos", 3), floats("rot", 4),
          floats("vel", 3), floats("anim", kAnimValues)}},
        {Kind::StartAt, From::Server, {integer("in", 0, kMaxStartDelayMs)}},
        {Kind::Result, From::Server, {{"order", Type::IdList}, integer("count", 1, kMaxPlayersPerRoom)}},
        {Kind::FinishRefused, From::Server, {str("reason", kMaxReasonLength)}},
        {Kind::PlayerReady, From::Server, {integer("id", 1, kMaxId)}},
        {Kind::Move,
         From::Server,
         {str("host", kMaxHostLength), integer("port", 1, 65535), str("room", kMaxRoomNameLength),
          integer("op", kMoveOnly, 3)}},
        {Kind::RoomChanges, From::Server, {{"rooms", Type::RoomList}}},
    };
    return table;
}

// Valid UTF-8 (shortest forms, no surrogates, nothing past U+10FFFF) and no control character.
bool printable(const std::string& s) {
    // i stands on the first byte of a character at the top of each pass. An empty string never
    // enters the loop and counts as printable.
    size_t i = 0;
    while (i < s.size()) {
        auto u = static_cast<unsigned char>(s[i]);
        if (u < 0x80) {
            if (u < 0x20 || u == 0x7f) return false;
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow. 0x80 to 0xbf can't start a
        // character and give -1.
        int extra = u >= 0xf0 ? 3 : u >= 0xe0 ? 2 : u >= 0xc0 ? 1 : -1;
        // The test for -1 has to come first, as the cast would turn it into a huge size. The last
        // continuation byte must lie inside the string: with size 3, a two-byte character may
        // start at 1 (1 + 1 < 3) but not at 2.
        if (extra < 0 || u > 0xf4 || i + static_cast<size_t>(extra) >= s.size()) return false;
        // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for one, two or
        // three extra bytes. Bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = u & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3f);
        }
        // Smallest code point that needs each length, indexed by extra. C0 AF would decode to
        // 0x2F, a slash, but 0x2F is below 0x80 and is refused; the byte searches for '/' in the
        // name checks below rely on that.
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        if (cp >= 0x80 && cp <= 0x9f) return false;      // C1 controls
        if (cp == 0x2028 || cp == 0x2029) return false;  // line breaks that split a log line
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Tests the type before reading the value, so a wrong type ends in a reason and not in an
// exception. reason is written only on failure, and decode puts the kind's name in front of it.
bool checkField(const json& v, const FieldRule& rule, std::string& reason) {
    auto fail = [&](const std::string& why) {
        reason = std::string("field '") + rule.name + "' " + why;
        return false;
    };
    switch (rule.type) {
        case Type::String:
            if (!v.is_string()) return fail("is not a string");
            // The length is counted in bytes, not characters, so accented letters use up the limit
            // faster.
            if (v.get_ref<const std::string&>().size() > static_cast<size_t>(rule.max))
                return fail("is too long");
            if (!printable(v.get_ref<const std::string&>())) return fail("holds control characters");
            return true;
        case Type::Int: {
            // Holds for signed and unsigned values alike. The largest unsigned 64-bit value would
            // read as -1 when signed, which lies inside the range of RequestFailed's "code"; hence
            // the unsigned test before the conversion.
            if (!v.is_number_integer()) return fail("is not an integer");
            // Unsigned values above the signed range would wrap when read as signed.
            if (v.is_number_unsigned() &&
                v.get<unsigned long long>() > static_cast<unsigned long long>(rule.max))
                return fail("is out of range");
            long long n = v.get<long long>();
            if (n < rule.min || n > rule.max) return fail("is out of range");
            return true;
        }
        case Type::Bool:
            if (!v.is_boolean()) return fail("is not a boolean");
            return true;
        case Type::Floats:
            if (!v.is_array() || v.size() != static_cast<size_t>(rule.min))
                return fail("has the wrong count");
            for (const json& f : v) {
                // Whole numbers are accepted too, as a sender may write 0 for 0.0.
                if (!f.is_number()) return fail("holds a non-number");
                double d = f.get<double>();
                // MessagePack can carry NaN and infinity. NaN compares false with everything, so
                // the range test alone would let it through.
                if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate)
                    return fail("holds a value out of range");
            }
            return true;
        case Type::RoomList:
            if (!v.is_array()) return fail("is not a list");
            if (v.size() > kMaxListedRooms) return fail("lists too many rooms");
            // Each room is a list of three: name, player count, largest count. The size is tested
            // first, so the indexing after it stays in bounds.
            for (const json& r : v) {
                if (!r.is_array() || r.size() != 3 || !r[0].is_string() || !r[1].is_number_integer() ||
                    !r[2].is_number_integer())
                    return fail("holds a malformed room");
                const std::string& name = r[0].get_ref<const std::string&>();
                if (name.size() > kMaxRoomNameLength || !printable(name))
                    return fail("holds a bad room name");
                // No separate unsigned test is needed here: a value too large for long long turns
                // negative and fails the lower bound of 0.
                long long count = r[1].get<long long>(), max = r[2].get<long long>();
                if (count < 0 || count > kMaxPlayersPerRoom || max < 0 || max > kMaxPlayersPerRoom)
                    return fail("holds a bad player count");
            }
            return true;
        case Type::IdList:
            if (!v.is_array()) return fail("is not a list");
            // The length is bounded before the loop; an empty list passes.
            if (v.size() > static_cast<size_t>(kMaxPlayersPerRoom)) return fail("lists too many players");
            for (const json& id : v) {
                if (!id.is_number_integer() ||
                    (id.is_number_unsigned() && id.get<unsigned long long>() > kMaxId))
                    return fail("holds a bad player id");
                if (id.get<long long>() < 1 || id.get<long long>() > kMaxId)
                    return fail("holds a bad player id");
            }
            return true;
    }
    // Reached only by a type value outside the enum, since each case above returns.
    return fail("has an unknown rule");
}

}  // namespace

// fields is a copy, so adding "t" leaves the caller's object alone. Anything that isn't an object,
// such as null, becomes an empty one, giving a message of the kind alone. "t" is reserved: a field
// of that name would be overwritten.
std::vector<uint8_t> encode(Kind kind, json fields) {
    if (!fields.is_object()) fields = json::object();
    fields["t"] = static_cast<int>(kind);
    return json::to_msgpack(fields);
}

// from names the side that sent the packet, not the one reading it. A refused packet gives nullopt
// with the cause in reason, ready for a log line.
std::optional<Message> decode(const uint8_t* data, size_t size, From from, std::string& reason) {
    size_t limit = from == From::Client ? kMaxClientPacket : kMaxServerPacket;
    if (!data || size == 0) {
        reason = "empty packet";
        return std::nullopt;
    }
    if (size > limit) {
        reason = "packet of " + std::to_string(size) + " bytes exceeds " + std::to_string(limit);
        return std::nullopt;
    }
    // Every map, list and string a packet holds takes at least one byte, so the size bound above also
    // bounds the parser's nesting.
    json j = json::from_msgpack(data, data + size, true, false);
    // The parser is told not to throw and to take the whole buffer, so both broken input and bytes
    // left over after the value end up here as a discarded value.
    if (j.is_discarded()) {
        reason = "not a MessagePack value";
        return std::nullopt;
    }
    if (!j.is_object()) {
        reason = "not a map";
        return std::nullopt;
    }
    auto t = j.find("t");
    if (t == j.end() || !t->is_number_integer()) {
        reason = "no message kind";
        return std::nullopt;
    }
    long long kindValue = t->get<long long>();
    const KindRule* rule = nullptr;
    // Kind and sender must both match, so a client that sends Welcome is told the kind is unknown,
    // just as for a number that doesn't exist.
    for (const KindRule& r : rules())
        if (static_cast<long long>(r.kind) == kindValue && r.from == from) rule = &r;
    if (!rule) {
        reason = "unknown message kind " + std::to_string(kindValue);
        return std::nullopt;
    }
    // The extra one is "t": Ready has 1 entry, CreateRoom 3. Keys in a map are unique, so the
    // right count together with each rule's field being found leaves no room for an unexpected
    // key.
    if (j.size() != rule->fields.size() + 1) {
        reason = std::string(kindName(rule->kind)) + ": wrong number of fields";
        return std::nullopt;
    }
    for (const FieldRule& f : rule->fields) {
        auto it = j.find(f.name);
        if (it == j.end()) {
            reason = std::string(kindName(rule->kind)) + ": field '" + f.name + "' missing";
            return std::nullopt;
        }
        if (!checkField(*it, f, reason)) {
            // Gives, for example, "CreateRoom: field 'max' is out of range".
            reason = std::string(kindName(rule->kind)) + ": " + reason;
            return std::nullopt;
        }
    }
    // The kind travels in Message::kind from here on, leaving only the row's own fields.
    j.erase("t");
    return Message{rule->kind, std::move(j)};
}

bool validText(const std::string& text) {
    return printable(text);
}

// Same limits as the name fields in the table, so a name that passes here also passes decode. An
// empty name is accepted.
bool validRoomName(const std::string& name) {
    return name.size() <= kMaxRoomNameLength && printable(name);
}

// Stricter than the table's "scene" rule, which lets an empty string through. Separators and ".."
// are refused anywhere in the name, so it can't be read as a path; "Level..2" fails as well.
bool validSceneName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxSceneNameLength && printable(name) &&
           name.find("..") == std::string::npos && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

bool validTemplateName(const std::string& name) {
    if (name.empty() || name.size() > kMaxTemplateLength || !printable(name)) return false;
    // front() is allowed because the empty name was refused above. With the return below, "car"
    // and "templates/cars/red" pass, while "other/car" and "templates/../car" fail.
    if (name.find("..") != std::string::npos || name.find('\\') != std::string::npos || name.front() == '/')
        return false;
    // A bare name means "templates/<name>"; a path must stay inside the templates folder.
    return name.find('/') == std::string::npos || name.rfind("templates/", 0) == 0;
}

// Builds the pose fields that State and RemoteState share; the ids have to be added by the caller.
// The list lengths must agree with the table, "anim" with kAnimValues, or decode refuses the
// message.
json poseToJson(const Pose& p) {
    return {{"pos", {p.position[0], p.position[1], p.position[2]}},
            {"rot", {p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]}},
            {"vel", {p.velocity[0], p.velocity[1], p.velocity[2]}},
            {"anim", {p.anim[0], p.anim[1], p.anim[2], p.anim[3]}}};
}

void normaliseRotation(float r[4]) {
    // The squares are summed in double, since the square of a large float can overflow a float.
    double len =
        std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2] + double(r[3]) * r[3]);
    // A rotation of almost no length has no direction, and dividing by it would give NaN or huge
    // values. It becomes the identity (1, 0, 0, 0). Otherwise (0, 0, 0, 2) has length 2 and
    // becomes (0, 0, 0, 1).
    if (!std::isfinite(len) || len < 1e-6) {
        r[0] = 1;
        r[1] = r[2] = r[3] = 0;
        return;
    }
    for (int i = 0; i < 4; ++i) r[i] = static_cast<float>(r[i] / len);
}

// Expects fields that went through decode: "pos" and "rot" must be present with 3 and 4 numbers,
// as indexing a missing key of a const json is undefined. Spawn and Instantiate carry no "vel" or
// "anim", so those keep the values a new Pose has.
Pose poseFromJson(const json& j) {
    Pose p;
    for (int i = 0; i < 3; ++i) p.position[i] = j["pos"][i].get<float>();
    for (int i = 0; i < 4; ++i) p.rotation[i] = j["rot"][i].get<float>();
    if (j.contains("vel"))
        for (int i = 0; i < 3; ++i) p.velocity[i] = j["vel"][i].get<float>();
    if (j.contains("anim"))
        for (int i = 0; i < kAnimValues; ++i) p.anim[i] = j["anim"][i].get<float>();
    // decode bounds each component but not the length, so a received rotation is made a unit one
    // here.
    normaliseRotation(p.rotation);
    return p;
}

const char* kindName(Kind kind) {
    // There is no default case, so a compiler can warn when a new kind is missing here.
    switch (kind) {
        case Kind::Hello:
            return "Hello";
        case Kind::JoinLobby:
            return "JoinLobby";
        case Kind::CreateRoom:
            return "CreateRoom";
        case Kind::JoinRoom:
            return "JoinRoom";
        case Kind::JoinRandom:
            return "JoinRandom";
        case Kind::LeaveRoom:
            return "LeaveRoom";
        case Kind::LoadLevel:
            return "LoadLevel";
        case Kind::Instantiate:
            return "Instantiate";
        case Kind::State:
            return "State";
        case Kind::Ready:
            return "Ready";
        case Kind::Finish:
            return "Finish";
        case Kind::HelloMoved:
            return "HelloMoved";
        case Kind::Rejoin:
            return "Rejoin";
        case Kind::Welcome:
            return "Welcome";
        case Kind::Refused:
            return "Refused";
        case Kind::LobbyJoined:
            return "LobbyJoined";
        case Kind::RoomList:
            return "RoomList";
        case Kind::Joined:
            return "Joined";
        case Kind::RequestFailed:
            return "RequestFailed";
        case Kind::PlayerEntered:
            return "PlayerEntered";
        case Kind::PlayerLeft:
            return "PlayerLeft";
        case Kind::Left:
            return "Left";
        case Kind::LevelLoad:
            return "LevelLoad";
        case Kind::Spawn:
            return "Spawn";
        case Kind::RemoteState:
            return "RemoteState";
        case Kind::StartAt:
            return "StartAt";
        case Kind::Result:
            return "Result";
        case Kind::FinishRefused:
            return "FinishRefused";
        case Kind::PlayerReady:
            return "PlayerReady";
        case Kind::Move:
            return "Move";
        case Kind::RoomChanges:
            return "RoomChanges";
    }
    // Never null, because decode builds a std::string from the result.
    return "?";
}

}  // namespace engine::net::protocol
