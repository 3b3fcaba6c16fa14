#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An 8-bit RGBA picture, rows from the top. Decoding and encoding go through stb, whose code is
// compiled privately into Image.cpp so no other part of the program can clash with it.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }

    // PNG, JPEG, TGA or BMP. On failure returns false and says why in `error`.
    static bool load(const std::string& path, Image& out, std::string* error = nullptr);
    // Writes a PNG; false (with a reason) when the file cannot be written.
    bool writePng(const std::string& path, std::string* error = nullptr) const;
    // Turns rows upside down (OpenGL reads the bottom row first).
    void flipVertically();
};

}  // namespace engine
