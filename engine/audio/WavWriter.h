#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// 16-bit PCM RIFF/WAVE encoding of float samples (interleaved when stereo). Samples are clamped
// to [-1, 1] and rounded, so the same input always gives the same bytes.
std::vector<uint8_t> encodeWav16(const std::vector<float>& interleaved, int channels, int sampleRate);

// Writes the encoding to `file`; false (and `error` set) when the file cannot be written.
bool writeWav16(const std::string& file, const std::vector<float>& interleaved, int channels, int sampleRate,
                std::string* error = nullptr);

}  // namespace engine
