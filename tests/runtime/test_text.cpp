// Text field layout: wrapping at the width inside the gutters, explicit breaks, line metrics,
// alignment and colour, all with the DejaVu Sans files the runtime loads.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "rt/display.h"

namespace {

using rt::TextAlign;
using rt::TextField;
using rt::TextFormat;

// At 12 px DejaVu Sans advances 'a' by 7.35 px and a space by 3.81 px: "aaa aaa" is 47.9 px wide
// and "aaa aaa aaa" 73.8 px, so a field 64 px wide (60 inside the gutters) holds two such words.
struct WrapCase {
  const char* name;
  std::string text;
  double width;
  bool wrap;
  std::vector<std::string> lines;
};

// ctest lists each case by its name, not by the bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class Wrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksLinesAsLaidOut) {
  const WrapCase& c = GetParam();
  TextField f(c.width, 100);
  f.setWordWrap(c.wrap);
  f.setText(c.text);
  EXPECT_EQ(f.lines(), c.lines);
  EXPECT_EQ(f.numLines(), static_cast<int>(c.lines.size()));
}

INSTANTIATE_TEST_SUITE_P(
    TextField, Wrapping,
    testing::Values(
        WrapCase{"Empty", "", 64, true, {""}},
        WrapCase{"FitsOnOneLine", "aaa aaa", 64, true, {"aaa aaa"}},
        WrapCase{"WrapsBetweenWords", "aaa aaa aaa aaa", 64, true, {"aaa aaa", "aaa aaa"}},
        // The gutters count: 52 px leave 48 inside, just too little for "aaa aaa" (47.9 + 2 + 2
        // is 51.9, so 51 px breaks and 52 px fits).
        WrapCase{"GutterFits", "aaa aaa", 52, true, {"aaa aaa"}},
        WrapCase{"GutterBreaks", "aaa aaa", 51, true, {"aaa", "aaa"}},
        WrapCase{"NoWrapKeepsOneLine", "aaa aaa aaa aaa", 64, false, {"aaa aaa aaa aaa"}},
        WrapCase{"BlanksHangAtTheBreak", "aaa aaa    aaa", 64, true, {"aaa aaa", "aaa"}},
        WrapCase{
            "LongWordBreaksByCharacters", "aaaaaaaaaaaaaaaa", 64, true, {"aaaaaaaa", "aaaaaaaa"}},
        WrapCase{"LongWordAfterAShortOne",
                 "aa aaaaaaaaaaaaaaaaaaaa",
                 64,
                 true,
                 {"aa", "aaaaaaaa", "aaaaaaaa", "aaaa"}},
        WrapCase{"ExplicitBreaks", "a\nb\rc\r\nd", 64, false, {"a", "b", "c", "d"}},
        WrapCase{"TrailingBreakAddsALine", "a\n", 64, true, {"a", ""}},
        WrapCase{"BreaksAndWrapTogether", "aaa aaa aaa\naaa", 64, true, {"aaa aaa", "aaa", "aaa"}},
        WrapCase{"CurlyApostrophe", "it\u2019s aaa aaa", 64, true, {"it\u2019s aaa", "aaa"}}),
    [](const testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.name); });

TEST(TextField, LengthCountsUtf16Units) {
  TextField f(100, 20);
  f.setText("it\u2019s");
  EXPECT_EQ(f.length(), 4u);
  f.setText("\U0001F600!");  // outside the basic plane: a surrogate pair
  EXPECT_EQ(f.length(), 3u);
}

TEST(TextField, ChangesInvalidateLayoutAndRaster) {
  TextField f(200, 40);
  f.setWordWrap(true);
  f.setText("aaa aaa aaa aaa");
  EXPECT_EQ(f.numLines(), 1);
  const uint64_t v = f.contentVersion();
  f.setText("aaa aaa aaa aaa");  // the same text: nothing to redraw
  EXPECT_EQ(f.contentVersion(), v);
  f.setWidth(64);
  EXPECT_EQ(f.numLines(), 2);
  EXPECT_GT(f.contentVersion(), v);
  TextFormat big;
  big.size = 24;
  f.setDefaultTextFormat(big);
  EXPECT_EQ(f.numLines(), 4);
  const uint64_t v2 = f.contentVersion();
  f.setTextColor(0xFF0000);
  EXPECT_GT(f.contentVersion(), v2);
}

// Ink extents of a field painted on its own.
struct Ink {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  uint32_t darkest = 0;  // the most covered pixel, premultiplied ARGB
};

