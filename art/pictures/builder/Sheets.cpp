// The sheets: the smoke puff, the 24 food-bit sheets and the coin spin.
#include <cmath>
#include <memory>

#include "Kit.h"
#include "art/FontFile.h"

namespace artbuild {

namespace {

constexpr int kBitFrames = 9;  // the game picks one of frames 0..8 per bit

// --- smoke: a puff that swells, lifts a little and fades over 16 frames ---
void smokeFrame(Kit& k, int f) {
  const double t = f / 15.0;
  const double alpha = 0.95 * (1 - 0.88 * t * t) * (t < 0.1 ? 0.6 + 4 * t : 1.0);
  const double r = 8 + 17 * std::sqrt(t);
  const double shade = 0.38 + 0.32 * t;
  const double cx = 30, cy = 33 - t * 5;
  // a cloud of lumps: three along the bottom, two on top, one crowning
  const double lumps[][3] = {{-0.6, 0.25, 0.55}, {0, 0.3, 0.62},      {0.6, 0.25, 0.55},
                             {-0.32, -0.2, 0.6}, {0.35, -0.22, 0.58}, {0.02, -0.55, 0.5}};
  for (const auto& l : lumps)
    art::smokePuff(k.cr, cx + l[0] * r, cy + l[1] * r, l[2] * r * 1.25, alpha, shade);
}

// --- food bits ---
using BitDraw = std::function<void(Kit&, int f)>;

// Cycles through emoji, each frame turned and sized a little differently.
BitDraw emojiBits(std::vector<char32_t> cps, BitDraw extra = nullptr, int every = 0) {
  return [cps, extra, every](Kit& k, int f) {
    if (extra && every > 0 && f % every == every - 1) {
      extra(k, f);
      return;
    }
    const char32_t cp = cps[f % cps.size()];
    k.e(cp, 15, 15, k.rng.range(24, 28), k.rng.range(-35, 35), k.rng.uniform() < 0.5);
  };
}

BitDraw goop(Rgb colour) {
  return [colour](Kit& k, int) {
    art::blobPath(k.cr, 15, 16, k.rng.range(8, 11), k.rng.range(6, 9), 0.3, k.rng, 7);
    art::fillStroke(k.cr, colour, art::mix(colour, {0, 0, 0}, 0.45), 1.2);
    art::ellipsePath(k.cr, 12, 12, 3.2, 2);
    cairo_set_source_rgba(k.cr, 1, 1, 1, 0.6);
    cairo_fill(k.cr);
    if (k.rng.uniform() < 0.6) {
      cairo_arc(k.cr, k.rng.range(5, 25), k.rng.range(5, 25), k.rng.range(1.5, 3), 0, 2 * M_PI);
      k.fill(colour);
    }
  };
}

void pasta(Kit& k, int f) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, 15, 15);
  cairo_rotate(cr, k.rng.range(0, M_PI));
  const Rgb pastaC = hex(0xF2CF6B), edge = hex(0xB98A2E);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (f % 3) {
    case 0:  // elbow
      cairo_arc(cr, 0, 4, 8, M_PI * 1.05, M_PI * 1.95);
      setSource(cr, edge);
      cairo_set_line_width(cr, 8);
      cairo_stroke_preserve(cr);
      setSource(cr, pastaC);
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
      break;
    case 1:  // penne
      cairo_move_to(cr, -10, -3);
      cairo_line_to(cr, 7, -6);
      cairo_line_to(cr, 10, 3);
      cairo_line_to(cr, -7, 6);
      cairo_close_path(cr);
      art::fillStroke(cr, pastaC, edge, 1.2);
      for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, -6 + i * 5, -3);
        cairo_line_to(cr, -3 + i * 5, 4);
      }
      setSource(cr, edge, 0.7);
      cairo_set_line_width(cr, 0.8);
      cairo_stroke(cr);
      break;
    default:  // a squiggle of spaghetti with sauce
      cairo_move_to(cr, -11, 0);
      for (int i = 0; i <= 10; ++i) cairo_line_to(cr, -11 + i * 2.2, std::sin(i * 1.2) * 5);
      setSource(cr, edge);
      cairo_set_line_width(cr, 3.4);
      cairo_stroke_preserve(cr);
      setSource(cr, pastaC);
      cairo_set_line_width(cr, 2.2);
      cairo_stroke(cr);
      cairo_arc(cr, 3, 2, 3, 0, 2 * M_PI);
      k.fill(hex(0xC8321E));
      break;
  }
  cairo_restore(cr);
}

