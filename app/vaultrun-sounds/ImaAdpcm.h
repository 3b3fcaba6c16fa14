#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/vaultrun-sounds/Synth.h"

// Mono IMA ADPCM RIFF/WAVE encoding (format tag 0x11, 4 bits a sample): a quarter of the size of
// 16-bit PCM, which the music needs, and read by the engine's WAV loader like any other file. Blocks of
// kSamplesPerBlock samples (20 ms at sounds::kRate); each block restarts from an exact sample, so
// errors never build up. Deterministic: the same samples give the same bytes.
namespace sounds {

constexpr int kSamplesPerBlock = 441;

// Empty (and `error` set) unless the sample count is a whole number of blocks: padding a loop would
// put a gap at its seam.
std::vector<std::uint8_t> encodeImaAdpcm(const Buffer& samples, int sampleRate, std::string* error);
bool writeImaAdpcm(const std::string& file, const Buffer& samples, int sampleRate, std::string* error);

}  // namespace sounds
