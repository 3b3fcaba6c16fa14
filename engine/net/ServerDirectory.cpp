/*
 * Shares the state of room servers through Redis: publish writes one JSON entry per server with an
 * expiry, readOthers scans for the entries of the others and parses them, and remove deletes this
 * server's own. These three calls start with ready(), which reuses the one connection or makes it
 * anew, so an explicit connect() is not required first. Failures come back as false with an error
 * text, except in remove, which stays silent. What is read back is checked field by field before
 * it reaches the caller.
 */
#include "engine/net/ServerDirectory.h"

#include <hiredis/hiredis.h>

#include <nlohmann/json.hpp>

#include "engine/net/Protocol.h"
#include "engine/net/ServerAddress.h"

namespace engine::net {

using nlohmann::json;

namespace {
// publish, readOthers and remove build their keys from this prefix, so they must keep agreeing on
// it.
constexpr const char* kKeyPrefix = "vaultrun:server:";
// An entry larger than this is no server's (2,500 rooms take about 120 KB).
constexpr size_t kMostEntryBytes = 4 * 1024 * 1024;
// Caps the keys gathered in one readOthers, and with them the number of GET round trips that
// follow.
constexpr size_t kMostServers = 1000;

// Owns one hiredis reply and frees it on every way out of a scope. It may hold null, which is what
// redisCommand returns when the connection fails; copying is off because two owners would free the
// reply twice.
struct Reply {
    redisReply* r;
    explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
    ~Reply() {
        if (r) freeReplyObject(r);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
};

// Parses without exceptions, so broken JSON gives a discarded value that fails is_object();
// missing fields and wrong types still throw and are caught below. After false, `s` may be half
// filled and must be thrown away.
bool readServer(const std::string& text, ServerDirectory::Server& s) {
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    try {
        s.id = j.at("id").get<std::string>();
        s.host = j.at("host").get<std::string>();
        s.port = j.at("port").get<uint16_t>();
        s.shards = j.at("shards").get<std::vector<uint16_t>>();
        s.freePlaces = j.at("free").get<size_t>();
        if (s.host.empty() || s.host.size() > protocol::kMaxHostLength || !protocol::validText(s.host)) return false;
        for (const json& r : j.at("rooms")) {
            // The positions are those publish writes: version, name, players, maxPlayers, port.
            // Change both together.
            ServerDirectory::Room room{r.at(0).get<std::string>(), r.at(1).get<std::string>(), r.at(2).get<int>(),
                                       r.at(3).get<int>(), r.at(4).get<uint16_t>()};
            // A room with values out of range is skipped and the server kept, whereas a room with
            // a missing or mistyped element throws and costs the whole entry.
            if (!protocol::validRoomName(room.name) || room.version.size() > protocol::kMaxVersionLength ||
                room.players < 0 || room.players > protocol::kMaxPlayersPerRoom || room.maxPlayers < 1 ||
                room.maxPlayers > protocol::kMaxPlayersPerRoom || room.port == 0)
                continue;
            s.rooms.push_back(std::move(room));
        }
    } catch (const json::exception&) {
        return false;
    }
    return true;
}
}  // namespace

std::optional<ServerDirectory> ServerDirectory::fromUrl(const std::string& url, std::string& error) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) {
        error = "a directory is named redis://HOST:PORT";
        return std::nullopt;
    }
    auto address = ServerAddress::parse(url.substr(scheme.size()), error);
    if (!address) return std::nullopt;
    uint16_t port = url.find(':', scheme.size()) == std::string::npos ? 6379 : address->port;
    return ServerDirectory(address->host, port);
}

ServerDirectory::ServerDirectory(ServerDirectory&& other) noexcept
    : host_(std::move(other.host_)), port_(other.port_), context_(other.context_) {
    // The moved-from object must let go of the connection, or its destructor would free the
    // context now held here.
    other.context_ = nullptr;
}

ServerDirectory::~ServerDirectory() {
    if (context_) redisFree(context_);
}