void sparkleBit(Kit& k, int f) {
  const Rgb colours[] = {hex(0xFFF3A0), hex(0xFFFFFF), hex(0xFFD34D), hex(0xB8F0FF)};
  const Rgb c = colours[f % 4];
  art::sparkle(k.cr, 15, 15, k.rng.range(10, 13), c);
  art::sparkle(k.cr, 15, 15, 5, {1, 1, 1});
  if (f % 2) art::sparkle(k.cr, k.rng.range(4, 8), k.rng.range(4, 8), 4, c);
}

void droplet(Kit& k, Rgb c) {
  cairo_t* cr = k.cr;
  cairo_move_to(cr, 15, 4);
  cairo_curve_to(cr, 19, 12, 23, 16, 23, 20);
  cairo_arc(cr, 15, 20, 8, 0, M_PI);
  cairo_curve_to(cr, 7, 16, 11, 12, 15, 4);
  cairo_close_path(cr);
  art::fillStroke(cr, c, art::mix(c, {0, 0, 0}, 0.4), 1);
  art::ellipsePath(cr, 12, 19, 2, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_fill(cr);
}

void bone(Kit& k) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, 15, 15);
  cairo_rotate(cr, k.rng.range(0, M_PI));
  cairo_rectangle(cr, -8, -2.5, 16, 5);
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, sx * 9, sy * 3, 3.6, 0, 2 * M_PI);
    }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  art::fillStroke(cr, hex(0xF4EEDC), hex(0x9C9078), 1.1);
  cairo_restore(cr);
}

void crumbs(Kit& k, Rgb c) {
  for (int i = 0; i < 6; ++i) {
    art::blobPath(k.cr, k.rng.range(7, 23), k.rng.range(7, 23), k.rng.range(2, 4),
                  k.rng.range(2, 3.5), 0.3, k.rng, 5);
    art::fillStroke(k.cr, c, art::mix(c, {0, 0, 0}, 0.4), 0.8);
  }
}

void cheeseCube(Kit& k) {
  cairo_t* cr = k.cr;
  const double x = 8, y = 10, s = 12;
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + s, y);
  cairo_line_to(cr, x + s + 5, y - 4);
  cairo_line_to(cr, x + 5, y - 4);
  cairo_close_path(cr);
  art::fillStroke(cr, hex(0xFFE27A), hex(0xB88A1A), 1);
  cairo_rectangle(cr, x, y, s, s);
  art::fillStroke(cr, hex(0xF7C531), hex(0xB88A1A), 1);
  cairo_move_to(cr, x + s, y);
  cairo_line_to(cr, x + s + 5, y - 4);
  cairo_line_to(cr, x + s + 5, y + s - 4);
  cairo_line_to(cr, x + s, y + s);
  cairo_close_path(cr);
  art::fillStroke(cr, hex(0xD9A21C), hex(0xB88A1A), 1);
  cairo_arc(cr, x + 4, y + 5, 1.8, 0, 2 * M_PI);
  k.fill(hex(0xD9A21C));
}

void fishBones(Kit& k) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, 15, 15);
  cairo_rotate(cr, k.rng.range(-0.5, 0.5));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setSource(cr, hex(0xF2EEE4));
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, -11, 0);
  cairo_line_to(cr, 8, 0);
  cairo_stroke(cr);
  for (int i = 0; i < 4; ++i) {
    cairo_move_to(cr, -7 + i * 4, -6);
    cairo_line_to(cr, -5 + i * 4, 6);
  }
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  cairo_arc(cr, 10, 0, 4, 0, 2 * M_PI);
  art::fillStroke(cr, hex(0xF2EEE4), hex(0x8E8878), 1);
  cairo_move_to(cr, -11, 0);
  cairo_line_to(cr, -15, -5);
  cairo_line_to(cr, -15, 5);
  cairo_close_path(cr);
  k.fill(hex(0xF2EEE4));
  cairo_restore(cr);
}

