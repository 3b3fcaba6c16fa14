/*
 * Reads a client's pose packet straight from its MessagePack bytes and writes the version relayed
 * to others, without building a JSON tree. read() walks the six fields in any order through a
 * bounds-checked Reader, fills number_ and pose_, and remembers where the position and rotation
 * values lie in the packet. writeRemote() then copies those two ranges unchanged and encodes the
 * rest anew. It therefore needs a read() that returned true and a packet buffer that is still
 * alive.
 */
#include "engine/net/StatePacket.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace engine::net {

using namespace protocol;

namespace {

// Numbers up to 2^30 also fit the 32 bits that putUint writes.
constexpr long long kMaxNumber = 1LL << 30;

// A cursor over borrowed bytes; each read checks what is left before touching it. After a false
// the position may already have moved, so the packet has to be given up.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size), begin_(data) {}
    size_t offset() const { return static_cast<size_t>(p_ - begin_); }
    bool done() const { return p_ == end_; }

    bool byte(uint8_t& b) {
        if (p_ >= end_) return false;
        b = *p_++;
        return true;
    }
    // Builds the value from the most significant byte down, whatever the host's byte order, then
    // copies the bits for floating types: 3f 80 00 00 becomes 0x3f800000, which is 1.0f.
    template <typename T>
    bool bigEndian(T& out) {
        if (static_cast<size_t>(end_ - p_) < sizeof(T)) return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v = (v << 8) | p_[i];
        p_ += sizeof(T);
        if constexpr (sizeof(T) == 4 && std::is_floating_point_v<T>) {
            auto bits = static_cast<uint32_t>(v);
            std::memcpy(&out, &bits, 4);
        } else if constexpr (sizeof(T) == 8 && std::is_floating_point_v<T>) {
            std::memcpy(&out, &v, 8);
        } else {
            out = static_cast<T>(v);
        }
        return true;
    }
    // The low five bits hold the length, so 0xa3 announces three characters. The view points into
    // the packet and copies nothing.
    bool key(std::string_view& out) {
        uint8_t b;
        if (!byte(b) || (b & 0xe0) != 0xa0) return false;  // fixstr: every key is short
        size_t n = b & 0x1f;
        if (static_cast<size_t>(end_ - p_) < n) return false;
        out = std::string_view(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }
    // One byte holds 0 to 127 or -32 to -1; otherwise the marker names an 8, 16 or 32 bit value.
    // 64 bit integers end in the default case and are refused.
    bool integer(long long& out) {
        uint8_t b;
        if (!byte(b)) return false;
        if (b <= 0x7f) return out = b, true;
        if (b >= 0xe0) return out = static_cast<int8_t>(b), true;
        switch (b) {
            case 0xcc: { uint8_t v; return bigEndian(v) && (out = v, true); }
            case 0xcd: { uint16_t v; return bigEndian(v) && (out = v, true); }
            case 0xce: { uint32_t v; return bigEndian(v) && (out = v, true); }
            case 0xd0: { int8_t v; return bigEndian(v) && (out = v, true); }
            case 0xd1: { int16_t v; return bigEndian(v) && (out = v, true); }
            case 0xd2: { int32_t v; return bigEndian(v) && (out = v, true); }
            default: return false;
        }
    }
    bool number(float& out) {
        if (p_ >= end_) return false;
        // Only peeked at, because integer() has to read the marker itself when the value is not a
        // float or double.
        uint8_t b = *p_;
        double d;
        if (b == 0xca) {
            ++p_;
            float f;
            if (!bigEndian(f)) return false;
            d = f;
        } else if (b == 0xcb) {
            ++p_;
            if (!bigEndian(d)) return false;
        } else {
            long long i;
            if (!integer(i)) return false;
            d = static_cast<double>(i);
        }
        // The finite test is needed beside the limit: a NaN compares false with everything and
        // would pass the second check alone.
        if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) return false;
        out = static_cast<float>(d);
        return true;
    }
    // The array must have exactly `count` elements, for example marker 0x93 for three. The marker
    // has four bits for the length, so count may not exceed 15.
    bool floats(float* out, int count) {
        uint8_t b;
        if (!byte(b) || b != (0x90 | count)) return false;
        for (int i = 0; i < count; ++i)
            if (!number(out[i])) return false;
        return true;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    const uint8_t* begin_;
};

void putKey(std::vector<uint8_t>& out, std::string_view key) {
    out.push_back(static_cast<uint8_t>(0xa0 | key.size()));
    out.insert(out.end(), key.begin(), key.end());
}

// Anything above 127 takes five bytes: 300 becomes ce 00 00 01 2c. Bits above the lowest 32 would
// be lost.
void putUint(std::vector<uint8_t>& out, uint64_t v) {
    if (v <= 0x7f) {
        out.push_back(static_cast<uint8_t>(v));
        return;
    }
    out.push_back(0xce);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putFloats(std::vector<uint8_t>& out, const float* values, int count) {
    out.push_back(static_cast<uint8_t>(0x90 | count));
    for (int i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], 4);
        out.push_back(0xca);
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

}  // namespace

bool StatePacket::read(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > kMaxClientPacket || data[0] != 0x86) return false;  // a map of six
    Reader r(data + 1, size - 1);
    unsigned seen = 0;
    for (int field = 0; field < 6; ++field) {
        std::string_view key;
        if (!r.key(key)) return false;
        // The Reader starts one byte into the packet, so 1 is added to get an offset into `data`.
        // If "pos" comes first, its key takes bytes 1 to 4 and `at` is 5; three 32 bit floats then
        // give a size of 1 + 3 * 5 = 16.
        size_t at = r.offset() + 1;
        unsigned bit;
        bool ok;
        if (key == "t") {
            long long kind;
            ok = r.integer(kind) && kind == static_cast<long long>(Kind::State);
            bit = 1;
        } else if (key == "n") {
            ok = r.integer(number_) && number_ >= 1 && number_ <= kMaxNumber;
            bit = 2;
        } else if (key == "pos") {
            ok = r.floats(pose_.position, 3);
            position_ = {at, r.offset() + 1 - at};
            bit = 4;
        } else if (key == "rot") {
            ok = r.floats(pose_.rotation, 4);
            rotation_ = {at, r.offset() + 1 - at};
            bit = 8;
        } else if (key == "vel") {
            ok = r.floats(pose_.velocity, 3);
            bit = 16;
        } else if (key == "anim") {
            ok = r.floats(pose_.anim, kAnimValues);
            bit = 32;
        } else {
            return false;
        }
        // Refusing a repeated field means six accepted ones must be six different ones, whose bits
        // add up to 63.
        if (!ok || (seen & bit)) return false;
        seen |= bit;
    }
    if (!r.done() || seen != 63) return false;
    // Only the pointer is kept, not the bytes. The rotation is normalised in pose_ alone; the
    // packet stays as it was sent.
    data_ = data;
    normaliseRotation(pose_.rotation);
    return true;
}

// Only velocity and anim are taken from `bounded`; its position and rotation are not looked at.
// `out` is cleared first, so one buffer can serve many packets.
void StatePacket::writeRemote(uint32_t owner, const Pose& bounded, std::vector<uint8_t>& out) const {
    out.clear();
    out.push_back(0x87);  // a map of seven
    putKey(out, "t");
    putUint(out, static_cast<uint64_t>(Kind::RemoteState));
    putKey(out, "owner");
    putUint(out, owner);
    putKey(out, "n");
    putUint(out, static_cast<uint64_t>(number_));
    putKey(out, "pos");
    out.insert(out.end(), data_ + position_.at, data_ + position_.at + position_.size);
    putKey(out, "rot");
    out.insert(out.end(), data_ + rotation_.at, data_ + rotation_.at + rotation_.size);
    putKey(out, "vel");
    putFloats(out, bounded.velocity, 3);
    putKey(out, "anim");
    putFloats(out, bounded.anim, kAnimValues);
}

}  // namespace engine::net
