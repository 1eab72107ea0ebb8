// A list of fixed-height rows asked of a data source, with reusable cells. A drag scrolls it, a
// click selects the row under the pointer, the wheel scrolls it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "native/Views.h"

namespace native {

class TableCell : public View {
 public:
  static std::shared_ptr<TableCell> make(std::string reuseIdentifier);
  const std::string& reuseIdentifier() const { return reuse_; }
  std::shared_ptr<Label> textLabel, detailTextLabel;
  std::shared_ptr<View> contentView;
  // Lays the subviews out for the cell's bounds (the standard layout: title over detail).
  virtual void layoutSubviews();

 protected:
  void setUp(std::string reuseIdentifier);

 private:
  std::string reuse_;
};

struct TableSource {
  virtual ~TableSource() = default;
  virtual int numberOfRows() = 0;
  virtual std::shared_ptr<TableCell> cellForRow(int row) = 0;
  virtual double heightForRow(int) { return 50; }
  virtual void didSelectRow(int row) = 0;
  virtual void scrollViewDidScroll() = 0;
};

class TableView : public View {
 public:
  static std::shared_ptr<TableView> make(Frame frame);
  void setSource(std::weak_ptr<TableSource> s) { source_ = std::move(s); }
  void reloadData();
  std::shared_ptr<TableCell> dequeueReusableCell(const std::string& identifier);
  void deselectRow(int) {}

  double contentOffsetY() const { return offset_; }
  double contentHeight() const;
  double contentInsetBottom() const { return 0; }
  // Moves the rows and reports the scroll.
  void setContentOffsetY(double y);
  // The cells on screen, by row.
  const std::map<int, std::shared_ptr<TableCell>>& visibleCells() const { return visible_; }
  void selectRowAt(double localY);
  // Scrolls by `dy` points, kept within the rows.
  void scrollBy(double dy);

 private:
  void onDown(rt::Event& e);
  void onUp(rt::Event& e);
  void onWheel(rt::Event& e);
  std::weak_ptr<TableSource> source_;
  std::shared_ptr<View> content_;
  std::map<int, std::shared_ptr<TableCell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<TableCell>>> reusable_;
  double offset_ = 0, downY_ = 0;
  bool down_ = false;
};

}  // namespace native