bool ServerDirectory::connect(std::string& error) {
    if (context_) redisFree(context_);
    timeval timeout{2, 0};
    context_ = redisConnectWithTimeout(host_.c_str(), port_, timeout);
    if (!context_ || context_->err) {
        // The message is built before redisFree because errstr lives inside the context.
        // Afterwards context_ is null, so ready() will try again.
        error = "cannot reach the directory at " + host_ + ":" + std::to_string(port_) +
                (context_ ? std::string(": ") + context_->errstr : "");
        if (context_) redisFree(context_);
        context_ = nullptr;
        return false;
    }
    // The connect timeout covers only connecting; this applies the same two seconds to reading and
    // writing on the socket for later commands.
    redisSetTimeout(context_, timeout);
    return true;
}

// hiredis leaves err set once a connection has failed and the context is of no further use, so a
// set err means reconnecting.
bool ServerDirectory::ready(std::string& error) {
    // A lost connection is made again at the next heartbeat.
    if (context_ && !context_->err) return true;
    return connect(error);
}

bool ServerDirectory::publish(const Server& self, int ttlSeconds, std::string& error) {
    if (!ready(error)) return false;
    json rooms = json::array();
    for (const Room& r : self.rooms) rooms.push_back({r.version, r.name, r.players, r.maxPlayers, r.port});
    std::string entry = json{{"id", self.id},
                             {"host", self.host},
                             {"port", self.port},
                             {"shards", self.shards},
                             {"free", self.freePlaces},
                             {"rooms", rooms}}
                            .dump();
    std::string key = kKeyPrefix + self.id;
    // %b takes a pointer and a size_t length, so spaces or zero bytes in the id or entry cannot
    // split the command. Value and expiry are set in one command, leaving no moment when the entry
    // exists without a time limit.
    Reply reply(redisCommand(context_, "SET %b %b EX %d", key.data(), key.size(), entry.data(), entry.size(),
                             ttlSeconds));
    if (!reply.r || reply.r->type == REDIS_REPLY_ERROR) {
        error = reply.r ? reply.r->str : "the directory did not answer";
        return false;
    }
    return true;
}

bool ServerDirectory::readOthers(const std::string& selfId, std::vector<Server>& out, std::string& error) {
    out.clear();
    if (!ready(error)) return false;
    std::vector<std::string> keys;
    std::string cursor = "0";
    std::string pattern = std::string(kKeyPrefix) + "*";
    // Cursor "0" both starts the scan and marks its end. COUNT is only a hint and a page may be
    // empty while more follow, so the cursor decides when to stop, not the number of keys found.
    do {
        Reply reply(redisCommand(context_, "SCAN %s MATCH %s COUNT 1000", cursor.c_str(), pattern.c_str()));
        if (!reply.r || reply.r->type != REDIS_REPLY_ARRAY || reply.r->elements != 2) {
            error = "the directory did not answer the scan";
            return false;
        }
        cursor = reply.r->element[0]->str ? reply.r->element[0]->str : "0";
        redisReply* found = reply.r->element[1];
        for (size_t i = 0; i < found->elements && keys.size() < kMostServers; ++i)
            if (found->element[i]->type == REDIS_REPLY_STRING)
                keys.emplace_back(found->element[i]->str, found->element[i]->len);
    } while (cursor != "0" && keys.size() < kMostServers);
    for (const std::string& key : keys) {
        if (key == kKeyPrefix + selfId) continue;
        Reply reply(redisCommand(context_, "GET %b", key.data(), key.size()));
        // Gone between the scan and now: it expired, as dead servers do.
        if (!reply.r || reply.r->type != REDIS_REPLY_STRING || reply.r->len > kMostEntryBytes) continue;
        Server s;
        // The id inside the entry is compared too, since it need not match the key it was stored
        // under.
        if (readServer(std::string(reply.r->str, reply.r->len), s) && s.id != selfId) out.push_back(std::move(s));
    }
    return true;
}

// Best effort: if the directory cannot be reached the entry stays until its expiry. It may
// reconnect first, so it can block for the timeouts set in connect().
void ServerDirectory::remove(const std::string& selfId) {
    std::string error;
    if (!ready(error)) return;
    std::string key = kKeyPrefix + selfId;
    Reply reply(redisCommand(context_, "DEL %b", key.data(), key.size()));
}

}  // namespace engine::net
