/*
 * Implements the platform services for the desktop with panels drawn on the runtime's overlay and
 * canned data in place of networks. makeDesktopPlatform wires them together: the Platform owns the
 * services, which mostly reach the screen, main thread and URL opener through weak pointers and
 * give up quietly once those are gone. Settings.demo.fill decides whether ads, configuration and
 * promotions arrive or fail. Banner, full-screen ad, analytics and promotion results are posted to
 * the MainThread, so callers get them on a later pump and not inside the request.
 */
#include "native/DesktopPlatform.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "native/Views.h"
#include "rt/core.h"
#include "rt/runtime.h"

namespace native {

// Waits for the child and accepts just a normal exit with code 0; death by a signal counts as
// failure. The wait also reaps the child, so no zombie stays behind.
bool childSucceeded(pid_t child) {
  int status = 0;
  // A signal caught during the wait ends it early with EINTR: that says nothing of the child.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Returns true once the second fork has worked, not when the page is open. If xdg-open cannot be
// run, the grandchild exits with 127, which nobody waits for. A failed first or second fork gives
// false.
bool DesktopUrlOpener::launch(const std::string& url) {
  // Two forks so the opener is nobody's child to wait for; the address is one argument, no shell.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const pid_t opener = fork();
    if (opener == 0) {
      // What the game ignores is ignored by what it starts too: the opener gets the default.
      std::signal(SIGPIPE, SIG_DFL);
      // execvp wants non-const pointers but does not write through them; the null entry marks the
      // end of the list.
      char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
      execvp("xdg-open", argv);
      // Reached only when execvp fails. _exit skips the exit handlers and the stdio buffers copied
      // from the game, which would otherwise run or be flushed a second time.
      _exit(127);
    }
    // The middle process leaves at once, so the wait in the parent is short; its exit code carries
    // the result of the second fork.
    _exit(opener < 0 ? 1 : 0);
  }
  return childSucceeded(child);
}

namespace {

// --- the screen on the runtime's overlay ---

class DesktopScreen : public Screen {
 public:
  explicit DesktopScreen(const Settings::Device& d) : device_(d) {}

  void prepare() override {
    // Fresh views for each context, on the overlay of the program that is running now.
    if (window_) window_->removeFromSuperview();
    window_ = View::make({0, 0, device_.width, device_.height});
    root_ = View::make({0, 0, device_.width, device_.height});
    window_->addSubview(root_);
    // With no runtime running the views still exist but are not attached; a later prepare() builds
    // new ones and attaches those.
    if (auto* runtime = rt::Runtime::current()) runtime->overlay().addChild(window_);
  }
  std::shared_ptr<View> keyWindow() override {
    if (!window_) prepare();
    return window_;
  }
  std::shared_ptr<View> rootView() override {
    if (!root_) prepare();
    return root_;
  }

