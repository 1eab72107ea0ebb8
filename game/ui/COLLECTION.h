// The collection screen: every dish of the game in pages of up to 35 cells (seven by five), the
// dishes already served in colour and the others darkened. Each stage click turns the page; the
// click after the third page closes the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/geom.h"
#include "ui/UIEntity.h"

namespace ui {

class COLLECTION : public UIEntity {
 public:
  static constexpr int32_t CELLS_PER_PAGE = 35;
  static constexpr int32_t COLUMNS = 7;
  static constexpr int32_t PAGES = 3;

  COLLECTION();

  void showNextPage();
  void newPage();
  void removePage();
  void populatePage();

  int32_t currentPage() const { return _currentPage; }

  int32_t _currentPage = -1;
  std::shared_ptr<rt::MovieClip> pageClip;
  // Dishes not served yet: black at a quarter of their opacity.
  rt::ColorTransform ct{0, 0, 0, 0.25};
};

}  // namespace ui
