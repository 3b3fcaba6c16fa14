/*
 * Builds a complete WAV image in memory, a 44-byte header and then the samples, and writes it to
 * disk in one call. The put helpers append the low byte first whatever the host's byte order, as
 * RIFF requires.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> encodeWav16(const std::vector<float>& interleaved, int channels, int sampleRate) {
    // The vector counts samples of all channels together: 100 stereo frames are 200 floats, so 400
    // bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself, hence 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint32_t>(channels));
    put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second; 48000 Hz stereo gives 48000 * 4 = 192000.
    put32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : interleaved) {
        // NaN is the one value unequal to itself; it becomes silence, since clamping would let it
        // through to the integer conversion.
        float c = (s == s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps +1 inside int16_t; -1 becomes -32767.
        auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        put16(out, static_cast<uint16_t>(v));
    }
    return out;
}

bool writeWav16(const std::string& file, const std::vector<float>& interleaved, int channels, int sampleRate,
                std::string* error) {
    std::vector<uint8_t> bytes = encodeWav16(interleaved, channels, sampleRate);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        if (error) *error = "cannot write WAV file '" + file + "'";
        return false;
    }
    return true;
}

}  // namespace engine
