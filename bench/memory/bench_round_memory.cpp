// Resident memory across one session of the real program on the headless host, every frame
// composed into one window frame as the desktop host does. The player starts a round from the
// title and punches through a minute of it; then visits every other screen: the pause menu, all
// three pages of the collection, the end of the round and, when the round was lost, the title
// again; then plays a minute of the next round the same way. Printed, in MB: the title's resident
// size, the peak of the round straight from the title, the collection's peak, the resident size
// once it closed, the peak of the round after the tour (the target for a round is under 150),
// the process's peak, and what the picture cache and the compositor's caches hold at the end.
// Also the pictures each round's play decoded, and its longest frame: after the tour a round
// should decode nothing the first one had not (no frame waits for a picture given back).
// QM_PICTURE_BUDGET_MB sets another budget for the picture cache.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "G.h"
#include "Program.h"
#include "rt/headless.h"
#include "rt/render.h"
#include "states/QuelmarrowState.h"
#include "ui/DINER.h"
#include "ui/ENDROUND.h"
#include "ui/TITLE.h"
#include "ui/UI.h"

namespace {

constexpr int kRoundFrames = 2700;  // a minute of play
constexpr double kMB = 1024.0 * 1024.0;

double residentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMB;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

struct Play {
  double peakMB = 0;
  double decoded = 0;
  double longestMs = 0;
};

class Session {
 public:
  Session() {
#ifdef __GLIBC__
    // As the game's executable does: large blocks go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    program::shutdown();
    rt::HeadlessHost::Options options;
    options.assetsRoot = QM_ART_PACK_DIR;
    options.keepAudioCalls = false;  // read by no one here
    host_ = std::make_unique<rt::HeadlessHost>(options);
    host_->boot(&program::makeDocument);
    // QM_PICTURE_BUDGET_MB sets the picture cache's budget (a huge one keeps every picture, as
    // a cache without one did).
    if (const char* mb = std::getenv("QM_PICTURE_BUDGET_MB"))
      host_->runtime().assets().setPictureBudget(size_t(std::max(0, std::atoi(mb))) << 20);
    window_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);
  }
  ~Session() {
    cairo_surface_destroy(window_);
    program::shutdown();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Steps n frames, composing each; answers the largest resident size seen.
  double frames(int n) {
    double most = 0;
    for (int i = 0; i < n; ++i) {
      const auto start = std::chrono::steady_clock::now();
      host_->step();
      host_->runtime().compose(window_);
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      longestMs_ = std::max(longestMs_, took.count());
      most = std::max(most, residentMegabytes());
    }
    return most;
  }

  template <class Screen>
  bool showing() const {
    auto* stack = ui::UI::_getInstance();
    return stack && stack->screens().size() == 1 &&
           dynamic_cast<Screen*>(stack->mainUI().get()) != nullptr;
  }

  // Steps until the bottom screen is a Screen and no wipe runs over it.
  template <class Screen>
  void waitFor(const char* what) {
    for (int i = 0; i < 600 && !showing<Screen>(); ++i) frames(1);
    if (!showing<Screen>()) throw std::runtime_error(std::string("never reached ") + what);
  }

  void click(const std::string& path) {
    auto obj = ui::UI::_getInstance()->mainUI()->gfx->findPath(path);
    if (!obj || !obj->visible()) throw std::runtime_error("no " + path + " to press");
    auto b = obj->getBounds(&host_->runtime().stage());
    host_->click(b.x + b.width / 2, b.y + b.height / 2);
  }

  // A minute of punching: charges of various lengths, each released and followed by a pause.
  Play playRound() {
    Play play;
    const auto decodedBefore = host_->runtime().assets().picturesDecoded();
    longestMs_ = 0;
    auto gfx = ui::UI::_getInstance()->mainUI()->gfx;
    auto b = gfx->findPath("make_btn")->getBounds(&host_->runtime().stage());
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    for (int f = 0, n = 0; f < kRoundFrames && G::QMState(); ++n) {
      const int hold = 5 + (n * 37) % 70;
      host_->press(x, y);
      play.peakMB = std::max(play.peakMB, frames(hold));
      host_->release(x, y);
      play.peakMB = std::max(play.peakMB, frames(20));
      f += hold + 20;
    }
    play.decoded = double(host_->runtime().assets().picturesDecoded() - decodedBefore);
    play.longestMs = longestMs_;
    return play;
  }

  // Pause, the collection's three pages, each shown whole, and back to the round; answers the
  // collection's peak.
  double collection() {
    click("btn_zt");
    frames(2);
    click("paused.btn_p1");
    double most = frames(30);
    for (int page = 1; page < 3; ++page) {
      host_->click(350, 300);
      most = std::max(most, frames(30));
    }
    host_->click(350, 300);  // the last turn closes it
    frames(2);
    if (G::collectionUI) throw std::runtime_error("the collection did not close");
    click("paused.btn_p2");
    frames(2);
    return most;
  }

  // Ends the round, leaves the end screen and, when the round was lost, the title; the next
  // round is under way when this returns.
  void toNextRound() {
    if (auto* round = G::QMState()) round->endRound();
    waitFor<ui::ENDROUND>("the end of the round");
    frames(200);  // the tip counts up
    click("end_btn");
    frames(2);
    for (int i = 0; i < 600 && !showing<ui::DINER>() && !showing<ui::TITLE>(); ++i) frames(1);
    if (showing<ui::TITLE>()) {
      frames(45);
      click("btn_start");
    }
    waitFor<ui::DINER>("the next round");
    if (!G::QMState()) throw std::runtime_error("no round under way");
  }

  rt::Runtime& runtime() {
    return host_->runtime();
  }

 private:
  std::unique_ptr<rt::HeadlessHost> host_;
  cairo_surface_t* window_ = nullptr;
  double longestMs_ = 0;
};

void RoundMemory(benchmark::State& state) {
  for (auto _ : state) {
    Session s;
    G::tutorialPlayed = true;  // a returning player: an ordinary round
    s.waitFor<ui::TITLE>("the title");
    const double title = s.frames(90);
    s.click("btn_start");
    s.waitFor<ui::DINER>("the round");
    const Play first = s.playRound();
    const double collection = s.collection();
    const double afterCollection = s.frames(45);
    s.toNextRound();
    const Play second = s.playRound();
    state.counters["title_MB"] = title;
    state.counters["round_from_title_peak_MB"] = first.peakMB;
    state.counters["collection_peak_MB"] = collection;
    state.counters["after_collection_MB"] = afterCollection;
    state.counters["round_after_tour_peak_MB"] = second.peakMB;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["picture_cache_MB"] = double(s.runtime().assets().cachedPictureBytes()) / kMB;
    state.counters["compositor_cache_MB"] = double(s.runtime().compositor().cachedBytes()) / kMB;
    state.counters["round_from_title_decodes"] = first.decoded;
    state.counters["round_after_tour_decodes"] = second.decoded;
    state.counters["round_from_title_longest_ms"] = first.longestMs;
    state.counters["round_after_tour_longest_ms"] = second.longestMs;
  }
}
BENCHMARK(RoundMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
