// The pictures of the art pack against the catalogue: every key of ImageAssets has its picture
// with the frame size and count the game cuts it by, no frame the game shows is empty, the six
// doneness stages of a dish are visibly different, and dish food stays where the belt and the
// counter can show it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/ImageAssets.h"
#include "rt/core.h"
#include "rt/runtime.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPack = QM_ART_PACK_DIR;

struct Png {
  std::shared_ptr<cairo_surface_t> s;
  int w = 0, h = 0;
  explicit Png(const fs::path& file)
      : s(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy) {
    if (cairo_surface_status(s.get()) == CAIRO_STATUS_SUCCESS) {
      w = cairo_image_surface_get_width(s.get());
      h = cairo_image_surface_get_height(s.get());
    }
  }
  bool ok() const { return w > 0; }
  uint32_t at(int x, int y) const {
    const unsigned char* d = cairo_image_surface_get_data(s.get());
    return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s.get()) +
                                              x * 4);
  }
  // Opaque-ish pixels of the frame rectangle.
  int inked(int x0, int y0, int fw, int fh) const {
    int n = 0;
    for (int y = y0; y < y0 + fh; ++y)
      for (int x = x0; x < x0 + fw; ++x)
        if ((at(x, y) >> 24) > 24) ++n;
    return n;
  }
  // Mean absolute difference per channel (0..255) between two frames, over the pixels either
  // of them shows, so a small dish is judged by its food rather than by empty corners.
  double difference(int ax, int bx, int fw, int fh) const {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        const uint32_t a = at(ax + x, y), b = at(bx + x, y);
        if ((a >> 24) <= 24 && (b >> 24) <= 24) continue;
        ++n;
        for (int c = 0; c < 32; c += 8)
          sum += std::abs(int((a >> c) & 0xFF) - int((b >> c) & 0xFF));
      }
    return n ? sum / (n * 4.0) : 0;
  }
  // The lowest row of the frame with a shown pixel.
  int bottom(int x0, int fw, int fh) const {
    for (int y = fh - 1; y >= 0; --y)
      for (int x = x0; x < x0 + fw; ++x)
        if ((at(x, y) >> 24) > 24) return y;
    return -1;
  }
};

nlohmann::json manifest() {
  std::ifstream f(kPack / "pictures" / "manifest.json");
  EXPECT_TRUE(f) << "no picture manifest in " << kPack;
  return f ? nlohmann::json::parse(f) : nlohmann::json::array();
}

// What the game asks of each kind of picture: frame size and the frames it shows.
struct Kind {
  int frameW, frameH, usedFrames;
};

Kind kindOf(const std::string& key) {
  if (key == "SMOKE") return {60, 60, 16};
  if (key == "COINS") return {42, 42, 56};  // seven coin kinds of 8, kinds -1 and -2 included
  if (key.rfind("BITS_", 0) == 0) return {30, 30, 9};
  return {150, 150, 6};
}

TEST(Pictures, ManifestListsTheCatalogueKeysInOrder) {
  const nlohmann::json m = manifest();
  ASSERT_EQ(m.size(), data::ImageAssets::COUNT);
  for (size_t i = 0; i < m.size(); ++i)
    EXPECT_EQ(m[i]["key"].get<std::string>(), data::ImageAssets::all()[i]->key()) << "entry " << i;
}

TEST(Pictures, EverySheetHasItsFramesAndNoneTheGameShowsIsEmpty) {
  for (const auto& entry : manifest()) {
    const std::string key = entry["key"];
    SCOPED_TRACE(key);
    const Kind kind = kindOf(key);
    const Png png(kPack / entry["file"].get<std::string>());
    ASSERT_TRUE(png.ok()) << "cannot read " << entry["file"];
    EXPECT_EQ(png.w, entry["width"].get<int>());
    EXPECT_EQ(png.h, entry["height"].get<int>());
    EXPECT_EQ(entry["frameWidth"].get<int>(), kind.frameW);
    EXPECT_EQ(entry["frameHeight"].get<int>(), kind.frameH);
    // the game counts frames row by row, columns = width / frame width rounded down
    const int columns = png.w / kind.frameW, rows = png.h / kind.frameH;
    EXPECT_EQ(entry["columns"].get<int>(), columns);
    EXPECT_GE(columns * rows, kind.usedFrames);
    if (kind.frameW == 150) {
      EXPECT_EQ(png.w, 900) << "a dish is one row of six frames";
    }
    for (int f = 0; f < kind.usedFrames && f < columns * rows; ++f) {
      const int x = (f % columns) * kind.frameW, y = (f / columns) * kind.frameH;
      EXPECT_GT(png.inked(x, y, kind.frameW, kind.frameH), kind.frameW * kind.frameH / 40)
          << "frame " << f << " is (nearly) empty";
    }
  }
}

