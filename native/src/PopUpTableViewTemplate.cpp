/*
 * Shows a modal panel with a paged list of promoted games. build() lays out the views, covers the
 * table with a waiting view and asks the promotion list for its first page. Answers arrive through
 * the load listener methods, which append records and reload the table, or turn the waiting view
 * into an error notice. The table then pulls its rows from here, and scrolling near the end asks
 * for more. The buttons close the pop-up, with "View More" opening the featured games first.
 */
#include "native/PopUpTableViewTemplate.h"

#include <algorithm>

#include "native/ANExtension.h"
#include "native/GameConfig.h"
#include "native/UMUPFANE.h"
#include "rt/core.h"

namespace native {

namespace {

constexpr uint32_t kGrey = 0xFF8E8E93;
constexpr size_t kMaxText = 80;

// Network texts are drawn as plain text, one line, cut to a sane length.
std::string plain(const PromoterRecord& r, const char* key) {
  auto it = r.find(key);
  if (it == r.end()) return "";
  std::string s;
  for (unsigned char c : it->second) {
    if (s.size() >= kMaxText) break;
    s.push_back(c < 0x20 ? ' ' : char(c));
  }
  return s;
}

// Works from the longer and shorter side, so it does not matter which way round the settings give
// them: 768 by 1024 in landscape yields W 1024 and H 768.
void screenExtents(double& W, double& H) {
  const auto& d = ANExtension::platform().settings.device;
  const float longer = float(std::max(d.width, d.height));
  const float shorter = float(std::min(d.width, d.height));
  const bool landscape = GameConfig::getGameScreenOrientation() == 0;
  W = landscape ? longer : shorter;
  H = landscape ? shorter : longer;
}

bool isPad() {
  return ANExtension::platform().settings.device.idiom == Idiom::Pad;
}

}  // namespace

// --- UIDisableView ---

std::shared_ptr<UIDisableView> UIDisableView::make(Frame frame) {
  auto v = std::make_shared<UIDisableView>();
  v->setFrame(frame);
  v->setUserInteraction(false);
  return v;
}

// --- UMTableViewCell ---

std::shared_ptr<UMTableViewCell> UMTableViewCell::make(std::string reuseIdentifier) {
  auto c = std::make_shared<UMTableViewCell>();
  c->setUp(std::move(reuseIdentifier));
  c->textLabel->setUserInteraction(false);
  // A record row opens its page when tapped.
  c->buttonMode = true;
  c->_mImageView = ImageView::make({20, 6, 48, 48}, "um_placeholder.png");
  c->contentView->addSubview(c->_mImageView);
  // An image view without a picture: it shows nothing, and the row's texts stay clear.
  c->_mDownloadIcon = ImageView::make({0, 20, 30, 30}, "");
  c->_mDownloadIcon->setUserInteraction(false);
  c->addSubview(c->_mDownloadIcon);
  return c;
}

void UMTableViewCell::setImageURL(const std::string& url) {
  // Only web addresses are kept; the desktop fetches nothing, so the placeholder stays.
  _mImageView->setImageURL(UrlOpener::allowed(url) ? url : "");
}

void UMTableViewCell::layoutSubviews() {
  // The base layout goes first, so the frames set below are the ones that stay.
  TableCell::layoutSubviews();
  const double cw = frame().width, ch = frame().height;
  const Frame icon{20, double(float((ch - 48) / 2)), 48, 48};
  _mImageView->setFrame(icon);
  const double right = icon.x + icon.width;
  // In a row 290 wide and 60 high, the icon is at y 6 and ends at x 68; the title then starts at x
  // 88, y 10 and is 170 wide, with the detail line at y 35.
  textLabel->setFrame({right + 20, icon.y + 4, cw - 120, 17});
  detailTextLabel->setFrame({right + 20, icon.y + 4 + 17 + 8, cw - 100, 14});
  _mDownloadIcon->setFrame({cw - 45, 20, 30, 30});
}

// --- PopUpTableViewTemplate ---

std::shared_ptr<PopUpTableViewTemplate> PopUpTableViewTemplate::make() {
  std::shared_ptr<PopUpTableViewTemplate> p(new PopUpTableViewTemplate());
  // A separate step because build() hands out self(), which needs a shared_ptr that does not exist
  // yet in the constructor.
  p->build();
  return p;
}

// _mcurrentController hangs in the key window and not under this view, so it has to be removed by
// hand. The promotion list is told to forget its listener.
PopUpTableViewTemplate::~PopUpTableViewTemplate() {
  if (_mPromoList) _mPromoList->setLoadListener({});
  if (_mcurrentController) _mcurrentController->removeFromSuperview();
}

// Creates and connects all the views but does not put the pop-up itself on the screen; that is
// left to the caller.
void PopUpTableViewTemplate::build() {
  auto& platform = ANExtension::platform();
  double W = 0, H = 0;
  screenExtents(W, H);
  setFrame({0, 0, W, H});
  // The pop-up shields the game: touches outside the panel go nowhere.
  setCatchesTouches(true);

  _mcurrentController = View::make();
  _mcurrentController->setUserInteraction(false);
  if (platform.screen) platform.screen->keyWindow()->addSubview(_mcurrentController);

  _mbgMaskView = UIDisableView::make({0, 0, W, H});
  _mbgMaskView->setBackground(0x99000000);  // black at 0.6
  addSubview(_mbgMaskView);

  const double pw = isPad() ? 500 : 300, ph = isPad() ? 450 : 220;
  // The mask takes every click on the stage, so the panel and its buttons must lie on it too.
  _mMainView = View::make(centredOnStage(W, H, pw, ph));
  _mMainView->setBorder(2, kGrey, 8);
  _mMainView->setClipsToBounds(true);
  _mMainView->setCatchesTouches(true);
  _mBgView = ImageView::make({0, 0, pw, ph}, "Default@2x.png");
  _mBgView->setUserInteraction(false);
  _mMainView->addSubview(_mBgView);
  addSubview(_mMainView);
  showScaleAnim();

  _mTitleLable = Label::make({0, 0, pw, 20}, "Popular Game", 15, true, 0xFFFFFF);
  _mTitleLable->setUserInteraction(false);
  _mMainView->addSubview(_mTitleLable);

  _mPromoterDatas.clear();

  // The list ends where the buttons begin: on a panel 220 high it runs from 22 to 22 + 170 = 192,
  // and the buttons are placed at 220 - 28 = 192.
  const Frame listFrame{5, 22, pw - 10, ph - 50};
  _mTableView = TableView::make(listFrame);
  _mTableView->setBackground(0xFFFFFFFF);
  _mTableView->setBorder(2, kGrey, 8);
  _mTableView->setSource(std::static_pointer_cast<TableSource>(self()));
  _mMainView->addSubview(_mTableView);
  if (platform.makePromoList)
    _mPromoList = platform.makePromoList(GameConfig::getUmengPopKey().value_or(""));
  if (_mPromoList) {
    // Listener and page size are set before requestFirst() below, so the first answer has
    // somewhere to go and the right length.
    _mPromoList->setLoadListener(std::static_pointer_cast<PromoLoadListener>(self()));
    _mPromoList->setRequestCount(15);
  }

  const double cw = listFrame.width;
  _mLoadingWaitView = View::make(listFrame);
  _mLoadingWaitView->setBackground(0xFF555555);
  _mLoadingWaitView->setCatchesTouches(true);
  _mLoadingStatusLabel =
      Label::make({(cw - 150) / 2, 50, 150, 21}, "Loading data. Please wait...", 15, true);
  _mLoadingStatusLabel->setUserInteraction(false);
  _mLoadingWaitView->addSubview(_mLoadingStatusLabel);
  _mLoadingActivityIndicator = Spinner::make({(cw - 30) / 2, 100, 30, 30});
  _mLoadingWaitView->addSubview(_mLoadingActivityIndicator);
  // Lies over the table until the first records arrive and removeLoadingMaskView() takes it away.
  _mMainView->insertSubviewAbove(_mLoadingWaitView, _mTableView);

  // Asked only now, when the waiting view, its label and its spinner exist, because
  // loadDataFailed() uses them without testing.
  if (_mPromoList) _mPromoList->requestFirst();

  // The buttons belong to this view, so their actions hold it weakly; a strong pointer would keep
  // it alive for good.
  std::weak_ptr<PopUpTableViewTemplate> weak = self();
  _mcancelBtn = Button::make({30, ph - 28, 90, 30}, "Back", [weak] {
    if (auto s = weak.lock()) s->cancelAction();
  });
  _mmoreBtn = Button::make({pw - 120, ph - 28, 90, 30}, "View More", [weak] {
    if (auto s = weak.lock()) s->moreAction();
  });
  _mMainView->addSubview(_mcancelBtn);
  _mMainView->addSubview(_mmoreBtn);
}

void PopUpTableViewTemplate::showScaleAnim() {
  // 0.05 -> 1.2 -> 0.9 -> 1.0, half a second each, on the runtime's frame clock.
  _mMainView->setScale(0.05);
  auto panel = std::weak_ptr<View>(_mMainView);
  const int32_t start = rt::getTimer();
  auto step = std::make_shared<std::function<void()>>();
  // The function refers to itself weakly, since a strong pointer stored inside its own closure
  // would never be released.
  std::weak_ptr<std::function<void()>> weakStep = step;
  *step = [panel, start, weakStep] {
    auto v = panel.lock();
    auto again = weakStep.lock();
    if (!v || !again) return;
    const double t = (rt::getTimer() - start) / 500.0;
    static const double keys[] = {0.05, 1.2, 0.9, 1.0};
    // Ends the run and also keeps the index in range: below 3, seg is at most 2 and keys[seg + 1]
    // is the last key.
    if (t >= 3) {
      v->setScale(1.0);
      return;
    }
    const int seg = int(t);
    const double f = t - seg;
    // Moves in a straight line between two keys. At 750 ms, t is 1.5, seg 1 and f 0.5, so the
    // scale is 1.2 - 0.3 * 0.5 = 1.05.
    v->setScale(keys[seg] + (keys[seg + 1] - keys[seg]) * f);
    // pump() empties its queue before running the jobs, so this step waits for the next pump and
    // does not loop within the current one.
    ANExtension::platform().mainThread->post([again] { (*again)(); });
  };
  // The animation lives as long as the panel does.
  animation_ = step;
  ANExtension::platform().mainThread->post([step] { (*step)(); });
}

void PopUpTableViewTemplate::cancelAction() {
  removeFromSuperview();
}

void PopUpTableViewTemplate::moreAction() {
  // Leaving the superview may drop the last other owner, so this pointer keeps the object alive to
  // the end of the method.
  auto keep = self();
  ANExtension::platform().mainThread->runAndWait([] { UMUPFANE::make()->ShowFeaturedGames(); });
  removeFromSuperview();
}

void PopUpTableViewTemplate::removeLoadingMaskView() {
  if (_mLoadingWaitView && _mLoadingWaitView->parent() == _mMainView.get())
    _mLoadingWaitView->removeFromSuperview();
}

// Turns the waiting view into an error notice. The picture is made once and added only if it is
// not there yet, so repeated failures do not stack it.
void PopUpTableViewTemplate::loadDataFailed() {
  _mLoadingActivityIndicator->setVisible(false);
  const double cw = _mLoadingWaitView->frame().width;
  if (!_mNoNetworkImageView)
    _mNoNetworkImageView = ImageView::make({(cw - 64) / 2, 100, 64, 64}, "um_no_network.png");
  if (_mNoNetworkImageView->parent() != _mLoadingWaitView.get())
    _mLoadingWaitView->addSubview(_mNoNetworkImageView);
  _mLoadingStatusLabel->setText("Sorry, Network error. Please try it again later.");
}

// While more pages are expected, one extra row is added for the loading cell: 15 records loaded of
// 40 give 16 rows, and all 40 give 40. With no records there are no rows, as the waiting view
// covers the table.
int PopUpTableViewTemplate::numberOfRows() {
  const int n = int(_mPromoterDatas.size());
  const bool all = !_mPromoList || _mPromoList->allLoaded();
  if (!all) return n > 0 ? n + 1 : 0;
  return n;
}

std::shared_ptr<TableCell> PopUpTableViewTemplate::cellForRow(int row) {
  const int n = int(_mPromoterDatas.size());
  if (row < n) {
    auto reused =
        std::dynamic_pointer_cast<UMTableViewCell>(_mTableView->dequeueReusableCell(RECORD_CELL));
    // The cast gives null when there is no cell to reuse, and a new one is made then.
    auto cell = reused ? reused : UMTableViewCell::make(RECORD_CELL);
    const auto& record = _mPromoterDatas[size_t(row)];
    cell->textLabel->setText(plain(record, "title"));
    cell->detailTextLabel->setText(plain(record, "ad_words"));
    auto icon = record.find("icon");
    // Set even without an icon, since a reused cell would otherwise keep the address of its
    // earlier record.
    cell->setImageURL(icon == record.end() ? "" : icon->second);
    return cell;
  }
  // Any row past the records is the loading row. It has its own identifier, so it is not mixed up
  // with record cells.
  auto cell = _mTableView->dequeueReusableCell(LOADING_CELL);
  if (!cell) {
    // Label and spinner are made with the cell, so a reused cell never stacks them.
    cell = TableCell::make(LOADING_CELL);
    auto label = Label::make({70, 20, 120, 30}, "Loading...", 14, true, 0x000000);
    label->setUserInteraction(false);
    cell->contentView->addSubview(label);
    cell->contentView->addSubview(Spinner::make({65, 20, 30, 30}));
  }
  return cell;
}

void PopUpTableViewTemplate::didSelectRow(int row) {
  _mTableView->deselectRow(row);
  // The loading row has an index equal to the record count, so a tap on it is deselected and
  // otherwise ignored.
  if (row < int(_mPromoterDatas.size()) && _mPromoList)
    _mPromoList->click(_mPromoterDatas[size_t(row)], row);
}

void PopUpTableViewTemplate::scrollViewDidScroll() {
  const float bottom = float(_mTableView->contentOffsetY() + _mTableView->frame().height -
                             _mTableView->contentInsetBottom());
  // Asks for more within 30 units of the end. With a content height of 900, a table height of 170
  // and no inset, that starts once the offset passes 700. The desktop list ignores repeats while a
  // request is pending.
  if (bottom > _mTableView->contentHeight() - 30 && _mPromoList && !_mPromoList->allLoaded())
    _mPromoList->requestMore();
}

// Appends a page to the records. An empty page counts as a failure only when nothing has been
// loaded before.
void PopUpTableViewTemplate::didLoadDataFinish(const std::vector<PromoterRecord>& records) {
  if (!records.empty()) {
    removeLoadingMaskView();
    _mPromoterDatas.insert(_mPromoterDatas.end(), records.begin(), records.end());
    _mTableView->reloadData();
  } else if (_mPromoterDatas.empty()) {
    loadDataFailed();
  } else {
    // Nothing was added, but the reload asks for the row count again, so the loading row goes once
    // the list is complete.
    _mTableView->reloadData();
  }
}

// A failure after some pages keeps the loaded rows on view; the error notice is for an empty list.
// The error text itself is not shown.
void PopUpTableViewTemplate::didLoadDataFailWithError(const std::string&) {
  if (_mPromoterDatas.empty())
    loadDataFailed();
  else
    _mTableView->reloadData();
}

}  // namespace native
