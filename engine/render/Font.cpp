/*
 * Loads TrueType files through stb_truetype, bakes a range of characters into square alpha
 * atlases, and measures and lays out UTF-8 text from them. A Font keeps the file's bytes and bakes
 * an atlas the first time a size needs it. measure() and layout() then scale the baked metrics by
 * the ratio of the wanted size to the baked one, and both must step through the characters alike
 * for measured and drawn text to agree. The default and display fonts are shared, and reload when
 * their path changes.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Must stay in ascending order, since bakeSizeFor() takes the first size that is large enough.
constexpr std::array<int, 7> kBakeSizes{16, 24, 32, 48, 64, 96, 128};

// Rounds up so that glyphs are shrunk rather than enlarged when drawn: 20 uses the 24 atlas. Above
// 128 the largest atlas is stretched.
int bakeSizeFor(float pixelSize) {
    for (int s : kBakeSizes)
        if (static_cast<float>(s) >= pixelSize) return s;
    return kBakeSizes.back();
}

std::string& defaultPathStorage() {
    static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

std::string& displayPathStorage() {
    static std::string path = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    return path;
}

// Loads `path` once per change of path; the warning says what happens instead, then why.
std::shared_ptr<Font> cachedFont(const std::string& path, std::string& loadedPath, std::shared_ptr<Font>& font,
                                 bool& tried, const std::string& instead) {
    // `tried` is kept apart from `font` because a failed load leaves a null font: without it each
    // call would read the file and warn again.
    if (!tried || loadedPath != path) {
        tried = true;
        loadedPath = path;
        std::string error;
        font = Font::load(loadedPath, &error);
        if (!font) Log::warning(instead + ": " + error);
    }
    return font;
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the number of bytes that follow; 99 marks a byte that
        // cannot start a character.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 99;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = extra != 99 && i + extra < text.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // Each following byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 41 = 233.
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back('?');
            // Only one byte is skipped, so decoding picks up again at the next valid lead byte. A
            // broken sequence may give several '?'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

const std::string& Font::defaultPath() {
    return defaultPathStorage();
}

void Font::setDefaultPath(std::string path) {
    defaultPathStorage() = std::move(path);
}

std::shared_ptr<Font> Font::defaultFont() {
    static std::string loadedPath;
    static std::shared_ptr<Font> font;
    static bool tried = false;
    return cachedFont(defaultPath(), loadedPath, font, tried, "text is not drawn");
}

const std::string& Font::displayPath() {
    return displayPathStorage();
}

void Font::setDisplayPath(std::string path) {
    displayPathStorage() = std::move(path);
}

std::shared_ptr<Font> Font::displayFont() {
    static std::string loadedPath;
    static std::shared_ptr<Font> font;
    static bool tried = false;
    return cachedFont(displayPath(), loadedPath, font, tried,
                      "titles and numbers use the default font (the rounded one comes with fonts-comfortaa)");
}

std::shared_ptr<Font> Font::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font " + path;
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    // The bytes must live as long as the Font, because bake() parses them again for each new size.
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The size test comes first, so stb does not read a header from a file of fewer than 12 bytes.
    if (font->data_.size() < 12 || stbtt_GetNumberOfFonts(font->data_.data()) < 1 ||
        !stbtt_InitFont(&info, font->data_.data(), stbtt_GetFontOffsetForIndex(font->data_.data(), 0))) {
        if (error) *error = "not a TrueType font: " + path;
        return nullptr;
    }
    return font;
}

FontAtlas Font::bake(int pixelSize) const {
    static std::atomic<uint64_t> ids{0};
    FontAtlas atlas;
    atlas.pixelSize = pixelSize;
    // Incremented before use, so ids start at 1 and differ between bakes, even bakes of the same
    // size by different fonts.
    atlas.id = ++ids;
    int count = FontAtlas::kLastCodePoint - FontAtlas::kFirstCodePoint + 1;
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(count));
    // Grow the atlas until every glyph fits.
    for (int side = 128; side <= 4096; side *= 2) {
        atlas.width = side;
        atlas.height = side;
        // Clears what a smaller, failed attempt drew before packing again at twice the side.
        atlas.alpha.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pc;
        // Stride 0 means rows without gaps; the one pixel of padding keeps neighbouring glyphs
        // from bleeding into each other when the atlas is sampled with filtering.
        if (!stbtt_PackBegin(&pc, atlas.alpha.data(), side, side, 0, 1, nullptr)) continue;
        stbtt_PackSetOversampling(&pc, 1, 1);
        int ok = stbtt_PackFontRange(&pc, data_.data(), 0, static_cast<float>(pixelSize),
                                     FontAtlas::kFirstCodePoint, count, packed.data());
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    atlas.glyphs.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < packed.size(); ++i) {
        const auto& p = packed[i];
        atlas.glyphs[i] = Glyph{static_cast<float>(p.x0),
                                static_cast<float>(p.y0),
                                static_cast<float>(p.x1),
                                static_cast<float>(p.y1),
                                p.xoff,
                                p.yoff,
                                p.xoff2,
                                p.yoff2,
                                p.xadvance};
    }
    stbtt_fontinfo info;
    stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // This scale makes ascent minus descent equal pixelSize. Descent is normally negative, which
    // is why lineHeight() subtracts it.
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    atlas.ascent = static_cast<float>(ascent) * scale;
    atlas.descent = static_cast<float>(descent) * scale;
    atlas.lineGap = static_cast<float>(gap) * scale;
    return atlas;
}

const FontAtlas& Font::atlasFor(float pixelSize) {
    int size = bakeSizeFor(pixelSize);
    auto it = atlases_.find(size);
    if (it == atlases_.end()) it = atlases_.emplace(size, bake(size)).first;
    return it->second;
}

float Font::lineHeight(float pixelSize) {
    const FontAtlas& a = atlasFor(pixelSize);
    float k = pixelSize / static_cast<float>(a.pixelSize);
    return (a.ascent - a.descent + a.lineGap) * k;
}

// The width is that of the longest line, summed from advances without kerning. Empty text still
// has the height of one line, and a trailing newline adds another.
vec2 Font::measure(const std::string& utf8, float pixelSize) {
    if (pixelSize <= 0) return vec2(0);
    const FontAtlas& a = atlasFor(pixelSize);
    float k = pixelSize / static_cast<float>(a.pixelSize);
    // Asks for the same size again, which is already baked, so no atlas is added while `a` is
    // held.
    float line = lineHeight(pixelSize);
    float width = 0, x = 0;
    int lines = 1;
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (cp == '\n') {
            width = std::max(width, x);
            x = 0;
            ++lines;
            continue;
        }
        // Characters outside the baked range are measured as '?', as layout() draws them. The
        // range must therefore contain '?'.
        if (cp < FontAtlas::kFirstCodePoint || cp > FontAtlas::kLastCodePoint) cp = '?';
        x += a.glyphs[cp - FontAtlas::kFirstCodePoint].advance * k;
    }
    return vec2(std::max(width, x), line * static_cast<float>(lines));
}

std::vector<GlyphQuad> Font::layout(const std::string& utf8, float pixelSize, vec2 topLeft) {
    std::vector<GlyphQuad> quads;
    if (pixelSize <= 0) return quads;
    const FontAtlas& a = atlasFor(pixelSize);
    float k = pixelSize / static_cast<float>(a.pixelSize);
    float line = lineHeight(pixelSize);
    // The pen runs along the baseline, one ascent below the top, because the glyph offsets are
    // relative to it with y pointing down.
    vec2 pen(topLeft.x, topLeft.y + a.ascent * k);
    vec2 inv(1.0f / static_cast<float>(a.width), 1.0f / static_cast<float>(a.height));
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (cp == '\n') {
            pen = vec2(topLeft.x, pen.y + line);
            continue;
        }
        if (cp < FontAtlas::kFirstCodePoint || cp > FontAtlas::kLastCodePoint) cp = '?';
        const Glyph& g = a.glyphs[cp - FontAtlas::kFirstCodePoint];
        // Blank glyphs such as the space get no quad but still move the pen, so there can be fewer
        // quads than characters.
        if (g.x1 > g.x0 && g.y1 > g.y0) {
            quads.push_back({vec2(pen.x + g.xoff * k, pen.y + g.yoff * k),
                             vec2(pen.x + g.xoff2 * k, pen.y + g.yoff2 * k), vec2(g.x0, g.y0) * inv,
                             vec2(g.x1, g.y1) * inv});
        }
        pen.x += g.advance * k;
    }
    return quads;
}

}  // namespace engine
