// The text font: DejaVu Sans baked once into a coverage atlas of printable ASCII, with each
// glyph's place in the atlas and its metrics. Loading needs no GL: the widgets lay text out from
// the metrics, the GL backend uploads the atlas.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Font {
 public:
  // One baked character: its box in the atlas (pixels) and how it sits on the baseline.
  struct Glyph {
    unsigned short x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float xoff = 0.0f, yoff = 0.0f;  // from the pen to the box's top-left; yoff < 0 above the baseline
    float xadvance = 0.0f;           // pen movement to the next character
  };

  static constexpr int kAtlasSize = 512;      // square, one byte of coverage per pixel
  static constexpr float kBakedSize = 48.0f;  // pixel height the glyphs were baked at

  // The system's DejaVu Sans (bold where installed); nullptr with a reason when it is missing.
  static std::unique_ptr<Font> LoadDefault(std::string& error);

  // The glyph of a printable ASCII character (32..127), or nullptr.
  const Glyph* Find(unsigned char ch) const { return ch >= 32 && ch < 128 ? &glyphs_[ch - 32] : nullptr; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }

 private:
  std::array<Glyph, 96> glyphs_{};
  std::vector<uint8_t> atlas_;
};

}  // namespace platform
