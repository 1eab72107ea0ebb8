// The online configuration's arrival (pop-up and interstitial, once), the pop-up's layout, rows,
// loading and no-network states, and its buttons.
#include <gtest/gtest.h>

#include <set>

#include "NativeWorld.h"
#include "native/PopUpTableViewTemplate.h"
#include "native/UMUPFANE.h"
#include "rt/render.h"

namespace {

using nativetest::NativeWorld;

// The first subview with the tag decides the result: if it is not a PopUpTableViewTemplate the
// cast gives null, and later subviews are not looked at. The returned pointer shares ownership, so
// a test can still use the pop-up after it has left the stage.
std::shared_ptr<native::PopUpTableViewTemplate> popup(NativeWorld& w) {
  for (const auto& v : w.platform->screen->rootView()->subviews())
    if (v->tag == native::UMUPFANE::POPUP_TAG)
      return std::dynamic_pointer_cast<native::PopUpTableViewTemplate>(v);
  return nullptr;
}

TEST(PopUp, ArrivalShowsPopupAndInterstitialOnce) {
  struct Row {
    const char* popupValue;
    const char* cbValue;
    bool existing;
    bool paused;
    bool expectPopup, expectInterstitial;
  } rows[] = {
      {"on", "on", false, false, true, true},   {"off", "on", false, false, false, true},
      {"on", "off", false, false, true, false}, {"on", "on", true, false, false, true},
      {"on", "on", false, true, false, true},
  };
  // Each row gets a new world, because the arrival shows its promotions once per world and a
  // second row in the same world would see nothing.
  for (const auto& r : rows) {
    NativeWorld w;
    w.open();
    if (r.existing) {
      // A plain View carrying the pop-up's tag is enough to count as one already on screen.
      // popup() finds it first and its cast gives null, so p is null in this row.
      auto other = native::View::make();
      other->tag = native::UMUPFANE::POPUP_TAG;
      w.platform->screen->rootView()->addSubview(other);
    }
    // The pause has to come before the arrival, which is when the status matters: a paused game
    // holds back the pop-up but still gets the interstitial.
    if (r.paused) native::GameStatus::Instance()->Pause();
    // Empties the record so that the comparison below sees the arrival's calls alone. The whole
    // trace is compared, so a second interstitial would fail the rows that expect one.
    w.trace.clear();
    w.analytics->arrive({{"popup", r.popupValue}, {"cb", r.cbValue}});
    auto p = popup(w);
    EXPECT_EQ(p != nullptr && !r.existing, r.expectPopup) << r.popupValue << r.cbValue;
    EXPECT_EQ(w.trace == nativetest::Trace{"showInterstitial Default"}, r.expectInterstitial);
    // Later arrivals show nothing.
    if (p) p->cancelAction();
    w.trace.clear();
    w.analytics->arrive({{"popup", "on"}, {"cb", "on"}});
    EXPECT_TRUE(w.trace.empty());
  }
}

TEST(PopUp, LayoutOnPhoneAndTablet) {
  {
    NativeWorld w;
    w.open();
    // With no "popup" key at all the pop-up still appears, so a missing value counts as on. Most
    // tests here rely on this to get a pop-up without naming any value.
    w.analytics->arrive({});
    auto p = popup(w);
    ASSERT_NE(p, nullptr);
    // The panel is centred: 134 + 300 + 134 = 568 across and 50 + 220 + 50 = 320 down.
    EXPECT_EQ(p->_mMainView->frame(), (native::Frame{134, 50, 300, 220}));
    // Frames inside the panel count from the panel's own corner. The list ends at 22 + 170 = 192,
    // where the buttons begin, and each button keeps 30 from its side: 180 + 90 + 30 = 300.
    EXPECT_EQ(p->_mTableView->frame(), (native::Frame{5, 22, 290, 170}));
    EXPECT_EQ(p->_mcancelBtn->frame(), (native::Frame{30, 192, 90, 30}));
    EXPECT_EQ(p->_mmoreBtn->frame(), (native::Frame{180, 192, 90, 30}));
    EXPECT_EQ(p->_mTitleLable->text(), "Popular Game");
    EXPECT_EQ(p->_mLoadingStatusLabel->text(), "Loading data. Please wait...");
    // The cover lies directly above the list; the list asked for 15 records, once.
    EXPECT_EQ(p->_mMainView->getChildIndex(p->_mLoadingWaitView.get()),
              p->_mMainView->getChildIndex(p->_mTableView.get()) + 1);
    EXPECT_EQ(w.promo->count, 15);
    EXPECT_EQ(w.promo->requests, 1);
    // The scale-in runs on the main thread and ends at 1.
    EXPECT_DOUBLE_EQ(p->_mMainView->scale(), 0.05);
    // 80 steps of 1000/45 ms make about 1.8 seconds, enough for the scale-in to finish. The clock
    // moves before each pump, so that the work run there sees the new time.
    for (int i = 0; i < 80; ++i) {
      w.clock->advance(1000.0 / 45);
      w.pump();
    }
    EXPECT_DOUBLE_EQ(p->_mMainView->scale(), 1.0);
  }
  auto settings = nativetest::testSettings();
  // The device has to be described before the world is built, since the settings are handed to its
  // constructor.
  settings.device.idiom = native::Idiom::Pad;
  settings.device.width = 1024;
  settings.device.height = 768;
  NativeWorld w(settings);
  w.open();
  w.analytics->arrive({});
  auto p = popup(w);
  ASSERT_NE(p, nullptr);
  // Centred on the 700 x 600 stage, not on the larger device.
  EXPECT_EQ(p->_mMainView->frame(), (native::Frame{100, 75, 500, 450}));
  // The same margins on the wider panel: 380 + 90 + 30 = 500.
  EXPECT_EQ(p->_mmoreBtn->frame(), (native::Frame{380, 422, 90, 30}));
}

// A device larger than the stage (a settings file may say so): the pop-up's mask takes every
// click on the stage, so its panel lies there too, and its Back button is reached and closes it.
TEST(PopUp, ThePanelLiesOnTheStageWhateverTheDeviceSize) {
  struct Case {
    double width, height;
    native::Idiom idiom;
  };
  // The three cases cover a device larger than the stage on both idioms and one smaller than it.
  // In the last the device sets the bounds, so the limits below take the smaller of device and
  // stage.
  for (const Case& c : {Case{2560, 1440, native::Idiom::Phone}, Case{1024, 768, native::Idiom::Pad},
                        Case{568, 320, native::Idiom::Phone}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    auto settings = nativetest::testSettings();
    settings.device.width = c.width;
    settings.device.height = c.height;
    settings.device.idiom = c.idiom;
    NativeWorld w(settings);
    w.open();
    w.analytics->arrive({});
    auto p = popup(w);
    ASSERT_NE(p, nullptr);
    // The hit test further down needs the panel at full size. While it is still small, the button
    // is not drawn where its frame says.
    for (int i = 0; i < 80; ++i) {  // the scale-in ends
      w.clock->advance(1000.0 / 45);
      w.pump();
    }
    const native::Frame m = p->_mMainView->frame();
    EXPECT_GE(m.x, 0);
    EXPECT_GE(m.y, 0);
    EXPECT_LE(m.x + m.width, std::min(c.width, 700.0));
    EXPECT_LE(m.y + m.height, std::min(c.height, 600.0));
    // The button's frame is relative to the panel, so the panel's corner is added to reach the
    // stage. On the 568 x 320 phone the middle is 134 + 30 + 45 = 209 across and 50 + 192 + 15 =
    // 257 down.
    const native::Frame b = p->_mcancelBtn->frame();
    auto hit =
        rt::hitTestLayer(w.runtime.overlay(), m.x + b.x + b.width / 2, m.y + b.y + b.height / 2);
    ASSERT_NE(hit, nullptr);
    // The hit may be a child of the button, such as its text, so the walk climbs the parents until
    // it meets the button. Running out of parents leaves null, which fails the assertion.
    const rt::DisplayObject* at = hit.get();
    while (at && at != p->_mcancelBtn.get()) at = at->parent();
    ASSERT_EQ(at, p->_mcancelBtn.get());
    p->_mcancelBtn->press();
    EXPECT_EQ(popup(w), nullptr);
  }
}

TEST(PopUp, RowsLoadingAndNoNetwork) {
  NativeWorld w;
  w.open();
  w.analytics->arrive({});
  auto p = popup(w);
  ASSERT_NE(p, nullptr);
  // Before the first answer there is no loading row either; the cover shows the waiting state
  // instead.
  EXPECT_EQ(p->numberOfRows(), 0);
  // Builds n records numbered on from `from`. Even positions carry a file address as icon and odd
  // ones a web address, so row 0 tests the refusal.
  auto page = [](int from, int n) {
    std::vector<native::PromoterRecord> r;
    for (int i = 0; i < n; ++i)
      r.push_back({{"title", "Game " + std::to_string(from + i)},
                   {"ad_words", "Fun\nfor all"},
                   {"icon", i % 2 ? "https://icons.test/a.png" : "file:///etc/passwd"}});
    return r;
  };
  // The test calls the loading callbacks itself, in place of the promotion client, so each answer
  // comes at a known moment.
  p->didLoadDataFinish(page(0, 15));
  EXPECT_EQ(p->_mLoadingWaitView->parent(), nullptr);
  // 15 records and the loading row, which comes last at index 15.
  EXPECT_EQ(p->numberOfRows(), 16);
  auto last = p->cellForRow(15);
  EXPECT_EQ(last->reuseIdentifier(), native::PopUpTableViewTemplate::LOADING_CELL);
  auto first = std::dynamic_pointer_cast<native::UMTableViewCell>(p->cellForRow(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->textLabel->text(), "Game 0");
  // The line break in the record's words becomes a space.
  EXPECT_EQ(first->detailTextLabel->text(), "Fun for all");
  EXPECT_EQ(first->_mImageView->imageURL(), "");  // only web addresses are kept
  // A later empty answer only reloads; a later failure keeps the rows.
  p->didLoadDataFinish({});
  p->didLoadDataFailWithError("timeout");
  EXPECT_EQ(p->numberOfRows(), 16);
  p->didLoadDataFinish(page(15, 25));
  // Once the client says it has everything, the loading row goes: 15 + 25 records give 40 rows,
  // where 41 would mean it was still counted. It also shows that a later page is added to the rows
  // and does not replace them.
  w.promo->all = true;
  EXPECT_EQ(p->numberOfRows(), 40);
  // Selecting a record row hands it to the client; the loading row does nothing.
  p->didSelectRow(3);
  EXPECT_EQ(w.promo->clicked, 3);
}

TEST(PopUp, AnEmptyFirstLoadIsTheNoNetworkState) {
  NativeWorld fresh;
  fresh.open();
  fresh.analytics->arrive({});
  auto q = popup(fresh);
  ASSERT_NE(q, nullptr);
  // No records on the first answer is treated like a failure. The cover stays up and is changed in
  // place.
  q->didLoadDataFinish({});
  EXPECT_EQ(q->_mLoadingStatusLabel->text(), "Sorry, Network error. Please try it again later.");
  EXPECT_FALSE(q->_mLoadingActivityIndicator->visible());
  EXPECT_NE(q->_mNoNetworkImageView, nullptr);
  // A repeated failure must not add a second picture. The spinner is hidden, not removed, so it
  // still counts among the four children.
  q->didLoadDataFailWithError("again");
  EXPECT_EQ(q->_mLoadingWaitView->numChildren(), 4);  // skin, text, spinner, one picture
}

TEST(PopUp, LoadingRowReusesItsSubviews) {
  NativeWorld w;
  w.open();
  w.analytics->arrive({});
  auto p = popup(w);
  std::vector<native::PromoterRecord> records(15, {{"title", "t"}});
  p->didLoadDataFinish(records);
  p->_mTableView->setContentOffsetY(600);  // brings the loading row into view
  auto cell = p->_mTableView->visibleCells().rbegin()->second;
  // Counted after the row has been filled once. If filling added its subviews again, each of the
  // two reloads below would raise the number.
  const int children = cell->contentView->numChildren();
  p->_mTableView->reloadData();
  p->_mTableView->reloadData();
  EXPECT_EQ(p->_mTableView->visibleCells().rbegin()->second->contentView->numChildren(), children);
}

TEST(PopUp, ScrollPastTheEndAsksForMore) {
  NativeWorld w;
  w.open();
  w.analytics->arrive({});
  auto p = popup(w);
  std::vector<native::PromoterRecord> records(15, {{"title", "t"}});
  p->didLoadDataFinish(records);
  // 16 rows of 50 = 800; the list is 170 high: more when offset + 170 > 770.
  const int before = w.promo->requests;
  p->_mTableView->setContentOffsetY(600);
  EXPECT_EQ(w.promo->requests, before);
  p->_mTableView->setContentOffsetY(601);
  EXPECT_EQ(w.promo->requests, before + 1);
}

TEST(PopUp, ButtonsRemoveThePopup) {
  for (bool more : {false, true}) {
    NativeWorld w;
    w.open();
    w.analytics->arrive({});
    auto p = popup(w);
    ASSERT_NE(p, nullptr);
    w.trace.clear();
    if (more) {
      // Set after the pop-up is open and before the press, with no new arrival. The trace then
      // also fixes the order: the refresh comes before the apps are shown.
      w.analytics->values["more"] = "on";
      p->_mmoreBtn->press();
      EXPECT_EQ(w.trace, (nativetest::Trace{"refresh", "showMoreApps Default"}));
    } else {
      p->_mcancelBtn->press();
      EXPECT_TRUE(w.trace.empty());
    }
    EXPECT_EQ(popup(w), nullptr);
  }
}

// The pop-up over the desktop's own promotion list, filled with `records`, scaled in.
std::shared_ptr<native::PopUpTableViewTemplate> filledPopup(
    NativeWorld& w, std::shared_ptr<native::Platform>& desktop,
    std::vector<native::PromoterRecord> records) {
  auto settings = nativetest::testSettings();
  settings.demo.fill = true;
  settings.demo.promoters = std::move(records);
  // Given the world's own urls, the desktop platform records the addresses it opens where the
  // tests look for them.
  desktop = native::makeDesktopPlatform(settings, w.urls);
  // Must come before the pop-up is created, so that its list comes from the desktop platform. The
  // caller holds `desktop`, which keeps that platform alive while the test taps and scrolls.
  w.platform->makePromoList = desktop->makePromoList;
  w.open();
  w.analytics->arrive({});
  for (int i = 0; i < 80; ++i) {
    w.clock->advance(1000.0 / 45);
    w.pump();
    // The desktop platform has a main thread of its own that w.pump() does not run, so both are
    // pumped on every step.
    desktop->mainThread->pump();
  }
  return popup(w);
}

TEST(PopUp, ATapOnARowOpensWhatItsRecordNames) {
  NativeWorld w;
  std::shared_ptr<native::Platform> desktop;
  auto p = filledPopup(w, desktop,
                       {{{"title", "Web"}, {"link", "https://games.test/web"}},
                        {{"title", "Nothing named"}},
                        {{"title", "Not the web"}, {"link", "file:///etc/passwd"}}});
  ASSERT_NE(p, nullptr);
  // Three records and three rows: the filled list is complete, so no loading row follows.
  ASSERT_EQ(p->numberOfRows(), 3);
  // Rows are 50 high from the list's top, at (139, 72) on the stage.
  for (double y : {97.0, 147.0, 197.0}) {
    // 284 is the middle of the list, 139 + 290 / 2, and each y is the middle of a row, the first
    // at 72 + 25 = 97. Press and release at one point make the tap, which the tick then handles.
    w.runtime.post({rt::InputEvent::Kind::MouseDown, 284, y});
    w.runtime.post({rt::InputEvent::Kind::MouseUp, 284, y});
    w.runtime.tick();
  }
  // One address in all: the row without a link and the one with a file address open nothing.
  EXPECT_EQ(w.urls->opened, std::vector<std::string>{"https://games.test/web"});
}

TEST(PopUp, EveryRowOfTheSampleFillOpensItsPage) {
  NativeWorld sample;
  std::shared_ptr<native::Platform> desktop;
  const auto promoters = native::Settings::load(QM_NATIVE_SETTINGS_SAMPLE).demo.promoters;
  auto p = filledPopup(sample, desktop, promoters);
  ASSERT_NE(p, nullptr);
  // The list shows y 72 to 242, which is three whole rows. A fourth row's middle would be at 247,
  // below the list, so this loop suits a sample of up to three records unless it also scrolls.
  for (size_t row = 0; row < promoters.size(); ++row) {
    sample.runtime.post({rt::InputEvent::Kind::MouseDown, 284, 97 + 50.0 * double(row)});
    sample.runtime.post({rt::InputEvent::Kind::MouseUp, 284, 97 + 50.0 * double(row)});
    sample.runtime.tick();
    ASSERT_EQ(sample.urls->opened.size(), row + 1) << "row " << row;
    // at() throws when the key is absent, so every record in the sample needs a link.
    EXPECT_EQ(sample.urls->opened.back(), promoters[row].at("link"));
  }
}

TEST(PopUp, TheWheelScrollsTheList) {
  NativeWorld w;
  std::shared_ptr<native::Platform> desktop;
  std::vector<native::PromoterRecord> records;
  for (int i = 0; i < 10; ++i) records.push_back({{"title", "Game " + std::to_string(i)}});
  auto p = filledPopup(w, desktop, records);
  ASSERT_NE(p, nullptr);
  const double end = p->_mTableView->contentHeight() - p->_mTableView->frame().height;
  // The offsets build on each other, at 14 a line, and negative lines move down the list. Six
  // lines up from 42 would give -42 and stop at 0; 100 lines down would give 1400 and stop at the
  // end.
  const struct {
    int32_t lines;
    double offset;
  } turns[] = {{-3, 42}, {-3, 84}, {3, 42}, {6, 0}, {-100, end}};
  for (const auto& t : turns) {
    // The pointer has to be over the list, which covers 139 to 429 across and 72 to 242 down.
    w.runtime.post({rt::InputEvent::Kind::MouseWheel, 284, 150, 0, t.lines});
    w.runtime.tick();
    EXPECT_DOUBLE_EQ(p->_mTableView->contentOffsetY(), t.offset) << t.lines;
  }
}

TEST(PopUp, TheNoNetworkTextFitsItsLabelAndTheSpinnerTurns) {
  NativeWorld w;
  w.open();
  w.analytics->arrive({});
  auto p = popup(w);
  ASSERT_NE(p, nullptr);
  // While loading the spinner steps round on the runtime's clock.
  std::set<int> steps;
  // 45 steps of 1000/45 ms make one second. The set drops repeats, so 12 means that every position
  // of the spinner was seen in that time.
  for (int i = 0; i < 45; ++i) {
    w.clock->advance(1000.0 / 45);
    w.runtime.tick();
    steps.insert(p->_mLoadingActivityIndicator->step());
  }
  EXPECT_EQ(steps.size(), 12u);
  p->didLoadDataFailWithError("offline");
  const auto& label = *p->_mLoadingStatusLabel;
  EXPECT_EQ(label.frame(), (native::Frame{70, 50, 150, 21}));
  // The text is the label's last child, above whatever else the label holds.
  auto field = std::dynamic_pointer_cast<rt::TextField>(label.getChildAt(label.numChildren() - 1));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "Sorry, Network error. Please try it again later.");
  EXPECT_TRUE(field->showsAllText());
  // 21 is the label's height from the frame above, so the text must end inside it even where it
  // wraps.
  EXPECT_LE(field->y() + 2 + field->textHeight(), 21);
}

TEST(PopUp, ShieldsTheGameFromClicks) {
  NativeWorld w;
  w.open();
  w.analytics->arrive({});
  // A point on the dim mask outside the panel is taken by the pop-up, not the stage.
  EXPECT_EQ(rt::hitTestLayer(w.runtime.overlay(), 10, 10).get(), popup(w).get());
  // The pointer returned by popup() holds the pop-up until the call is over, though the call takes
  // it off the stage. The mask goes with it, so the same point then hits nothing on the overlay.
  popup(w)->cancelAction();
  EXPECT_EQ(rt::hitTestLayer(w.runtime.overlay(), 10, 10), nullptr);
}

}  // namespace
