/*
 * Shows a scrolling list whose rows come from a weakly held source, with cells only for the rows
 * in view. Drags and wheel turns go through scrollBy to setContentOffsetY, which rebuilds the
 * cells with reloadData and then tells the source; a press without a drag goes to selectRowAt.
 * Cells taken off the list wait in a pool by reuse identifier, where the source can fetch them
 * with dequeueReusableCell. Row heights are not stored, so each pass asks the source again.
 */
#include "native/TableView.h"

#include <cmath>

#include "rt/events.h"

namespace native {

// --- TableCell ---

std::shared_ptr<TableCell> TableCell::make(std::string reuseIdentifier) {
  auto c = std::make_shared<TableCell>();
  c->setUp(std::move(reuseIdentifier));
  return c;
}

void TableCell::setUp(std::string reuseIdentifier) {
  reuse_ = std::move(reuseIdentifier);
  setBackground(0xFFFFFFFF);
  contentView = View::make();
  addSubview(contentView);
  textLabel = Label::make({10, 4, 200, 20}, "", 15, true, 0x000000, rt::TextAlign::Left);
  detailTextLabel = Label::make({10, 26, 200, 16}, "", 12, false, 0x555555, rt::TextAlign::Left);
  textLabel->setUserInteraction(false);
  detailTextLabel->setUserInteraction(false);
  contentView->addSubview(textLabel);
  contentView->addSubview(detailTextLabel);
}

void TableCell::layoutSubviews() {
  // The origin is 0, 0 because the frame is relative to the cell, not to the table.
  contentView->setFrame({0, 0, frame().width, frame().height});
}

// --- TableView ---

std::shared_ptr<TableView> TableView::make(Frame frame) {
  auto t = std::make_shared<TableView>();
  t->setFrame(frame);
  t->setClipsToBounds(true);
  t->setCatchesTouches(true);
  t->content_ = View::make({0, 0, frame.width, 0});
  t->addSubview(t->content_);
  // Only the addresses go to rt::listen, one for each listener. The lambdas hold weak pointers so
  // that the table's own listeners do not keep it alive.
  static const char down = 0, up = 0, wheel = 0;
  t->addEventListener(rt::MouseEvent::MOUSE_DOWN,
                      rt::listen(t.get(), &down, [w = std::weak_ptr<TableView>(t)](rt::Event& e) {
                        if (auto s = w.lock()) s->onDown(e);
                      }));
  t->addEventListener(rt::MouseEvent::MOUSE_UP,
                      rt::listen(t.get(), &up, [w = std::weak_ptr<TableView>(t)](rt::Event& e) {
                        if (auto s = w.lock()) s->onUp(e);
                      }));
  t->addEventListener(rt::MouseEvent::MOUSE_WHEEL,
                      rt::listen(t.get(), &wheel, [w = std::weak_ptr<TableView>(t)](rt::Event& e) {
                        if (auto s = w.lock()) s->onWheel(e);
                      }));
  return t;
}

double TableView::contentHeight() const {
  auto src = source_.lock();
  if (!src) return 0;
  double h = 0;
  const int n = src->numberOfRows();
  for (int i = 0; i < n; ++i) h += src->heightForRow(i);
  return h;
}

// Hands the cell over and drops it from the pool, so it cannot be given out twice. Null means the
// caller has to make one.
std::shared_ptr<TableCell> TableView::dequeueReusableCell(const std::string& identifier) {
  auto it = reusable_.find(identifier);
  if (it == reusable_.end() || it->second.empty()) return nullptr;
  auto c = it->second.back();
  it->second.pop_back();
  return c;
}

// Shown cells go back to the pool before the source is asked for any, so that cellForRow can reuse
// them in this same pass.
void TableView::reloadData() {
  for (auto& [row, cell] : visible_) {
    cell->removeFromSuperview();
    reusable_[cell->reuseIdentifier()].push_back(cell);
  }
  visible_.clear();
  auto src = source_.lock();
  if (!src) return;
  const int n = src->numberOfRows();
  double y = 0;
  for (int row = 0; row < n; ++row) {
    // With offset 100, height 300 and rows of 44, row 2 (88 to 132) is the first to get a cell and
    // row 9 (396 to 440) the last. A row that merely touches an edge gets none.
    const double h = src->heightForRow(row);
    // Only the rows in view get cells.
    if (y + h > offset_ && y < offset_ + frame().height) {
      auto cell = src->cellForRow(row);
      if (cell) {
        cell->setFrame({0, y, frame().width, h});
        cell->layoutSubviews();
        content_->addSubview(cell);
        visible_[row] = cell;
      }
    }
    // Advances even when the source gave no cell, so the later rows keep their places.
    y += h;
  }
  // Cells sit at their unscrolled positions; moving their parent up by the offset does the
  // scrolling.
  content_->setFrame({0, -offset_, frame().width, y});
}

// Limits only the top end; scrollBy applies the bottom limit before calling.
void TableView::setContentOffsetY(double y) {
  offset_ = std::max(0.0, y);
  reloadData();
  if (auto src = source_.lock()) src->scrollViewDidScroll();
}

void TableView::selectRowAt(double localY) {
  auto src = source_.lock();
  if (!src) return;
  // Starts above the table by the scrolled amount. With offset 100 and rows of 44, a press at 10
  // falls in row 2, which spans -12 to 32.
  double y = -offset_;
  const int n = src->numberOfRows();
  for (int row = 0; row < n; ++row) {
    const double h = src->heightForRow(row);
    if (localY >= y && localY < y + h) {
      src->didSelectRow(row);
      return;
    }
    y += h;
  }
}

void TableView::scrollBy(double dy) {
  // The lowest offset puts the last row at the bottom edge: 880 of content in a height of 300
  // stops at 580. Content shorter than the table stays at 0.
  setContentOffsetY(std::min(offset_ + dy, std::max(0.0, contentHeight() - frame().height)));
}

void TableView::onWheel(rt::Event& e) {
  auto& m = static_cast<rt::MouseEvent&>(e);
  // A notch (three lines) moves most of a row; turning away from the user scrolls up.
  constexpr double kLine = 14;
  if (m.delta != 0) scrollBy(-m.delta * kLine);
  e.stopPropagation();
}

void TableView::onDown(rt::Event& e) {
  auto& m = static_cast<rt::MouseEvent&>(e);
  down_ = true;
  downY_ = m.stageY;
}

void TableView::onUp(rt::Event& e) {
  auto& m = static_cast<rt::MouseEvent&>(e);
  // A release whose press did not start on this table is ignored.
  if (!down_) return;
  down_ = false;
  // Positive when the pointer moved up, which raises the offset and brings later rows into view.
  const double dy = downY_ - m.stageY;
  // A drag scrolls like a swipe; a press without moving selects.
  if (std::abs(dy) > 8) {
    scrollBy(dy);
  } else {
    selectRowAt(globalToLocal(rt::Point(m.stageX, m.stageY)).y);
  }
}

}  // namespace native