void shard(Kit& k) {
  cairo_t* cr = k.cr;
  cairo_move_to(cr, 15 + k.rng.range(-3, 3), 3);
  cairo_line_to(cr, 24, 14 + k.rng.range(-3, 3));
  cairo_line_to(cr, 16, 27);
  cairo_line_to(cr, 6, 15);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.75, 0.92, 1, 0.85);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.4, 0.65, 0.85, 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, 12, 10);
  cairo_line_to(cr, 16, 20);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void feather(Kit& k) {
  cairo_t* cr = k.cr;
  cairo_save(cr);
  cairo_translate(cr, 15, 15);
  cairo_rotate(cr, k.rng.range(-1, 1));
  art::ellipsePath(cr, 0, 0, 5, 12);
  const Rgb c = k.rng.uniform() < 0.5 ? hex(0xF7F2E8) : hex(0xE8A04A);
  art::fillStroke(cr, c, art::mix(c, {0, 0, 0}, 0.4), 1);
  cairo_move_to(cr, 0, -12);
  cairo_line_to(cr, 0, 14);
  setSource(cr, art::mix(c, {0, 0, 0}, 0.5));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void flakes(Kit& k) {
  for (int i = 0; i < 7; ++i) {
    art::blobPath(k.cr, k.rng.range(6, 24), k.rng.range(6, 24), 2.5, 1.6, 0.3, k.rng, 5);
    k.fill(i % 2 ? hex(0xD2261A) : hex(0xF28B1E));
  }
}

SheetArt bits(const std::string& name, BitDraw draw) {
  return SheetArt{
      "BITS_" + name, 30, 30, kBitFrames, 1, kBitFrames, [draw](Kit& k, int f) { draw(k, f); }};
}

// --- coins ---
struct CoinKind {
  double radius;
  Rgb face, rim, edge;
};

// Row r holds coin kind 4 - r: the big gold down to the dull little copper.
const CoinKind kCoins[7] = {
    {19, hex(0xFFD23F), hex(0xC98B0C), hex(0x9C6A06)},  // 4
    {16, hex(0xFFC93A), hex(0xC2860E), hex(0x946407)},  // 3
    {16, hex(0xE4E8EE), hex(0x9AA3AE), hex(0x6F7782)},  // 2
    {13, hex(0xD6DBE2), hex(0x8F98A3), hex(0x666E79)},  // 1
    {14, hex(0xE08A4A), hex(0xA2531F), hex(0x7A3C14)},  // 0
    {11, hex(0xCF7B3E), hex(0x94491B), hex(0x6E3512)},  // -1
    {9, hex(0xA7744E), hex(0x76502F), hex(0x553821)},   // -2
};

void coinFrame(Kit& k, int f, const art::FontFile& font) {
  const CoinKind& c = kCoins[f / 8];
  const int i = f % 8;
  const double turn = std::cos(i * M_PI / 8);  // a half turn over the 8 frames, then repeat
  const double sx = std::max(std::abs(turn), 0.12);
  cairo_t* cr = k.cr;
  const double cx = 21, cy = 21, r = c.radius;
  cairo_save(cr);
  // the coin's edge shows as a band beside a narrowing face
  const double thick = std::max(2.0, r * 0.22) * std::sqrt(1 - turn * turn);
  art::ellipsePath(cr, cx + thick * 0.5, cy, r * sx, r);
  art::setSource(cr, c.edge);
  cairo_fill(cr);
  cairo_rectangle(cr, cx - thick * 0.5, cy - r, thick, 2 * r);
  art::setSource(cr, c.edge);
  cairo_fill(cr);
  cairo_translate(cr, cx - thick * 0.5, cy);
  cairo_scale(cr, sx, 1);
  cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.35, -r * 0.4, r * 0.1, 0, 0, r);
  const Rgb lit = art::mix(c.face, {1, 1, 1}, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(p, 0.75, c.face.r, c.face.g, c.face.b);
  cairo_pattern_add_color_stop_rgb(p, 1, c.rim.r, c.rim.g, c.rim.b);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_arc(cr, 0, 0, r * 0.8, 0, 2 * M_PI);
  art::setSource(cr, c.rim, 0.8);
  cairo_set_line_width(cr, std::max(1.0, r * 0.09));
  cairo_stroke(cr);
  if (sx > 0.3) {
    // embossed dollar: a dark copy offset below a light one
    art::setSource(cr, c.edge, 0.9);
    art::textCentred(cr, font, "$", 0.8, 0.9, r * 1.25);
    art::setSource(cr, art::mix(c.face, {1, 1, 1}, 0.35));
    art::textCentred(cr, font, "$", 0, 0, r * 1.25);
  }
  cairo_restore(cr);
  // glint
  if (i == 1 || i == 7) art::sparkle(cr, cx - r * 0.45, cy - r * 0.5, r * 0.45, {1, 1, 1}, 0.9);
}

}  // namespace

