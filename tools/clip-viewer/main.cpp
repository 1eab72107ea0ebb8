// qm-clip-viewer: renders any library clip at a frame, or a contact sheet of a range of its
// frames, to PNG.
//
//   qm-clip-viewer --clip <class> [--frame N | --label L] --out f.png
//   qm-clip-viewer --clip <class> --frames A-B [--step K] [--cols C] --out sheet.png
// Options: --pack <art pack dir>; --ticks N (let nested clips play N frames after each goto);
// --add parent=class@x,y (add a clip on top, named added1, added2...);
// --text path=words and --goto path=frame|label (set children as the game would);
// --stage (render a 700x600 stage with the clip at 0,0); --scale S; --hide a,b.c (child paths
// not to show); --play (with --frames: play the clip from the first frame (or --label) on a
// running stage, one snapshot every --step ticks, nested clips playing as in the game).
#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clips/Clips.h"
#include "rt/options.h"
#include "rt/render.h"
#include "rt/runtime.h"

namespace {

struct Options {
  std::string pack = QM_ART_PACK_DIR, clip, label, out;
  std::vector<std::string> hide;
  std::vector<std::pair<std::string, std::string>> texts, gotos, adds;
  int frame = 1, from = 0, to = 0, step = 1, cols = 0, ticks = 0;
  bool stage = false, play = false;
  double scale = 1;
};

const char* const kUsage =
    "usage: qm-clip-viewer --clip <class> [--frame N | --label L | --frames A-B [--step K] "
    "[--cols C] [--play]] [--ticks N] [--stage] [--scale S] [--hide A,B.C] [--add P=CLASS@X,Y]... "
    "[--text PATH=WORDS]... [--goto PATH=FRAME]... [--pack DIR] --out FILE.png\n";

// "key=value" into a list of pairs.
rt::OptionReader::ValueReader pairInto(std::vector<std::pair<std::string, std::string>>& list) {
  return [&list](std::string_view v, std::string& why) {
    const size_t eq = v.find('=');
    if (eq == std::string_view::npos) return why = "needs a value of the form NAME=VALUE", false;
    list.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
    return true;
  };
}

// Answers the exit status when the program should stop instead of drawing.
std::optional<int> readOptions(int argc, char** argv, Options& o) {
  auto whole = [](int& out, int64_t min) {
    return [&out, min](std::string_view v, std::string& why) {
      const auto n = rt::parseWholeNumber(v, min, INT32_MAX);
      if (!n) return why = "needs a whole number of at least " + std::to_string(min), false;
      out = static_cast<int>(*n);
      return true;
    };
  };
  rt::OptionReader reader("qm-clip-viewer", kUsage);
  reader.text("--clip", o.clip)
      .custom("--frame", whole(o.frame, 0))
      .text("--label", o.label)
      .custom("--frames",
              [&o](std::string_view v, std::string& why) {
                const size_t dash = v.find('-');
                const auto from = rt::parseWholeNumber(v.substr(0, dash), 0, INT32_MAX);
                const auto to = dash == std::string_view::npos
                                    ? from
                                    : rt::parseWholeNumber(v.substr(dash + 1), 0, INT32_MAX);
                if (!from || !to) return why = "needs A-B or A, whole numbers", false;
                o.from = static_cast<int>(*from);
                o.to = static_cast<int>(*to);
                return true;
              })
      .custom("--step", whole(o.step, 1))
      .custom("--cols", whole(o.cols, 0))
      .custom("--ticks", whole(o.ticks, 0))
      .flag("--stage", o.stage)
      .flag("--play", o.play)
      .custom("--add", pairInto(o.adds), true)
      .custom("--text", pairInto(o.texts), true)
      .custom("--goto", pairInto(o.gotos), true)
      .custom(
          "--hide",
          [&o](std::string_view list, std::string&) {
            for (size_t p = 0; p <= list.size();) {
              size_t q = list.find(',', p);
              if (q == std::string_view::npos) q = list.size();
              if (q > p) o.hide.emplace_back(list.substr(p, q - p));
              p = q + 1;
            }
            return true;
          },
          true)
      .custom("--scale",
              [&o](std::string_view v, std::string& why) {
                double s = 0;
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
                if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(s) || s <= 0)
                  return why = "needs a number above 0", false;
                o.scale = s;
                return true;
              })
      .text("--pack", o.pack)
      .text("--out", o.out);
  if (auto status = reader.readOrExit(argc, argv)) return status;
  if (o.clip.empty() || o.out.empty()) {
    std::fprintf(stderr, "qm-clip-viewer: --clip and --out are needed\n%s", kUsage);
    return 2;
  }
  return std::nullopt;
}

// Plays the clip's nested timelines without moving the clip itself.
void advanceChildren(rt::DisplayObjectContainer& c) {
  for (const auto& child : std::vector(c.children())) {
    if (auto* mc = dynamic_cast<rt::MovieClip*>(child.get())) {
      if (mc->startPending() || mc->advance()) mc->runPendingFrameScript();
    }
    if (auto* cc = dynamic_cast<rt::DisplayObjectContainer*>(child.get())) advanceChildren(*cc);
  }
}

