/*
 * Turns a font into a picture of its glyphs and reads glyph widths back from such a picture.
 * GlyphFont::Open renders the whole code range once through FreeType and keeps only widths,
 * offsets and coverage, which draw, drawText and RenderGlyphSheet then use. The sheet stores a
 * glyph's width as a red marker pixel on the baseline row, and GlyphWidthInSheet finds it again.
 * WriteGameGlyphSheet chains the steps from the game's font file to the written resource and stops
 * at the first failure.
 */
#include "gamedata/images/glyph_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "gamedata/images/icon_store.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {

Result<std::unique_ptr<GlyphFont>> GlyphFont::Open(std::vector<uint8_t> fontFile, int pixelSize) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Error("FreeType cannot start");
  FT_Face face = nullptr;
  // FreeType does not copy a memory font, so fontFile has to outlive the face. It does, as a
  // by-value parameter, and the face is released before returning.
  if (fontFile.empty() ||
      FT_New_Memory_Face(library, fontFile.data(), static_cast<FT_Long>(fontFile.size()), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return Error("not a font FreeType can read");
  }
  std::unique_ptr<GlyphFont> font(new GlyphFont());
  // A width of 0 tells FreeType to use the same value as the height.
  bool ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
  for (int code = kGlyphFirstCode; ok && code <= kGlyphLastCode; ++code) {
    Glyph g;
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
      // The advance is in 1/64 pixel, and adding 32 rounds to the nearest pixel: 480 (7.5 pixels)
      // becomes 512 >> 6 = 8.
      const FT_GlyphSlot slot = face->glyph;
      // The marker must fit in the cell: widths are 1-19.
      g.width = std::clamp(static_cast<int>((slot->advance.x + 32) >> 6), 1, kGlyphCell - 1);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.columns = static_cast<int>(slot->bitmap.width);
      g.rows = static_cast<int>(slot->bitmap.rows);
      // Only 8-bit grey bitmaps are copied; for another mode the glyph keeps its width but has no
      // pixels. Source rows are stepped by pitch, which may differ from the column count, while
      // coverage is packed tightly.
      if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        g.coverage.resize(static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows));
        for (int r = 0; r < g.rows; ++r)
          for (int c = 0; c < g.columns; ++c)
            g.coverage[static_cast<size_t>(r * g.columns + c)] = slot->bitmap.buffer[r * slot->bitmap.pitch + c];
      } else {
        g.columns = g.rows = 0;
      }
    } else {
      g.width = 1;
    }
    // Pushed even when the character failed to load, because lookups index by code -
    // kGlyphFirstCode and a gap would shift all later glyphs.
    font->glyphs_.push_back(std::move(g));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!ok) return Error("the font has no glyphs at that size");
  return font;
}

GlyphFont::~GlyphFont() = default;

int GlyphFont::width(int code) const {
  if (code < kGlyphFirstCode || code > kGlyphLastCode) return 0;
  return glyphs_[static_cast<size_t>(code - kGlyphFirstCode)].width;
}

void GlyphFont::draw(Image& image, int x, int baseline, int code, uint8_t red, uint8_t green, uint8_t blue) const {
  if (code < kGlyphFirstCode || code > kGlyphLastCode) return;
  const Glyph& g = glyphs_[static_cast<size_t>(code - kGlyphFirstCode)];
  for (int r = 0; r < g.rows; ++r) {
    // The bitmap's top row lies g.top pixels above the baseline: with baseline 15 and top 10, row
    // 0 lands on y = 5.
    const int y = baseline - g.top + r;
    if (y < 0 || y >= image.height) continue;
    for (int c = 0; c < g.columns; ++c) {
      const int px = x + g.left + c;
      if (px < 0 || px >= image.width) continue;
      const int a = g.coverage[static_cast<size_t>(r * g.columns + c)];
      if (a == 0) continue;
      uint8_t* p = image.pixel(px, y);
      const uint8_t rgb[3] = {red, green, blue};
      const bool bgr = image.order == ChannelOrder::kBgr;
      for (int k = 0; k < 3; ++k) {
        const int colour = rgb[bgr ? 2 - k : k];
        // Keeps the brighter of the old and new values instead of blending, so overlapping glyphs
        // never darken each other: 40 under white at coverage 100 becomes 100. Dark text on a
        // bright picture therefore leaves the colours unchanged.
        p[k] = static_cast<uint8_t>(std::max<int>(p[k], colour * a / 255));
      }
      p[3] = 255;
    }
  }
}