std::vector<SheetArt> sheets(const std::string& dejavuBold) {
  auto font = std::make_shared<art::FontFile>(dejavuBold);
  std::vector<SheetArt> s;
  s.push_back({"SMOKE", 60, 60, 4, 4, 16, smokeFrame});
  s.push_back(bits("BONES", emojiBits(
                                {0x1F9B4, 0x1F9B4}, [](Kit& k, int) { bone(k); }, 2)));
  s.push_back(bits("BROWN_GOOP", goop(hex(0x6B3E1E))));
  s.push_back(bits("BUGS", emojiBits({0x1F41C, 0x1FAB2, 0x1F41B, 0x1F997, 0x1FAB3, 0x1F577})));
  s.push_back(bits("FRUIT", emojiBits({0x1F352, 0x1F347, 0x1F353, 0x1F34A, 0x1F34B, 0x1FAD0})));
  s.push_back(bits("GREEN_GOOP", goop(hex(0x5FAE2E))));
  s.push_back(bits(
      "LIQUID",
      emojiBits(
          {0x1F4A7}, [](Kit& k, int f) { droplet(k, f % 2 ? hex(0x7CC7F2) : hex(0xE8C27A)); }, 2)));
  s.push_back(bits("MAGIC", emojiBits(
                                {0x2728, 0x1F4AB, 0x2B50, 0x1F31F},
                                [](Kit& k, int) {
                                  art::sparkle(k.cr, 15, 15, 12, hex(0xB07CFF));
                                  art::sparkle(k.cr, 15, 15, 5, {1, 1, 1});
                                },
                                3)));
  s.push_back(bits("MEAT", emojiBits({0x1F969, 0x1F356, 0x1F953, 0x1F357})));
  s.push_back(bits("PASTA", pasta));
  s.push_back(
      bits("SCHOOL_SUPPLIES", emojiBits({0x270F, 0x1F4CE, 0x1F4CF, 0x1F58D, 0x1F4CC, 0x2702})));
  s.push_back(bits("SPARKLES", sparkleBit));
  s.push_back(bits("SPICY", emojiBits(
                                {0x1F336, 0x1F525}, [](Kit& k, int) { flakes(k); }, 3)));
  s.push_back(bits("SWEETS", emojiBits({0x1F36C, 0x1F36D, 0x1F36B, 0x1F369, 0x1F36A})));
  s.push_back(bits("VEGGIES1", emojiBits({0x1F955, 0x1F966, 0x1F33D, 0x1F96C})));
  s.push_back(bits("VEGGIES2", emojiBits({0x1F9C5, 0x1FAD1, 0x1F952, 0x1F345, 0x1F9C4})));
  s.push_back(bits("WEIRD", emojiBits({0x1F441, 0x1F9B7, 0x1F9E6, 0x1F529, 0x1F9F2})));
  s.push_back(bits("WHITE_GOOP", goop(hex(0xF1EDE2))));
  s.push_back(bits("YELLOW_GOOP", goop(hex(0xF5D33A))));
  s.push_back(
      bits("BREAD", emojiBits(
                        {0x1F35E, 0x1F956}, [](Kit& k, int) { crumbs(k, hex(0xD9A05B)); }, 3)));
  s.push_back(bits("CHEESE", emojiBits(
                                 {0x1F9C0}, [](Kit& k, int) { cheeseCube(k); }, 2)));
  s.push_back(bits("FISH", emojiBits(
                               {0x1F41F, 0x1F990}, [](Kit& k, int) { fishBones(k); }, 3)));
  s.push_back(bits("FEATHERS", emojiBits(
                                   {0x1FAB6}, [](Kit& k, int) { feather(k); }, 2)));
  s.push_back(bits("ICE", emojiBits(
                              {0x1F9CA, 0x2744}, [](Kit& k, int) { shard(k); }, 3)));
  s.push_back(bits("ELECTRONICS", emojiBits({0x1F50B, 0x1F4BE, 0x1F50C, 0x1F4A1, 0x1F4F1})));
  s.push_back({"COINS", 42, 42, 8, 7, 56, [font](Kit& k, int f) { coinFrame(k, f, *font); }});
  return s;
}

}  // namespace artbuild
