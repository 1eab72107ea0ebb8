#include "ui/COLLECTION.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "G.h"
#include "data/ImageAssets.h"
#include "dataAccessors/daDish.h"
#include "dataAccessors/daDishes.h"
#include "rt/display.h"
#include "rt/runtime.h"
#include "rt/timeline.h"
#include "ui/FitText.h"

namespace ui {

namespace {

bool collected(const std::string& key) {
  return std::find(G::collection.begin(), G::collection.end(), key) != G::collection.end();
}

// A page's pictures are decoded a few a frame as it shows: all 35 at once held the frame that
// opened the screen for a tenth of a second, the three pages for a third.
constexpr size_t kPicturesPerFrame = 4;

struct PagePictures {
  struct Cell {
    std::weak_ptr<rt::DisplayObjectContainer> holder;
    const data::ImageAssetClass* picture;
    bool served;
  };
  std::vector<Cell> cells;
  size_t next = 0;
};

// The page owns its pictures, decoded for it alone: taken from the round's image cache they
// stayed there, all three pages of them, until the round ended.
void showPicture(const PagePictures::Cell& c, const rt::ColorTransform& unserved) {
  auto holder = c.holder.lock();
  if (!holder || !c.picture) return;
  // The whole six-frame strip goes in; the cell's holder shows the part it wants.
  auto bitmap = std::make_shared<rt::Bitmap>(c.picture->create(), rt::PixelSnapping::Auto, true);
  bitmap->setScaleX(0.66);
  bitmap->setScaleY(0.66);
  if (!c.served) bitmap->setColorTransform(unserved);
  holder->addChild(bitmap);
}

const char kFillPage = 0;

}  // namespace

COLLECTION::COLLECTION() : UIEntity(rt::createClip("_COLLECTION")) {
  showNextPage();
}

void COLLECTION::showNextPage() {
  if (pageClip) removePage();
  _currentPage = _currentPage + 1;
  if (_currentPage == 2) gfx->child<rt::MovieClip>("msg")->gotoAndStop(2);
  if (_currentPage == 3) {
    // Removes this screen from the stack; nothing of it is touched afterwards.
    G::toggleCollection();
    return;
  }
  populatePage();
}

void COLLECTION::newPage() {
  pageClip = std::make_shared<rt::MovieClip>();
  gfx->addChild(pageClip);
}

void COLLECTION::removePage() {
  while (pageClip->numChildren() > 0) pageClip->removeChildAt(0);
  gfx->removeChild(pageClip);
  pageClip = nullptr;
}

void COLLECTION::populatePage() {
  newPage();
  const auto& dishes = dataAccessors::daDishes::dishesList();
  const int32_t n = static_cast<int32_t>(dishes.size());
  const int32_t first = CELLS_PER_PAGE * _currentPage;
  const int32_t end = std::min(CELLS_PER_PAGE * (_currentPage + 1), n);
  auto pictures = std::make_shared<PagePictures>();
  for (int32_t i = first; i < end; ++i) {
    const auto& dish = dishes[static_cast<size_t>(i)];
    const int32_t j = i - first;
    auto cell = rt::createClip("_CollectionItem");
    const bool served = collected(dish->nameC());
    pictures->cells.push_back({cell->child<rt::DisplayObjectContainer>("holder"),
                               data::ImageAssets::get(dish->nameC()), served});

    auto name = cell->child<rt::TextField>("foodName");
    // The longest names take three lines, and smaller type, to keep inside the cell.
    setTextShrinkingToFit(*name, dish->name(), 6);
    cell->setX(60 + 90 * (j % COLUMNS));
    cell->setY(80 + 100 * (j / COLUMNS));
    if (!served) name->setAlpha(0.5);
    pageClip->addChild(cell);
  }
  // The listener goes with the page, and the pictures with it.
  pageClip->addEventListener(
      rt::Event::ENTER_FRAME,
      rt::listen(pageClip.get(), &kFillPage, [pictures, unserved = ct](rt::Event&) {
        for (size_t n = 0; n < kPicturesPerFrame && pictures->next < pictures->cells.size(); ++n)
          showPicture(pictures->cells[pictures->next++], unserved);
      }));
  if (auto* runtime = rt::Runtime::current()) runtime->addEnterFrameListener(pageClip);
}

}  // namespace ui