Ink paintField(const TextField& f) {
  const int w = static_cast<int>(f.width()), h = static_cast<int>(f.height());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  f.paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  Ink ink;
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      if ((p >> 24) < 64) continue;
      ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
      ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
      if ((p >> 24) > (ink.darkest >> 24)) ink.darkest = p;
    }
  }
  cairo_surface_destroy(s);
  return ink;
}

// A field keeps its layout's buffers and lays its text out again in them: after any sequence of
// texts it must show exactly what a new field given only the last text shows.
TEST(TextField, ALayoutRedoneInPlaceMatchesAFreshOne) {
  auto pixels = [](const TextField& f) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 80);
    cairo_t* cr = cairo_create(s);
    f.paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    std::vector<unsigned char> px(d, d + cairo_image_surface_get_stride(s) * 80);
    cairo_surface_destroy(s);
    return px;
  };
  TextField kept(120, 80);
  kept.setWordWrap(true);
  for (const char* text : {"one two three four five six seven", "short",
                           "Averyveryverylongwordthatbreaks and more", "", "a\nb\nc", "x"}) {
    SCOPED_TRACE(text);
    kept.setText(text);
    TextField fresh(120, 80);
    fresh.setWordWrap(true);
    fresh.setText(text);
    EXPECT_EQ(kept.lines(), fresh.lines());
    EXPECT_EQ(kept.textWidth(), fresh.textWidth());
    EXPECT_EQ(kept.textHeight(), fresh.textHeight());
    EXPECT_EQ(kept.showsAllText(), fresh.showsAllText());
    EXPECT_EQ(pixels(kept), pixels(fresh));
  }
}

TEST(TextField, AlignsInsideTheGutters) {
  TextFormat fmt;
  fmt.size = 20;
  fmt.align = TextAlign::Left;
  TextField left(200, 30, fmt);
  left.setText("HIH");
  fmt.align = TextAlign::Right;
  TextField right(200, 30, fmt);
  right.setText("HIH");
  fmt.align = TextAlign::Center;
  TextField centre(200, 30, fmt);
  centre.setText("HIH");
  const Ink l = paintField(left), r = paintField(right), c = paintField(centre);
  // 'H' has a side bearing of about 2 px at 20 px.
  EXPECT_NEAR(l.x0, 2 + 2, 1.5);
  EXPECT_NEAR(199 - r.x1, 2 + 2, 1.5);
  EXPECT_NEAR(c.x0, 199 - c.x1, 1.5);
  EXPECT_EQ(l.x1 - l.x0, r.x1 - r.x0);
}

TEST(TextField, LinesAreAscentDescentAndLeadingApart) {
  TextFormat fmt;
  fmt.size = 20;
  fmt.leading = 3;
  TextField one(100, 80, fmt), two(100, 80, fmt);
  one.setText("H");
  two.setText("\nH");
  const Ink a = paintField(one), b = paintField(two);
  // DejaVu Sans: ascent 1901 and descent 483 of 2048 units.
  const double lineHeight = (1901.0 + 483.0) / 2048.0 * 20 + 3;
  EXPECT_NEAR(b.y0 - a.y0, lineHeight, 1.0);
  // The first baseline sits the ascent below the top gutter: 'H' stands 0.73 em tall on it.
  EXPECT_NEAR(a.y1 + 1, 2 + 1901.0 / 2048.0 * 20, 1.0);
}

TEST(TextField, PaintsInItsColourAndClipsToItsBox) {
  TextFormat fmt;
  fmt.size = 30;
  fmt.color = 0x2080FF;
  fmt.bold = true;
  TextField f(40, 20, fmt);
  f.setText("WWWWWW");
  const Ink ink = paintField(f);
  ASSERT_EQ(ink.darkest >> 24, 0xFFu);
  EXPECT_EQ(ink.darkest & 0xFFFFFF, 0x2080FFu);
  EXPECT_LE(ink.x1, 39);
  EXPECT_LE(ink.y1, 19);
}

TEST(TextField, BoldIsWiderThanRegular) {
  TextFormat fmt;
  fmt.size = 20;
  TextField regular(300, 30, fmt);
  fmt.bold = true;
  TextField bold(300, 30, fmt);
  regular.setText("aaaa");
  bold.setText("aaaa");
  const Ink r = paintField(regular), b = paintField(bold);
  EXPECT_GT(b.x1 - b.x0, r.x1 - r.x0);
}

}  // namespace
