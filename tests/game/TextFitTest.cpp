// Every text the game writes from the data documents fits the field the art gives it: laid out in
// that field, at its size, no glyph falls outside and no word is broken. The collection's names
// are checked as the window shows them: drawn by the compositor, inside the cell's frame.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "G.h"
#include "RealProgram.h"
#include "ScriptedRuntime.h"
#include "clips/Clips.h"
#include "dataAccessors/daCritics.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"
#include "dataAccessors/daReview.h"
#include "rt/render.h"
#include "ui/COLLECTION.h"

using namespace dataAccessors;

namespace {

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    clips::registerAll(runtime_.runtime().library(), runtime_.runtime().assets());
  }

  // The field at `path` in a new clip of `cls`.
  std::shared_ptr<rt::TextField> field(const std::string& cls, const std::string& path) {
    auto clip = runtime_.runtime().library().create(cls);
    keep_.push_back(clip);
    return clip->path<rt::TextField>(path);
  }

  // Lays each text out in the field and answers the ones it cuts.
  static std::vector<std::string> cut(rt::TextField& f, const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) {
      f.setText(t);
      if (!f.showsAllText()) out.push_back(t);
    }
    return out;
  }

  ScriptedRuntime runtime_;
  // The documents load from the art pack as the accessors are made.
  struct Pack {
    explicit Pack(ScriptedRuntime& r) { r.runtime().assets().setRoot(QM_ART_PACK_DIR); }
  } pack_{runtime_};
  daDishTypes types_;
  daDishes dishes_;
  daCritics critics_;
  std::vector<std::shared_ptr<rt::MovieClip>> keep_;
};

// A remark as a review shows it: the dish's name in place of each placeholder.
std::string reviewLine(const std::string& dish, const std::string& quote) {
  daReview r;
  r.loadReview(0, dish, quote, "", 0, false, 0);
  return dish + ": " + r.review();
}

TEST_F(TextFit, EveryTextFromTheDataFitsItsField) {
  std::vector<std::string> names, remarks, criticLines, descriptions, verdicts, reviews;
  for (const auto& dish : daDishes::dishesList()) {
    names.push_back(dish->name());
    for (const auto& r : dish->feedback()) remarks.push_back(r);
  }
  for (const auto& c : daCritics::getCriticList()) {
    criticLines.push_back(c->name() + " has posted a review of your establishment!");
    descriptions.push_back(c->description());
    for (const auto* list : {&c->goodQuotes(), &c->badQuotes()})
      verdicts.insert(verdicts.end(), list->begin(), list->end());
    std::vector<std::string> quotes = c->perfectQuotes();
    for (const auto* list : {&c->undercookedQuotes(), &c->overcookedQuotes()})
      for (const auto& q : *list) quotes.push_back(q.quote);
    for (const auto& dish : names)
      for (const auto& q : quotes) reviews.push_back(reviewLine(dish, q));
  }
  ASSERT_EQ(names.size(), 98u);
  ASSERT_FALSE(criticLines.empty());

  const struct {
    const char* cls;
    const char* path;
    const std::vector<std::string>& texts;
  } cases[] = {
      {"_Patron", "order", names},            // the order caption
      {"Chute_177", "clip.foodName", names},  // the name plate of the chute
      {"impSpeechBubble_199", "txt", remarks},
      {"_ENDROUND", "device.criticName", criticLines},
      {"_ENDROUND", "device.desc", descriptions},
      {"_ENDROUND", "device.verdict", verdicts},
      {"_ENDROUND", "device.rev0", reviews},
      {"_ENDROUND", "device.rev1", reviews},
  };
  for (const auto& c : cases) {
    auto f = field(c.cls, c.path);
    const auto bad = cut(*f, c.texts);
    EXPECT_TRUE(bad.empty()) << c.cls << "." << c.path << " (" << f->width() << " x " << f->height()
                             << ", " << f->defaultTextFormat().size << " pt) cuts " << bad.size()
                             << " texts, the first: \"" << bad.front() << "\"";
  }
}

// The box of the pixels with any ink, in the surface's pixels; x1 <= x0 when there is none.
struct InkBox {
  int x0, y0, x1, y1;
};
InkBox inkBox(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  InkBox b{w, h, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (reinterpret_cast<const uint32_t*>(data + y * stride)[x] != 0) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x + 1);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

using CollectionNames = gametest::RealProgram;

// Every page of the real collection screen: each cell's name, drawn alone by the compositor at the
// stage's size and at window sizes, keeps its ink below the picture and a pixel inside the cell's
// frame (its inner edge is 1.75 px in from the cell's sides and bottom).
TEST_F(CollectionNames, EveryNameInksInsideItsCell) {
  loadDishes();
  G::toggleCollection();
  auto c = G::collectionUI;
  ASSERT_NE(c, nullptr);
  const double left = 2.75, right = 88 - 2.75, top = 68, bottom = 98 - 2.75;
  const double pad = 20;  // room around the cell for ink that strays out of it
  rt::Compositor compositor;
  int names = 0;
  for (int page = 0; page < ui::COLLECTION::PAGES; ++page) {
    ASSERT_EQ(c->currentPage(), page);
    for (int j = 0; j < c->pageClip->numChildren(); ++j) {
      auto cell = std::dynamic_pointer_cast<rt::MovieClip>(c->pageClip->getChildAt(j));
      ASSERT_NE(cell, nullptr);
      const std::string name = cell->child<rt::TextField>("foodName")->text();
      cell->child<rt::DisplayObject>("cell")->setVisible(false);
      cell->child<rt::DisplayObject>("holder")->setVisible(false);
      for (double scale : {1.0, 1.5, 2.25}) {
        const int w = static_cast<int>(std::ceil((88 + 2 * pad) * scale));
        const int h = static_cast<int>(std::ceil((98 + 2 * pad) * scale));
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        compositor.render(*cell, cr, rt::Matrix(scale, 0, 0, scale, pad * scale, pad * scale));
        cairo_destroy(cr);
        const InkBox b = inkBox(s);
        cairo_surface_destroy(s);
        ASSERT_LT(b.x0, b.x1) << name << " shows nothing";
        const double x0 = b.x0 / scale - pad, x1 = b.x1 / scale - pad;
        const double y0 = b.y0 / scale - pad, y1 = b.y1 / scale - pad;
        EXPECT_TRUE(x0 >= left && x1 <= right && y0 >= top && y1 <= bottom)
            << "\"" << name << "\" at " << scale << "x inks " << x0 << ".." << x1 << " x " << y0
            << ".." << y1 << ", the cell leaves it " << left << ".." << right << " x " << top
            << ".." << bottom;
      }
      ++names;
    }
    c->showNextPage();
  }
  EXPECT_EQ(names, 98);
}

}  // namespace