// Clips added on top of a container, as the game adds patrons and dishes: "parent=class@x,y"
// (parent "." for the clip itself); the n-th added clip is named "added<n>".
void addClips(rt::Library& lib, rt::MovieClip& clip, const Options& o) {
  int n = 0;
  for (const auto& [parent, placed] : o.adds) {
    auto atSign = placed.find('@'), comma = placed.find(',');
    if (atSign == std::string::npos || comma == std::string::npos) continue;
    auto child = lib.create(placed.substr(0, atSign));
    child->setName("added" + std::to_string(++n));
    child->setX(std::atof(placed.substr(atSign + 1, comma - atSign - 1).c_str()));
    child->setY(std::atof(placed.substr(comma + 1).c_str()));
    auto holder = parent == "." ? clip.shared() : clip.findPath(parent);
    if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(holder)) c->addChild(child);
  }
}

// Child frames and texts set as the game would set them.
void dress(rt::MovieClip& clip, const Options& o) {
  for (const auto& [path, frame] : o.gotos) {
    auto c = std::dynamic_pointer_cast<rt::MovieClip>(clip.findPath(path));
    if (!c) continue;
    bool number = !frame.empty() && frame.find_first_not_of("0123456789") == std::string::npos;
    if (number)
      c->gotoAndStop(std::atoi(frame.c_str()));
    else
      c->gotoAndStop(frame);
  }
  for (const auto& [path, text] : o.texts)
    if (auto t = std::dynamic_pointer_cast<rt::TextField>(clip.findPath(path))) t->setText(text);
  for (const auto& path : o.hide)
    if (auto c = clip.findPath(path)) c->setVisible(false);
}

void show(rt::MovieClip& clip, const Options& o, int frame) {
  if (!o.label.empty())
    clip.gotoAndStop(o.label);
  else
    clip.gotoAndStop(frame);
  dress(clip, o);
  for (int i = 0; i < o.ticks; ++i) advanceChildren(clip);
}

rt::Rectangle area(rt::MovieClip& clip, const Options& o, const std::vector<int>& frames) {
  if (o.stage) return {0, 0, 700, 600};
  rt::Rectangle u;
  bool any = false;
  for (int f : frames) {
    show(clip, o, f);
    rt::Rectangle b = clip.getBounds(&clip);
    if (b.width <= 0 || b.height <= 0) continue;
    if (!any) {
      u = b;
      any = true;
    } else {
      double l = std::min(u.x, b.x), t = std::min(u.y, b.y);
      double r = std::max(u.right(), b.right()), bt = std::max(u.bottom(), b.bottom());
      u = {l, t, r - l, bt - t};
    }
  }
  if (!any) return {0, 0, 100, 100};
  return {std::floor(u.x) - 4, std::floor(u.y) - 4, std::ceil(u.width) + 8,
          std::ceil(u.height) + 8};
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (auto status = readOptions(argc, argv, o)) return *status;

  try {
    rt::Runtime runtime(std::make_shared<rt::ManualClock>());
    runtime.install();
    runtime.assets().setRoot(o.pack);
    clips::registerAll(runtime.library(), runtime.assets());
    auto clip = runtime.library().create(o.clip);
    addClips(runtime.library(), *clip, o);

    std::vector<int> frames;
    if (o.from > 0) {
      for (int f = o.from; f <= std::min(o.to, clip->totalFrames()); f += o.step)
        frames.push_back(f);
    } else {
      frames.push_back(o.frame);
    }
    rt::Rectangle cellArea = area(*clip, o, frames);
    int n = static_cast<int>(frames.size());
    int cols = o.cols > 0 ? o.cols : std::min(n, 8);
    int rows = (n + cols - 1) / cols;
    int label = n > 1 ? 14 : 0;
    int cw = static_cast<int>(std::ceil(cellArea.width * o.scale));
    int ch = static_cast<int>(std::ceil(cellArea.height * o.scale)) + label;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw * cols, ch * rows);
    cairo_t* cr = cairo_create(img);
    if (o.play) {
      runtime.stage().addChild(clip);
      if (!o.label.empty())
        clip->gotoAndPlay(o.label);
      else
        clip->gotoAndPlay(frames.front());
      dress(*clip, o);
    }
    for (int i = 0; i < n; ++i) {
      if (!o.play)
        show(*clip, o, frames[i]);
      else if (i > 0)
        for (int k = 0; k < o.step; ++k) runtime.tick();
      double ox = (i % cols) * cw, oy = (i / cols) * ch;
      cairo_save(cr);
      cairo_rectangle(cr, ox, oy, cw, ch);
      cairo_clip(cr);
      // a checker so transparent art is visible
      for (int y = 0; y < ch; y += 8)
        for (int x = 0; x < cw; x += 8) {
          cairo_rectangle(cr, ox + x, oy + y, 8, 8);
          double g = ((x + y) / 8) % 2 ? 0.78 : 0.86;
          cairo_set_source_rgb(cr, g, g, g);
          cairo_fill(cr);
        }
      rt::Matrix view(o.scale, 0, 0, o.scale, ox - cellArea.x * o.scale,
                      oy + label - cellArea.y * o.scale);
      runtime.compositor().render(*clip, cr, view);
      if (label) {
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_rectangle(cr, ox, oy, cw, label);
        cairo_fill(cr);
        std::string t = std::to_string(clip->currentFrame());
        if (!clip->currentFrameLabel().empty()) t += " " + clip->currentFrameLabel();
        rt::TextFormat fmt;
        fmt.size = 10;
        fmt.color = 0xFFFFFF;
        rt::TextField caption(cw, label, fmt);
        caption.setText(t);
        cairo_translate(cr, ox, oy - 2);
        caption.paint(cr);
      }
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_status_t st = cairo_surface_write_to_png(img, o.out.c_str());
    cairo_surface_destroy(img);
    if (st != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm-clip-viewer: %s\n", e.what());
    return 1;
  }
  return 0;
}
