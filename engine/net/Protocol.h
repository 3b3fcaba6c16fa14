#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine::net {

// The room service's wire protocol: one MessagePack map per ENet packet, {"t": kind, ...fields}.
// Every packet is checked on arrival against the exact field set of its kind (types, lengths, counts,
// ranges); a packet that fails is dropped by the receiver with a log line and changes nothing.
namespace protocol {

using json = nlohmann::json;

// ENet channels: requests and answers in order, pose updates unsequenced.
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kStateChannel = 1;
constexpr size_t kChannelCount = 2;

// Size bounds of one packet. Clients say little; the server's room lists are the largest answers.
constexpr size_t kMaxClientPacket = 1024;
constexpr size_t kMaxServerPacket = 64 * 1024;

constexpr size_t kMaxVersionLength = 16;
constexpr size_t kMaxRoomNameLength = 32;
constexpr size_t kMaxSceneNameLength = 64;
constexpr size_t kMaxTemplateLength = 64;
constexpr size_t kMaxReasonLength = 128;
constexpr size_t kMaxPlayerNameLength = 24;
constexpr size_t kMaxHostLength = 255;
constexpr size_t kTokenLength = 32;
// The ENet disconnect data of a side that closes on purpose (a client that leaves, a server that
// stops); a client's connection lost any other way keeps its place in a room for a while
// (RoomServerOptions::rejoinSeconds), and the client goes back to it.
constexpr uint32_t kLeaving = 1;
constexpr size_t kMaxListedRooms = 100;
constexpr int kMaxPlayersPerRoom = 2;
constexpr int kMaxObjectsPerPlayer = 16;
// Positions beyond this are no course position: a sign of a broken or hostile sender.
constexpr float kMaxCoordinate = 100000.0f;
// Longest wait the server may name before a race starts.
constexpr int kMaxStartDelayMs = 10000;
// A race of more than an hour is no race.
constexpr long long kMaxRaceMs = 3600LL * 1000;
// Replicated animator values: movement state, speed, grounded, trigger bits.
constexpr int kAnimValues = 4;

// Failure codes of room requests.
constexpr short kRoomNameTaken = 32766;
constexpr short kRoomFull = 32765;
constexpr short kRoomClosed = 32764;
constexpr short kNoRoomFound = 32760;
constexpr short kRoomMissing = 32758;
constexpr short kInvalidRequest = -2;
constexpr short kNotAllowed = -3;
constexpr short kServerFull = 32762;
constexpr short kServerBusy = 32763;

// Why the server closes a connection (Refused.reason).
constexpr const char* kRefusedFull = "full";
constexpr const char* kRefusedAddress = "too many connections from this address";
constexpr const char* kRefusedIdle = "idle for too long";

enum class Kind : int {
    // client -> server
    Hello = 1,
    JoinLobby = 2,
    CreateRoom = 3,
    JoinRoom = 4,
    JoinRandom = 5,
    LeaveRoom = 6,
    LoadLevel = 7,
    Instantiate = 8,
    State = 9,
    Ready = 10,
    Finish = 11,
    // Hello at the shard or server a Move named: the client stays there.
    HelloMoved = 12,
    // Back after a lost connection: the room, the client number and the token it got with Joined.
    Rejoin = 13,
    // server -> client
    Welcome = 20,
    Refused = 21,
    LobbyJoined = 22,
    RoomList = 23,
    Joined = 24,
    RequestFailed = 25,
    PlayerEntered = 26,
    PlayerLeft = 27,
    Left = 28,
    LevelLoad = 29,
    Spawn = 30,
    RemoteState = 31,
    StartAt = 32,
    Result = 33,
    FinishRefused = 34,
    PlayerReady = 35,
    // Go on at another shard or server: reconnect there and, if `room` is set, join it.
    Move = 36,
    // Rooms that changed since the last list or changes (a count of 0: the room closed).
    RoomChanges = 37,
};

// Which room request failed (RequestFailed.op).
enum class Operation : int { Create = 1, Join = 2, JoinRandom = 3 };

struct Pose {
    float position[3] = {0, 0, 0};
    float rotation[4] = {1, 0, 0, 0};  // w, x, y, z
    float velocity[3] = {0, 0, 0};
    float anim[kAnimValues] = {0, 0, 0, 0};
};

// A packet read and checked. `body` holds the fields of `kind`, all present and of the right shape.
struct Message {
    Kind kind;
    json body;
};

// Which side sent the bytes: the kinds and bounds each side may send differ.
enum class From { Client, Server };

std::vector<uint8_t> encode(Kind kind, json fields = json::object());
// The message, or nullopt with `reason` set (for the drop's log line).
std::optional<Message> decode(const uint8_t* data, size_t size, From from, std::string& reason);

// Text a peer may send: valid UTF-8 without control characters (C0, DEL, C1).
bool validText(const std::string& text);
// Names a room, scene or template may use: printable, no path tricks. Templates must name a file
// under "templates/".
bool validRoomName(const std::string& name);
bool validSceneName(const std::string& name);
bool validTemplateName(const std::string& name);

json poseToJson(const Pose& pose);
Pose poseFromJson(const json& j);  // only on a checked body
// A unit quaternion (w, x, y, z); the identity for one too short to point anywhere.
void normaliseRotation(float rotation[4]);

// The Move field `op`: what the client asked for, to repeat at the new place.
constexpr int kMoveOnly = 0;

const char* kindName(Kind kind);

}  // namespace protocol
}  // namespace engine::net
