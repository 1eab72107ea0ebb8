// The collection screen on the real clips and the shipped dishes: three pages of 35, 35 and 28
// cells at their places, served dishes in colour and the rest darkened, the closing click, and
// the pause menu's opening click that shows the first page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "G.h"
#include "RealProgram.h"
#include "dataAccessors/daDishes.h"
#include "rt/display.h"
#include "rt/timeline.h"
#include "ui/COLLECTION.h"
#include "ui/DINER.h"
#include "ui/TITLE.h"

namespace {

using gametest::RealProgram;

class Collection : public RealProgram {
 protected:
  void SetUp() override {
    RealProgram::SetUp();
    loadDishes();
  }
  static std::shared_ptr<rt::MovieClip> cell(const ui::COLLECTION& c, int j) {
    return std::dynamic_pointer_cast<rt::MovieClip>(c.pageClip->getChildAt(j));
  }
  static std::shared_ptr<rt::Bitmap> picture(const std::shared_ptr<rt::MovieClip>& cell) {
    auto holder = cell->child<rt::MovieClip>("holder");
    return std::dynamic_pointer_cast<rt::Bitmap>(holder->getChildAt(holder->numChildren() - 1));
  }
  static std::string name(const std::shared_ptr<rt::MovieClip>& cell) {
    return cell->child<rt::TextField>("foodName")->text();
  }
  static int msgFrame(const ui::COLLECTION& c) {
    return c.gfx->child<rt::MovieClip>("msg")->currentFrame();
  }
};

TEST_F(Collection, ThreePagesThenItCloses) {
  const auto& dishes = dataAccessors::daDishes::dishesList();
  ASSERT_EQ(dishes.size(), 98u);
  G::toggleCollection();
  auto c = G::collectionUI;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(stack().topUI(), c);

  struct Page {
    int cells;
    int msg;
  };
  const std::vector<Page> pages = {{35, 1}, {35, 1}, {28, 2}};
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(c->currentPage(), static_cast<int>(p));
    ASSERT_NE(c->pageClip, nullptr);
    ASSERT_EQ(c->pageClip->numChildren(), pages[p].cells);
    EXPECT_EQ(msgFrame(*c), pages[p].msg);
    // Only one page is ever on the screen.
    int pageClips = 0;
    for (const auto& child : c->gfx->children()) pageClips += child == c->pageClip;
    EXPECT_EQ(pageClips, 1);
    EXPECT_EQ(c->gfx->getChildAt(c->gfx->numChildren() - 1), c->pageClip);
    // The first and last cells, in the list's order.
    EXPECT_EQ(name(cell(*c, 0)), dishes[35 * p]->name());
    EXPECT_EQ(name(cell(*c, pages[p].cells - 1)), dishes[35 * p + pages[p].cells - 1]->name());
    if (p == 1) {
      // The dish at index 36 is the second page's second cell.
      EXPECT_DOUBLE_EQ(cell(*c, 1)->x(), 150);
      EXPECT_DOUBLE_EQ(cell(*c, 1)->y(), 80);
    }
    auto last = cell(*c, pages[p].cells - 1);
    const int j = pages[p].cells - 1;
    EXPECT_DOUBLE_EQ(last->x(), 60 + 90 * (j % 7));
    EXPECT_DOUBLE_EQ(last->y(), 80 + 100 * (j / 7));
    c->showNextPage();
  }
  // The click after the third page closes the screen.
  EXPECT_EQ(c->currentPage(), 3);
  EXPECT_EQ(c->pageClip, nullptr);
  EXPECT_EQ(G::collectionUI, nullptr);
  ASSERT_EQ(stack().screens().size(), 1u);
  EXPECT_NE(dynamic_cast<ui::TITLE*>(stack().topUI().get()), nullptr);
  host->step(2);
}