TEST(Pictures, SixStagesOfEveryDishDifferAndFoodStaysAboveTheCounterLine) {
  for (const auto& entry : manifest()) {
    const std::string key = entry["key"];
    if (kindOf(key).frameW != 150) continue;
    SCOPED_TRACE(key);
    const Png png(kPack / entry["file"].get<std::string>());
    ASSERT_EQ(png.w, 900);
    for (int a = 0; a < 6; ++a)
      for (int b = a + 1; b < 6; ++b)
        EXPECT_GT(png.difference(a * 150, b * 150, 150, 150), 8.0)
            << "stages " << a << " and " << b << " look alike";
    // a delivered dish sits low on the counter: nothing below y 130 of a frame
    for (int f = 0; f < 6; ++f) EXPECT_EQ(png.inked(f * 150, 130, 150, 20), 0) << "frame " << f;
    // and the dish rests on its contact point (75, 100): shown there, and not much lower
    for (int f = 0; f < 6; ++f) {
      EXPECT_GT(png.at(f * 150 + 75, 100) >> 24, 0u) << "frame " << f;
      EXPECT_LE(png.bottom(f * 150, 150, 150), 122) << "frame " << f;
    }
  }
}

TEST(Pictures, PictureClassDecodesItsPictureAtItsOwnSize) {
  rt::Assets pack;
  pack.setRoot(kPack);
  const auto smoke = data::ImageAssets::SMOKE.create(pack);
  EXPECT_EQ(smoke->width(), 240);
  EXPECT_EQ(smoke->height(), 240);
  const auto steak = data::ImageAssets::get("RIBEYE_STEAK")->create(pack);
  EXPECT_EQ(steak->width(), 900);
  EXPECT_EQ(steak->height(), 150);
  EXPECT_NE(steak->getPixel32(75, 100) >> 24, 0u);

  rt::Assets empty;
  empty.setRoot(kPack / "no-such-folder");
  try {
    data::ImageAssets::COINS.create(empty);
    FAIL() << "a missing picture must raise";
  } catch (const rt::Error& e) {
    EXPECT_NE(std::string(e.what()).find("COINS.png"), std::string::npos) << e.what();
  }
}

TEST(Pictures, LookupByKeyIsExactAndNamesFollowTheClassNames) {
  EXPECT_EQ(data::ImageAssets::get("SMOKE"), &data::ImageAssets::SMOKE);
  EXPECT_EQ(data::ImageAssets::get("BITS_VEGGIES1"), &data::ImageAssets::BITS_VEGGIES1);
  EXPECT_EQ(data::ImageAssets::get("smoke"), nullptr);
  EXPECT_EQ(data::ImageAssets::get("BITS_VEGGIES"), nullptr);
  EXPECT_EQ(data::ImageAssets::get("Ribeye Steak"), nullptr);
  EXPECT_EQ(data::ImageAssets::BITS_BREAD.name(), "ImageAssets_BITS_BREAD");
  EXPECT_EQ(data::ImageAssets::SMOKE.toString(), "[class ImageAssets_SMOKE]");
  EXPECT_EQ(data::ImageAssets::all().front(), &data::ImageAssets::SMOKE);
  EXPECT_EQ(data::ImageAssets::all()[25], &data::ImageAssets::COINS);
  EXPECT_EQ(data::ImageAssets::all().back(), &data::ImageAssets::PORTAL_TO_MEATWORLD);
}

}  // namespace
