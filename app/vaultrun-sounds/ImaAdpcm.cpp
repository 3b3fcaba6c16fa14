/*
 * Turns float samples into the bytes of a WAV file with 4-bit ADPCM data, and can save them to
 * disk. The header fields come first, with sizes worked out from the block count, then the blocks.
 * Each block stores its first sample in full and the rest as codes from encodeSample, which
 * carries the predictor and the step index along as a decoder would. The predictor restarts at
 * each block, while the step index runs on through the whole file.
 */
#include "app/vaultrun-sounds/ImaAdpcm.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sounds {

namespace {

const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the code without its sign bit: codes 0 to 3 shrink the step slowly, 4 to 7 grow it
// quickly.
const int kIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Clamping first keeps the result within -32767 to 32767, so loud input flattens instead of
// wrapping round to the opposite sign.
std::int16_t toPcm(float x) {
    return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}
void tag(std::vector<std::uint8_t>& out, const char* fourCc) {
    out.insert(out.end(), fourCc, fourCc + 4);
}

// One sample's 4-bit code, updating the predictor exactly as a decoder will.
int encodeSample(int sample, int& predictor, int& index) {
    // With step 7, predictor 0 and sample 10, the code becomes 4 + 2, delta is 0 + 7 + 3 = 10, the
    // predictor lands on 10 and the index rises from 0 to 6.
    const int step = kStepTable[index];
    int diff = sample - predictor;
    int code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    // This eighth of a step is added whatever the code, because a decoder adds it too. It puts the
    // rebuilt value near the middle of the range that the code covers.
    int delta = step >> 3;
    if (diff >= step) {
        code |= 4;
        diff -= step;
        delta += step;
    }
    if (diff >= step >> 1) {
        code |= 2;
        diff -= step >> 1;
        delta += step >> 1;
    }
    if (diff >= step >> 2) {
        code |= 1;
        delta += step >> 2;
    }
    // The predictor moves by the quantised delta, not to the true sample, so encoder and decoder
    // stay in step and the next code corrects the remaining error.
    predictor = std::clamp(code & 8 ? predictor - delta : predictor + delta, -32768, 32767);
    index = std::clamp(index + kIndexTable[code & 7], 0, 88);
    return code;
}

}  // namespace

std::vector<std::uint8_t> encodeImaAdpcm(const Buffer& samples, int sampleRate, std::string* error) {
    if (samples.empty() || samples.size() % kSamplesPerBlock != 0) {
        if (error) *error = "IMA ADPCM needs a whole number of " + std::to_string(kSamplesPerBlock) + "-sample blocks";
        return {};
    }
    // Four header bytes plus two codes to a byte: 4 + 440 / 2 = 224 bytes for 441 samples.
    const int blockAlign = 4 + (kSamplesPerBlock - 1) / 2;
    const size_t blocks = samples.size() / kSamplesPerBlock;
    const auto dataBytes = static_cast<std::uint32_t>(blocks * static_cast<size_t>(blockAlign));

    std::vector<std::uint8_t> out;
    tag(out, "RIFF");
    // The RIFF size counts everything after itself: WAVE, then the fmt, fact and data chunks with
    // their 8-byte headers. One block gives 52 + 224 = 276. Changing a chunk means changing this
    // sum.
    put32(out, 4 + (8 + 20) + (8 + 4) + (8 + dataBytes));
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, 20);
    put16(out, 0x11);
    put16(out, 1);
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(static_cast<long long>(sampleRate) * blockAlign / kSamplesPerBlock));
    put16(out, blockAlign);
    put16(out, 4);
    put16(out, 2);
    put16(out, kSamplesPerBlock);
    tag(out, "fact");
    put32(out, 4);
    put32(out, static_cast<std::uint32_t>(samples.size()));
    tag(out, "data");
    put32(out, dataBytes);

    int index = 0;
    for (size_t b = 0; b < blocks; ++b) {
        const float* s = samples.data() + b * kSamplesPerBlock;
        int predictor = toPcm(s[0]);
        put16(out, predictor);
        // The index is written before the block's first code, since a decoder starts the block
        // from this value.
        out.push_back(static_cast<std::uint8_t>(index));
        out.push_back(0);
        // The odd block size leaves an even number of samples after the first, so s[i + 1] stays
        // inside the block. The earlier sample goes in the low four bits.
        for (int i = 1; i < kSamplesPerBlock; i += 2) {
            const int low = encodeSample(toPcm(s[i]), predictor, index);
            const int high = encodeSample(toPcm(s[i + 1]), predictor, index);
            out.push_back(static_cast<std::uint8_t>(low | (high << 4)));
        }
    }
    return out;
}

bool writeImaAdpcm(const std::string& file, const Buffer& samples, int sampleRate, std::string* error) {
    std::vector<std::uint8_t> bytes = encodeImaAdpcm(samples, sampleRate, error);
    // An empty result means the encoder refused the samples and has already set the error.
    if (bytes.empty()) return false;
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers opening as
    // well as writing.
    if (!f) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace sounds
