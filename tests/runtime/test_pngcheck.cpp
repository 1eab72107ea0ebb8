// The cheap look at a PNG: a whole file gives its size; a missing, foreign, cut or altered one is
// refused with what is wrong.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DamagedFiles.h"
#include "TempDir.h"
#include "WithoutPermissionOverride.h"
#include "rt/core.h"
#include "rt/pngcheck.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PngCheckTest, WholeFilesGiveTheirSizeDamagedOnesSayWhatIsWrong) {
  const testsupport::TempDir dir("qm-png");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 37, 21);
  ASSERT_EQ(cairo_surface_write_to_png(s, (dir / "whole.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  const std::string whole = slurp(dir / "whole.png");
  const size_t idat = whole.find("IDAT");
  ASSERT_NE(idat, std::string::npos);

  const rt::PngInfo info = rt::inspectPng(dir / "whole.png");
  EXPECT_EQ(info.width, 37);
  EXPECT_EQ(info.height, 21);

  std::string altered = whole;
  altered[idat + 6] = static_cast<char>(altered[idat + 6] ^ 0x10);
  const struct {
    const char* name;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"empty", "", "is empty"},
      {"text", "just some text", "not a PNG picture"},
      {"signature", whole.substr(0, 8), "cut short after its signature"},
      {"cut", whole.substr(0, idat + 10), "cut short inside chunk IDAT"},
      {"noend", whole.substr(0, whole.size() - 12), "cut short before its end chunk"},
      {"altered", altered, "damaged: chunk IDAT fails its checksum"},
      // The renderer takes no side past 32767 pixels.
      {"wide", testsupport::resizedPng(whole, 40000, 42),
       "is 40000x42, larger than a picture can be (32767 pixels a side)"},
      {"tall", testsupport::resizedPng(whole, 42, 32768),
       "is 42x32768, larger than a picture can be (32767 pixels a side)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    try {
      rt::inspectPng(dir / c.name);
      ADD_FAILURE() << "accepted";
    } catch (const rt::Error& e) {
      EXPECT_STREQ(e.what(), c.problem);
    }
  }
  EXPECT_THROW(rt::inspectPng(dir / "absent.png"), rt::Error);

  // A pack installed without read permission for the player says why.
  fs::permissions(dir / "whole.png", fs::perms::none);
  try {
    testsupport::WithoutPermissionOverride asAnyone;
    rt::inspectPng(dir / "whole.png");
    ADD_FAILURE() << "read without permission";
  } catch (const rt::Error& e) {
    EXPECT_STREQ(e.what(), "cannot be read (Permission denied)");
  }
}

// Decoding finds what the cheap look cannot: image data damaged behind valid checksums. Its
// faults read as the look's do, so a file is described the same way whoever meets it first.
TEST(PngCheckTest, DecodingSaysWhatIsWrongInTheLooksWords) {
  testsupport::TempDir dir("qm-png");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 37, 21);
  ASSERT_EQ(cairo_surface_write_to_png(s, (dir / "whole.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  const std::string whole = slurp(dir / "whole.png");

  cairo_surface_t* decoded = rt::decodePng(dir / "whole.png");
  EXPECT_EQ(cairo_image_surface_get_width(decoded), 37);
  cairo_surface_destroy(decoded);

  const struct {
    const char* name;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"garbled", testsupport::garbledPng(whole), "damaged: its image data cannot be decoded"},
      {"cut", whole.substr(0, whole.size() - 20), "cut short inside chunk IDAT"},
      {"wide", testsupport::resizedPng(whole, 40000, 21),
       "is 40000x21, larger than a picture can be (32767 pixels a side)"},
      {"absent", "", "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name != std::string("absent")) std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    try {
      cairo_surface_destroy(rt::decodePng(dir / c.name));
      ADD_FAILURE() << "decoded";
    } catch (const rt::Error& e) {
      EXPECT_STREQ(e.what(), c.problem);
    }
  }
  EXPECT_NO_THROW(rt::inspectPng(dir / "garbled"));  // only decoding shows this damage
}

}  // namespace