// Returns the x just after the last character, so further text can continue from there. Bytes
// outside the glyph range draw nothing but advance by a space; a multi-byte character thus takes
// one space per byte.
int GlyphFont::drawText(Image& image, int x, int baseline, std::string_view text, uint8_t red, uint8_t green,
                        uint8_t blue) const {
  for (char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    const int w = width(code) ? width(code) : width(' ');
    draw(image, x, baseline, code, red, green, blue);
    x += w;
  }
  return x;
}

Result<Image> RenderGlyphSheet(const GlyphFont& font) {
  Result<Image> sheet = Image::Create(kGlyphSheetWidth, kGlyphSheetWithDescentHeight);
  if (!sheet) return sheet.error();
  for (size_t i = 3; i < sheet->pixels.size(); i += 4) sheet->pixels[i] = 255;  // opaque black
  for (int code = kGlyphFirstCode; code <= kGlyphLastCode; ++code) {
    const int cellX = (code % kGlyphColumns) * kGlyphCell;
    // Subtracting 2 puts code 2 * kGlyphColumns at the start of the top row.
    const int cellY = (code / kGlyphColumns - 2) * kGlyphCell;
    // The glyph alone, drawn on a picture of two cells, one above the other, so nothing spills
    // over: the upper cell down to the baseline goes to the sheet's cell, the rest (below the
    // baseline) to the same cell of the grid below.
    Result<Image> cell = Image::Create(kGlyphCell, 2 * kGlyphCell);
    font.draw(*cell, 0, kGlyphBaseline, code, 255, 255, 255);
    const int width = font.width(code);
    for (int y = 0; y < kGlyphCell; ++y)
      for (int x = 0; x < kGlyphCell; ++x) {
        uint8_t* above = sheet->pixel(cellX + x, cellY + y);
        uint8_t* below = sheet->pixel(cellX + x, kGlyphSheetHeight + cellY + y);
        // Only the glyph's own columns.
        const bool inside = x < width;
        for (int k = 0; k < 3; ++k) {
          // The baseline row belongs to the upper grid, and the lower grid starts one row beneath
          // it. Columns at or past the advance width are blanked, which cuts any overhang and
          // leaves the marker's column free.
          above[k] = inside && y <= kGlyphBaseline ? cell->pixel(x, y)[k] : 0;
          below[k] = inside ? cell->pixel(x, kGlyphBaseline + 1 + y)[k] : 0;
        }
      }
    // Must come after the copy, which would otherwise clear it. Glyph pixels are drawn in white
    // and so are grey, with equal channels; pure red can only be the marker. The clamp in Open
    // keeps it inside the cell.
    uint8_t* marker = sheet->pixel(cellX + width, cellY + kGlyphBaseline);
    marker[0] = 255;
    marker[1] = 0;
    marker[2] = 0;
  }
  return sheet;
}

// The marker's column is the width, so a marker at column 7 means 7 pixels. Only the upper grid is
// needed, so a sheet without the descent part works too. Returns 0 for a code out of range, a
// sheet too small or a cell without a marker.
int GlyphWidthInSheet(const Image& sheet, int code) {
  if (code < kGlyphFirstCode || code > kGlyphLastCode || sheet.width < kGlyphSheetWidth ||
      sheet.height < kGlyphSheetHeight)
    return 0;
  const int cellX = (code % kGlyphColumns) * kGlyphCell;
  const int cellY = (code / kGlyphColumns - 2) * kGlyphCell;
  const Image& s = sheet;
  for (int x = 0; x < kGlyphCell; ++x) {
    const uint8_t* p = s.pixels.data() + (static_cast<size_t>(cellY + kGlyphBaseline) * s.width + cellX + x) * 4;
    const int red = s.order == ChannelOrder::kBgr ? p[2] : p[0];
    const int blue = s.order == ChannelOrder::kBgr ? p[0] : p[2];
    if (red == 255 && p[1] == 0 && blue == 0) return x;
  }
  return 0;
}

Result<void> WriteGameGlyphSheet(const FileSource& gameFiles, ResourceSink& sink) {
  std::vector<uint8_t> fontFile;
  if (!gameFiles.readFile(kGameLobbyFont, fontFile))
    return Error(std::string(kGameLobbyFont) + " is not among the game's files");
  Result<std::unique_ptr<GlyphFont>> font = GlyphFont::Open(std::move(fontFile), kLobbyFontPixels);
  if (!font) return font.error();
  Result<Image> sheet = RenderGlyphSheet(**font);
  if (!sheet) return sheet.error();
  const std::vector<uint8_t> bytes = EncodeRawRgb(*sheet);
  if (!sink.writeFile(kGlyphSheetName, bytes)) return Error("cannot write " + std::string(kGlyphSheetName));
  return {};
}

}  // namespace vantor