 private:
  Settings::Device device_;
  std::shared_ptr<View> window_, root_;
};

// A centred panel over a dim, touch-catching cover, closed by its buttons.
std::shared_ptr<View> showPanel(
    Screen& screen, double pw, double ph, const std::string& title,
    const std::vector<std::string>& lines,
    std::vector<std::pair<std::string, std::function<void()>>> buttons) {
  auto window = screen.keyWindow();
  const Frame wf = window->frame();
  auto cover = View::make({0, 0, wf.width, wf.height});
  // The top byte is the opacity: 0x66 is 102 of 255, so black at 0.4.
  cover->setBackground(0x66000000);
  cover->setCatchesTouches(true);
  auto panel = View::make(centredOnStage(wf.width, wf.height, pw, ph));
  panel->setBackground(0xFFF7F4EC);
  panel->setBorder(2, 0xFF8E8E93, 12);
  panel->setCatchesTouches(true);
  cover->addSubview(panel);
  auto heading = Label::make({10, 10, pw - 20, 24}, title, 16, true, 0x202020);
  heading->setUserInteraction(false);
  panel->addSubview(heading);
  double y = 40;
  for (const auto& line : lines) {
    auto l = Label::make({14, y, pw - 28, 20}, line, 13, false, 0x303030);
    l->setUserInteraction(false);
    panel->addSubview(l);
    y += 22;
  }
  // Buttons are at most 110 wide and shrink to fit; the max() avoids dividing by zero when there
  // are none. For a panel 400 wide with two buttons, 380 / 2 - 10 is 180, so 110 is used.
  const double bw = std::min(110.0, (pw - 20) / double(std::max<size_t>(1, buttons.size())) - 10);
  // Centres the row; the + 10 takes back the gap after the last button. With two buttons of 110 on
  // a panel of 400, (400 - 240 + 10) / 2 = 85, so the row runs from 85 to 315.
  double bx = (pw - (bw + 10) * double(buttons.size()) + 10) / 2;
  // The cover owns the panel and, through it, the buttons. A strong pointer in a button's action
  // would close that circle and the views would never be freed.
  std::weak_ptr<View> weakCover = cover;
  for (auto& [text, action] : buttons) {
    auto fn = action;
    panel->addSubview(Button::make({bx, ph - 42, bw, 30}, text, [weakCover, fn] {
      if (auto c = weakCover.lock()) c->removeFromSuperview();
      if (fn) fn();
    }));
    bx += bw + 10;
  }
  window->addSubview(cover);
  return cover;
}

// The one full-screen stand-in showing (an advertisement, an interstitial or the more-apps page):
// a request while one shows is dropped, as only the newest request may ever present.
struct FullScreenSlot {
  // Weak, so the slot never keeps a closed panel alive.
  std::weak_ptr<View> shown;
  // A panel counts as showing while its cover exists and still has a superview; closing the panel
  // detaches the cover and frees the slot without any explicit release.
  bool busy() const {
    auto v = shown.lock();
    return v && v->superview();
  }
  void show(Screen& screen, double pw, double ph, const std::string& title,
            const std::vector<std::string>& lines,
            std::vector<std::pair<std::string, std::function<void()>>> buttons) {
    shown = showPanel(screen, pw, ph, title, lines, std::move(buttons));
  }
};

// Shows alerts as one-button panels. They do not go through the FullScreenSlot, so an alert can
// appear while an advertisement is open.
class OverlayAlerts : public AlertPresenter {
 public:
  explicit OverlayAlerts(std::weak_ptr<Screen> screen) : screen_(std::move(screen)) {}
  void show(const std::string& title, const std::string& message,
            const std::string& button) override {
    if (auto s = screen_.lock()) showPanel(*s, 320, 140, title, {message}, {{button, nullptr}});
  }

 private:
  std::weak_ptr<Screen> screen_;
};

// --- first advertising network ---

class DesktopFullScreenAd : public FullScreenAd {
 public:
  DesktopFullScreenAd(bool fill, std::weak_ptr<MainThread> main, std::weak_ptr<Screen> screen,
                      std::shared_ptr<FullScreenSlot> slot)
      : fill_(fill), main_(std::move(main)), screen_(std::move(screen)), slot_(std::move(slot)) {}
  void loadRequest() override {
    auto main = main_.lock();
    if (!main) return;
    // The posted job holds the ad weakly, so one dropped before the next pump is not kept alive
    // and its delegate is not called.
    std::weak_ptr<DesktopFullScreenAd> self = self_;
    const bool fill = fill_;
    main->post([self, fill] {
      auto ad = self.lock();
      if (!ad) return;
      // The delegate at delivery time: a cleared one hears nothing.
      auto d = ad->delegate();
      if (!d) return;
      if (fill)
        d->interstitialDidReceiveAd(*ad);
      else
        d->didFailToReceiveAdWithError("no fill");
    });
  }
  // Does not look at the load result, so the caller should wait for interstitialDidReceiveAd
  // before presenting. The request is dropped, not queued, when the screen is gone or the slot is
  // taken.
  void presentFromRootViewController() override {
    auto s = screen_.lock();
    if (!s || slot_->busy()) return;
    slot_->show(*s, 420, 260, "Advertisement",
                {"A full-screen advertisement", "(local demonstration fill)"},
                {{"Close", nullptr}});
  }
  // Weak pointer to the object itself, set right after construction. While it is empty, the job
  // posted by loadRequest finds no ad and reports nothing.
  std::weak_ptr<DesktopFullScreenAd> self_;