TEST_F(Collection, ServedDishesInColourOthersDarkened) {
  const auto& dishes = dataAccessors::daDishes::dishesList();
  G::collection = {dishes[1]->nameC(), dishes[40]->nameC()};
  G::toggleCollection();
  auto c = G::collectionUI;
  ASSERT_NE(c, nullptr);

  struct Case {
    int page, cell;
    bool inColour;
  };
  const std::vector<Case> cases = {{0, 0, false}, {0, 1, true}, {0, 2, false}, {1, 5, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.page * 35 + k.cell);
    while (c->currentPage() < k.page) c->showNextPage();
    host->step(10);  // the page's pictures are in
    auto bmp = picture(cell(*c, k.cell));
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(bmp->bitmapData(), nullptr);
    // The whole six-frame strip at 0.66, smoothed.
    EXPECT_EQ(bmp->bitmapData()->width(), 900);
    EXPECT_DOUBLE_EQ(bmp->scaleX(), 0.66);
    EXPECT_DOUBLE_EQ(bmp->scaleY(), 0.66);
    EXPECT_TRUE(bmp->smoothing);
    const auto expected = k.inColour ? rt::ColorTransform() : rt::ColorTransform(0, 0, 0, 0.25);
    EXPECT_EQ(bmp->colorTransform(), expected);
    EXPECT_DOUBLE_EQ(cell(*c, k.cell)->child<rt::TextField>("foodName")->alpha(),
                     k.inColour ? 1 : 0.5);
  }
}

TEST_F(Collection, APagesPicturesComeAFewAFrameAndGoWithThePage) {
  G::toggleCollection();
  auto c = G::collectionUI;
  ASSERT_NE(c, nullptr);
  auto shown = [&] {
    int n = 0;
    for (int j = 0; j < c->pageClip->numChildren(); ++j) {
      auto holder = cell(*c, j)->child<rt::MovieClip>("holder");
      n += holder->numChildren() > 0 && picture(cell(*c, j)) != nullptr;
    }
    return n;
  };
  // Decoding them all in the frame that opens the page held that frame up.
  int before = shown();
  for (int frame = 0; before < 35 && frame < 20; ++frame) {
    host->step();
    const int now = shown();
    EXPECT_LE(now - before, 4) << "frame " << frame;
    EXPECT_GT(now, before) << "frame " << frame;
    before = now;
  }
  ASSERT_EQ(before, 35);
  // The page's pictures are its own: turning it gives them back.
  std::vector<std::weak_ptr<rt::BitmapData>> pictures;
  for (int j = 0; j < 35; ++j) pictures.push_back(picture(cell(*c, j))->bitmapData());
  c->showNextPage();
  host->step(2);
  for (const auto& p : pictures) EXPECT_TRUE(p.expired());
  // So does closing the screen in the middle of a page.
  host->step(10);
  std::weak_ptr<rt::BitmapData> last = picture(cell(*c, 0))->bitmapData();
  c.reset();
  G::toggleCollection(true);
  host->step(2);
  EXPECT_TRUE(last.expired());
}

TEST_F(Collection, ThePauseMenusClickOpensTheFirstPage) {
  // From the title into a round (the tutorial seen, so pausing is allowed), then paused.
  G::tutorialPlayed = true;
  host->step();
  clickOn(stack().mainUI()->gfx->getChildByName("btn_start"));
  host->step();
  ASSERT_TRUE(host->stepUntil([&] { return stack().screens().size() == 1; }, 60));
  ASSERT_NE(G::diner(), nullptr);
  G::togglePause();
  ASSERT_TRUE(G::paused);
  host->step();
  auto paused = G::diner()->gfx->child<rt::MovieClip>("paused");

  // Twice, since the stage keeps its page-turning listener from the first opening on.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    clickOn(paused->getChildByName("btn_p1"));
    host->step();
    auto c = G::collectionUI;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->currentPage(), 0);
    EXPECT_EQ(c->pageClip->numChildren(), 35);
    // Every later click anywhere turns the page; the fourth closes the collection.
    for (int page = 1; page <= 3; ++page) {
      host->click(20, 580);
      host->step();
      EXPECT_EQ(c->currentPage(), page);
    }
    EXPECT_EQ(G::collectionUI, nullptr);
    EXPECT_TRUE(G::paused);
  }
}

}  // namespace
