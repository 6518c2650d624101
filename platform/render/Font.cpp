/*
 * Reads the first font file that opens and bakes its ASCII characters into the atlas, copying each
 * one's box and metrics into the glyph table.
 */
#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace platform {
namespace {

// In order of preference: the regular face is tried only when the bold one does not open.
const char* kFontPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

}  // namespace

std::unique_ptr<Font> Font::LoadDefault(std::string& error) {
  std::vector<unsigned char> file;
  for (const char* path : kFontPaths) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      file.assign(std::istreambuf_iterator<char>(in), {});
      break;
    }
  }
  if (file.empty()) {
    error = "no font found (install fonts-dejavu-core)";
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  font->atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  std::array<stbtt_bakedchar, 96> baked{};
  // Bakes 96 characters from code 32, so entry i is character 32 + i: 'A' (65) lands at 33, where
  // Find looks.
  stbtt_BakeFontBitmap(file.data(), 0, kBakedSize, font->atlas_.data(), kAtlasSize, kAtlasSize, 32, 96, baked.data());
  for (size_t i = 0; i < baked.size(); ++i) {
    const stbtt_bakedchar& b = baked[i];
    font->glyphs_[i] = Glyph{b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance};
  }
  return font;
}

}  // namespace platform
