// The promotion pop-up: a dim mask and a centred panel titled "Popular Game" listing promoted
// applications, with "Back" and "View More".
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "native/Platform.h"
#include "native/TableView.h"
#include "native/Views.h"

namespace native {

// Never takes a touch: the point goes on to what lies below it.
class UIDisableView : public View {
 public:
  // Hides View::make and, unlike it, has no default frame, so the caller must give one.
  static std::shared_ptr<UIDisableView> make(Frame frame);
};

class UMTableViewCell : public TableCell {
 public:
  // Use this rather than the inherited TableCell::make, which returns a plain cell without the two
  // image views.
  static std::shared_ptr<UMTableViewCell> make(std::string reuseIdentifier);
  void setImageURL(const std::string& url);
  // Replaces the standard title-over-detail layout of TableCell.
  void layoutSubviews() override;
  std::shared_ptr<ImageView> _mImageView;
  std::shared_ptr<ImageView> _mDownloadIcon;
};

// One object is the view on screen, the source of its own table and the listener of the promotion
// load. It does not override heightForRow, so rows keep the default 50 points.
class PopUpTableViewTemplate : public View, public TableSource, public PromoLoadListener {
 public:
  // The table keeps its reusable cells in a map keyed by these identifiers, so the two must stay
  // different or the kinds of cell would mix.
  static constexpr const char* RECORD_CELL = "UMUFPTableViewCell";
  static constexpr const char* LOADING_CELL = "UMUFPTableViewLoadingCell";

  static std::shared_ptr<PopUpTableViewTemplate> make();
  ~PopUpTableViewTemplate() override;

  void showScaleAnim();
  void cancelAction();
  void moreAction();
  void removeLoadingMaskView();
  void loadDataFailed();

  int numberOfRows() override;
  std::shared_ptr<TableCell> cellForRow(int row) override;
  void didSelectRow(int row) override;
  void scrollViewDidScroll() override;
  void didLoadDataFinish(const std::vector<PromoterRecord>& records) override;
  void didLoadDataFailWithError(const std::string& error) override;

  std::vector<PromoterRecord> _mPromoterDatas;
  std::shared_ptr<PromoListClient> _mPromoList;
  // Owned here, while the table holds its source only weakly, so the two form no ownership cycle.
  std::shared_ptr<TableView> _mTableView;
  std::shared_ptr<View> _mLoadingWaitView;
  std::shared_ptr<Label> _mLoadingStatusLabel;
  std::shared_ptr<ImageView> _mNoNetworkImageView;
  std::shared_ptr<Spinner> _mLoadingActivityIndicator;
  std::shared_ptr<UIDisableView> _mbgMaskView;
  std::shared_ptr<View> _mMainView;
  std::shared_ptr<ImageView> _mBgView;
  std::shared_ptr<Label> _mTitleLable;
  std::shared_ptr<Button> _mcancelBtn;
  std::shared_ptr<Button> _mmoreBtn;
  std::shared_ptr<View> _mcurrentController;

  // Needs a shared_ptr that already owns the pop-up, so it cannot be called from the constructor
  // or the destructor.
  std::shared_ptr<PopUpTableViewTemplate> self() {
    return std::static_pointer_cast<PopUpTableViewTemplate>(shared_from_this());
  }

 private:
  PopUpTableViewTemplate() = default;
  void build();
  std::shared_ptr<std::function<void()>> animation_;
};

}  // namespace native
