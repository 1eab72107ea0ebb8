#include "ui/COLLECTION.h"

#include <algorithm>

#include "G.h"
#include "data/ImageAssets.h"
#include "dataAccessors/daDish.h"
#include "dataAccessors/daDishes.h"
#include "rendering/SimpleGraphic.h"
#include "rt/display.h"
#include "rt/timeline.h"
#include "ui/FitText.h"

namespace ui {

namespace {

bool collected(const std::string& key) {
  return std::find(G::collection.begin(), G::collection.end(), key) != G::collection.end();
}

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
  for (int32_t i = first; i < end; ++i) {
    const auto& dish = dishes[static_cast<size_t>(i)];
    const int32_t j = i - first;
    auto cell = rt::createClip("_CollectionItem");

    // The whole six-frame strip goes in; the cell's holder shows the part it wants.
    rendering::SimpleGraphic picture(data::ImageAssets::get(dish->nameC()));
    auto bitmap = std::make_shared<rt::Bitmap>(picture.pixels, rt::PixelSnapping::Auto, true);
    bitmap->setScaleX(0.66);
    bitmap->setScaleY(0.66);
    cell->child<rt::DisplayObjectContainer>("holder")->addChild(bitmap);

    auto name = cell->child<rt::TextField>("foodName");
    // The longest names take three lines, and smaller type, to keep inside the cell.
    setTextShrinkingToFit(*name, dish->name(), 6);
    cell->setX(60 + 90 * (j % COLUMNS));
    cell->setY(80 + 100 * (j / COLUMNS));
    if (!collected(dish->nameC())) {
      bitmap->setColorTransform(ct);
      name->setAlpha(0.5);
    }
    pageClip->addChild(cell);
  }
}

}  // namespace ui