 private:
  bool fill_;
  std::weak_ptr<MainThread> main_;
  std::weak_ptr<Screen> screen_;
  std::shared_ptr<FullScreenSlot> slot_;
};

// Makes banners and full-screen ads. Banner listeners are kept in a list beside their views,
// because loadBanner is given the view alone.
class DesktopAdNetwork : public AdNetworkClient {
 public:
  DesktopAdNetwork(bool fill, std::weak_ptr<MainThread> main, std::weak_ptr<Screen> screen,
                   std::shared_ptr<FullScreenSlot> slot)
      : fill_(fill), main_(std::move(main)), screen_(std::move(screen)), slot_(std::move(slot)) {}

  std::shared_ptr<View> makeBanner(double w, double h, const std::string&,
                                   std::weak_ptr<BannerListener> listener) override {
    auto banner = View::make({0, 0, w, h});
    // Both halves of the entry are weak: the caller owns the banner and its listener, and this
    // list keeps neither alive.
    listeners_.emplace_back(banner, std::move(listener));
    return banner;
  }
  void loadBanner(const std::shared_ptr<View>& banner) override {
    auto main = main_.lock();
    if (!main) return;
    // Stays empty for a view that makeBanner did not create; such a view is still painted, but no
    // one is told.
    std::weak_ptr<BannerListener> listener;
    for (auto& [b, l] : listeners_)
      if (b.lock() == banner) listener = l;
    std::weak_ptr<View> weakBanner = banner;
    const bool fill = fill_;
    main->post([weakBanner, listener, fill] {
      auto b = weakBanner.lock();
      auto l = listener.lock();
      // The view is what matters here: without it the job ends, while a missing listener just
      // means that the result goes unreported.
      if (!b) return;
      if (!fill) {
        // An unfilled banner stays an empty, see-through view.
        if (l) l->didFailToReceiveAdWithError("no fill");
        return;
      }
      b->setBackground(0xFF2B4C7E);
      b->setBorder(1, 0xFFFFFFFF, 4);
      auto label = Label::make({0, 0, b->frame().width, b->frame().height},
                               "Advertisement (demonstration)", 13, true, 0xFFFFFF);
      label->setUserInteraction(false);
      b->addSubview(label);
      if (l) l->adViewDidReceiveAd();
    });
  }
  std::shared_ptr<FullScreenAd> makeFullScreenAd() override {
    auto ad = std::make_shared<DesktopFullScreenAd>(fill_, main_, screen_, slot_);
    // The ad cannot get this pointer in its constructor, since the shared_ptr exists only after
    // make_shared returns.
    ad->self_ = ad;
    return ad;
  }

 private:
  bool fill_;
  std::weak_ptr<MainThread> main_;
  std::weak_ptr<Screen> screen_;
  std::shared_ptr<FullScreenSlot> slot_;
  std::vector<std::pair<std::weak_ptr<View>, std::weak_ptr<BannerListener>>> listeners_;
};

// --- second advertising network ---

class DesktopInterstitials : public InterstitialClient {
 public:
  DesktopInterstitials(bool fill, std::weak_ptr<Screen> screen,
                       std::shared_ptr<FullScreenSlot> slot,
                       std::vector<std::map<std::string, std::string>> promoters)
      : fill_(fill),
        screen_(std::move(screen)),
        slot_(std::move(slot)),
        promoters_(std::move(promoters)) {}
  void start(const std::string&, const std::string&,
             std::weak_ptr<InterstitialListener> listener) override {
    listener_ = std::move(listener);
    started_ = true;
  }
  // Caching before start() leaves the flag false, and so does running without fill.
  void cacheMoreApps(const std::string&) override { moreCached_ = fill_ && started_; }
  void cacheInterstitial(const std::string&) override { interstitialCached_ = fill_ && started_; }
  void setRequestInFirstSession(bool allowed) override {
    firstSession_ = allowed;
    // Besides storing the choice, this refreshes the interstitial flag: true caches one if the
    // client is started and has fill, while false discards one already cached.
    interstitialCached_ = fill_ && started_ && allowed;
  }
  void showInterstitial(const std::string& location) override {
    auto s = screen_.lock();
    // Nothing cached, nothing shown: offline this is every request.
    if (!s || !interstitialCached_ || slot_->busy()) return;
    // The cached item is spent by showing it. ChartBoostAd caches the next one when it hears
    // didDismissInterstitial.
    interstitialCached_ = false;
    // The action runs when the panel is closed, so it takes its own weak copy of the listener and
    // need not refer to this client.
    auto listener = listener_;
    slot_->show(*s, 400, 240, "Interstitial",
                {"An interstitial at \"" + location + "\"", "(local demonstration fill)"},
                {{"Close", [listener, location] {
                    if (auto l = listener.lock()) l->didDismissInterstitial(location);
                  }}});
  }
  void showMoreApps(const std::string& location) override {
    auto s = screen_.lock();
    if (!s || !moreCached_ || slot_->busy()) return;
    moreCached_ = false;
    std::vector<std::string> lines;
    for (const auto& p : promoters_) {
      auto t = p.find("title");
      // Promoters without a title are skipped and do not count towards the five lines. Titles are
      // cut to 40 bytes.
      if (t != p.end()) lines.push_back(t->second.substr(0, 40));
      if (lines.size() == 5) break;
    }
    auto listener = listener_;
    // The height grows with the list: five titles give 80 + 110 + 40 = 230. The last line then
    // ends by y 150 and the buttons start at 188.
    slot_->show(*s, 400, 80 + 22 * double(lines.size()) + 40, "More Games", lines,
                {{"Close", [listener, location] {
                    if (auto l = listener.lock()) l->didDismissMoreApps(location);
                  }}});
  }

