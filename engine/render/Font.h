#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One glyph in a baked atlas, in atlas pixels and offsets from the pen position (y down).
struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;
    float advance = 0;
};

// A single-channel coverage atlas of one font at one pixel size, Latin-1 glyphs.
struct FontAtlas {
    int pixelSize = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    std::vector<Glyph> glyphs;  // index = code point - kFirstCodePoint
    float ascent = 0, descent = 0, lineGap = 0;
    uint64_t id = 0;  // unique per atlas; the window renderer keys its textures on it

    static constexpr int kFirstCodePoint = 32;
    static constexpr int kLastCodePoint = 255;
};

// A quad of laid-out text: screen pixels (origin top-left, y down) and atlas texture coordinates.
struct GlyphQuad {
    vec2 p0, p1;
    vec2 uv0, uv1;
};

// A TrueType font read with stb_truetype. Atlases are baked on first use for a few fixed sizes and
// scaled to the requested size, so any size costs at most one bake per size step.
class Font {
public:
    // Null (and a reason) when the file is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path, std::string* error = nullptr);

    // The font file the engine draws text with; default DejaVuSans from fonts-dejavu-core.
    static const std::string& defaultPath();
    static void setDefaultPath(std::string path);
    // The default font, loaded once; null when the file cannot be read (text is then not drawn).
    static std::shared_ptr<Font> defaultFont();
    // The rounded face that titles, buttons and numbers (bold text) are drawn in; default
    // Comfortaa Bold from fonts-comfortaa. Null, with one warning in the log, when the file cannot be
    // read: such text then falls back to the default font's bold face.
    static const std::string& displayPath();
    static void setDisplayPath(std::string path);
    static std::shared_ptr<Font> displayFont();

    const FontAtlas& atlasFor(float pixelSize);
    float lineHeight(float pixelSize);
    // Width and height in pixels of text laid out at this size ('\n' starts a new line).
    vec2 measure(const std::string& utf8, float pixelSize);
    // Quads for text whose first line's top-left corner is at `topLeft`.
    std::vector<GlyphQuad> layout(const std::string& utf8, float pixelSize, vec2 topLeft);

private:
    Font() = default;
    FontAtlas bake(int pixelSize) const;

    std::vector<unsigned char> data_;
    std::map<int, FontAtlas> atlases_;
};

// Decodes UTF-8, replacing malformed bytes with '?'.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