 private:
  bool fill_, started_ = false, firstSession_ = false;
  bool moreCached_ = false, interstitialCached_ = false;
  std::weak_ptr<Screen> screen_;
  std::shared_ptr<FullScreenSlot> slot_;
  std::weak_ptr<InterstitialListener> listener_;
  std::vector<std::map<std::string, std::string>> promoters_;
};

// --- analytics and online configuration ---

class DesktopAnalytics : public AnalyticsClient,
                         public std::enable_shared_from_this<DesktopAnalytics> {
 public:
  DesktopAnalytics(bool fill, std::map<std::string, std::string> demo,
                   std::weak_ptr<MainThread> main)
      : fill_(fill), demo_(std::move(demo)), main_(std::move(main)) {}
  void start(const std::string&, int32_t, const std::optional<std::string>&) override {}
  void refresh() override {
    // Offline nothing ever arrives; the demonstration configuration arrives on the next pump.
    auto main = main_.lock();
    if (!fill_ || !main) return;
    // shared_from_this() works only on an object held by a shared_ptr, which is how
    // makeDesktopPlatform creates it.
    std::weak_ptr<DesktopAnalytics> weak = shared_from_this();
    main->post([weak] {
      if (auto self = weak.lock()) {
        // The values go in before the observers are called, so an observer that reads value() gets
        // the new ones.
        self->values_ = self->demo_;
        self->notifyArrived();
      }
    });
  }
  std::optional<std::string> value(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

 private:
  bool fill_;
  std::map<std::string, std::string> demo_, values_;
  std::weak_ptr<MainThread> main_;
};

// --- promotion list ---

class DesktopPromoList : public PromoListClient,
                         public std::enable_shared_from_this<DesktopPromoList> {
 public:
  DesktopPromoList(bool fill, std::vector<PromoterRecord> records, std::weak_ptr<MainThread> main,
                   std::weak_ptr<UrlOpener> urls)
      : fill_(fill), records_(std::move(records)), main_(std::move(main)), urls_(std::move(urls)) {}
  void setLoadListener(std::weak_ptr<PromoLoadListener> l) override { listener_ = std::move(l); }
  // At least one record per request; with zero, sent_ would never move and allLoaded() could never
  // become true for a list that has records.
  void setRequestCount(int n) override { perRequest_ = std::max(1, n); }
  void requestFirst() override { request(); }
  void requestMore() override {
    // Scrolling can ask many times before the next pump; repeats are dropped while a request is
    // pending.
    if (!inFlight_) request();
  }
  // Without fill this stays false, so the list is not taken for complete after a failed load and
  // can be asked again.
  bool allLoaded() const override { return fill_ && sent_ >= records_.size(); }
  void click(const PromoterRecord& record, int) override {
    auto link = record.find("link");
    if (link == record.end()) return;
    // A record without a link is ignored above. open() then checks the address with
    // UrlOpener::allowed before launching anything.
    if (auto u = urls_.lock()) u->open(link->second);
  }

 private:
  void request() {
    auto main = main_.lock();
    if (!main) return;
    inFlight_ = true;
    std::weak_ptr<DesktopPromoList> weak = shared_from_this();
    main->post([weak] {
      auto self = weak.lock();
      if (!self) return;
      // Cleared before the listener is called, so the listener can ask for the next page from
      // inside its callback.
      self->inFlight_ = false;
      auto l = self->listener_.lock();
      if (!self->fill_) {
        if (l) l->didLoadDataFailWithError("no network");
        return;
      }
      // The last page may be short. With 40 records and 15 per request, the pages end at 15, 30
      // and 40; a request after that delivers an empty page.
      const size_t end = std::min(self->records_.size(), self->sent_ + size_t(self->perRequest_));
      std::vector<PromoterRecord> page(self->records_.begin() + long(self->sent_),
                                       self->records_.begin() + long(end));
      // Moved on before the listener runs, because the pop-up reloads its table there and asks
      // allLoaded() to decide on a loading row.
      self->sent_ = end;
      if (l) l->didLoadDataFinish(page);
    });
  }
  bool fill_;
  std::vector<PromoterRecord> records_;
  std::weak_ptr<MainThread> main_;
  std::weak_ptr<UrlOpener> urls_;
  std::weak_ptr<PromoLoadListener> listener_;
  int perRequest_ = 15;
  size_t sent_ = 0;
  bool inFlight_ = false;
};

// --- share sheet ---

class DesktopShare : public ShareService {
 public:
  DesktopShare(const Settings::Device& d, std::weak_ptr<Screen> screen)
      : sheet_(d.shareSheet), facebook_(d.facebook), screen_(std::move(screen)) {}
  bool sheetAvailable() const override { return sheet_; }
  bool facebookAvailable() const override { return facebook_; }
  void compose(const std::string& text, const std::string&, const std::string&,
               std::function<void(bool)> done) override {
    auto s = screen_.lock();
    // With the screen gone, done is never called, so callers must not depend on getting an answer.
    if (!s) return;
    showPanel(*s, 400, 160, "Share", {text},
              {{"Post", [done] { done(true); }}, {"Cancel", [done] { done(false); }}});
  }

 private:
  bool sheet_, facebook_;
  std::weak_ptr<Screen> screen_;
};

}  // namespace

// Takes the settings by value and may be given a null opener, in which case a RecordingUrlOpener
// is used.
std::shared_ptr<Platform> makeDesktopPlatform(Settings settings, std::shared_ptr<UrlOpener> urls) {
  auto p = std::make_shared<Platform>();
  const bool fill = settings.demo.fill;
  p->mainThread = std::make_shared<MainThread>();
  auto screen = std::make_shared<DesktopScreen>(settings.device);
  p->screen = screen;
  p->alerts = std::make_shared<OverlayAlerts>(screen);
  p->urls = urls ? std::move(urls) : std::make_shared<RecordingUrlOpener>();
  // One slot shared by both advertising networks, so an advertisement from one blocks a
  // full-screen panel from the other.
  auto slot = std::make_shared<FullScreenSlot>();
  p->adNetwork = std::make_shared<DesktopAdNetwork>(fill, p->mainThread, screen, slot);
  p->interstitials =
      std::make_shared<DesktopInterstitials>(fill, screen, slot, settings.demo.promoters);
  p->analytics =
      std::make_shared<DesktopAnalytics>(fill, settings.demo.onlineConfig, p->mainThread);
  // The factory below is stored in the Platform that owns these two objects, so it captures them
  // weakly.
  std::weak_ptr<MainThread> main = p->mainThread;
  std::weak_ptr<UrlOpener> opener = p->urls;
  auto records = settings.demo.promoters;
  // Each call makes a new list that starts at the first record. The key argument is not used.
  p->makePromoList = [fill, records, main, opener](const std::string&) {
    return std::make_shared<DesktopPromoList>(fill, records, main, opener);
  };
  // No GameKit on the desktop: Game Center stays unavailable.
  p->gameServices = nullptr;
  p->share = std::make_shared<DesktopShare>(settings.device, screen);
  // Moved last on purpose: the services above copy their parts out of settings, which must not be
  // read after the move.
  p->settings = std::move(settings);
  return p;
}

}  // namespace native
