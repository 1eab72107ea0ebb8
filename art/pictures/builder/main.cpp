// qm-art-pictures: draws every picture of the game into <out>/pictures as PNG, with a manifest
// of keys, sizes and frame layouts. Same sources and fonts, same bytes: nothing random but the
// per-picture seeded generator, no timestamps, and a fixed split of the work over threads.
//
//   qm-art-pictures --out <pack dir> --emoji <NotoColorEmoji.ttf> --dejavu <dejavu dir>
//                   [--only KEY]...
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Kit.h"
#include "rt/options.h"

namespace fs = std::filesystem;
using namespace artbuild;

namespace {

constexpr int kDish = 150;

art::Surface layer(const std::function<void(Kit&)>& draw, art::Emoji& emoji, art::Rng& rng) {
  art::Surface s(kDish, kDish);
  if (draw) {
    art::Context cr(s);
    Kit k{cr, emoji, rng};
    draw(k);
  }
  cairo_surface_flush(s.get());
  return s;
}

art::Surface vesselLayer(art::Vessel v, bool front, int stage) {
  art::Surface s(kDish, kDish);
  {
    art::Context cr(s);
    front ? art::vesselFront(cr, v) : art::vesselBack(cr, v);
  }
  art::sootVessel(s, stage);
  return s;
}

void paint(cairo_t* cr, const art::Surface& s, double x = 0, double y = 0) {
  cairo_set_source_surface(cr, s.get(), x, y);
  cairo_paint(cr);
}

art::Surface renderDish(const DishArt& d, art::Emoji& emoji) {
  art::Rng rng = art::Rng::forKey(d.key);
  const art::Surface food = layer(d.food, emoji, rng);
  const art::Surface over = layer(d.over, emoji, rng);
  art::Box box = art::opaqueBounds(food);
  const art::Box ob = art::opaqueBounds(over);
  if (!ob.empty()) {
    box = box.empty() ? ob
                      : art::Box{std::min(box.x0, ob.x0), std::min(box.y0, ob.y0),
                                 std::max(box.x1, ob.x1), std::max(box.y1, ob.y1)};
  }
  art::Surface strip(kDish * art::kStages, kDish);
  art::Context sc(strip);
  for (int k = 0; k < art::kStages; ++k) {
    art::Rng rk = art::Rng::forKey(d.key, k + 1);
    art::Surface frame(kDish, kDish);
    {
      art::Context cr(frame);
      paint(cr, vesselLayer(d.vessel, false, k));
      paint(cr, art::cookFood(food, k, d.style, rk));
      paint(cr, vesselLayer(d.vessel, true, k));
      if (d.over) paint(cr, art::cookFood(over, k, d.style, rk));
      art::fumes(cr, k, d.style, box, rk, emoji);
    }
    paint(sc, frame, k * kDish, 0);
  }
  cairo_surface_flush(strip.get());
  return strip;
}

art::Surface renderSheet(const SheetArt& s, art::Emoji& emoji) {
  art::Surface sheet(s.frameW * s.columns, s.frameH * s.rows);
  art::Context cr(sheet);
  for (int f = 0; f < s.frames; ++f) {
    art::Rng rng = art::Rng::forKey(s.key, f + 1);
    cairo_save(cr);
    cairo_translate(cr, (f % s.columns) * s.frameW, (f / s.columns) * s.frameH);
    cairo_rectangle(cr, 0, 0, s.frameW, s.frameH);
    cairo_clip(cr);
    Kit k{cr, emoji, rng};
    s.draw(k, f);
    cairo_restore(cr);
  }
  cairo_surface_flush(sheet.get());
  return sheet;
}

struct Job {
  std::string key;
  const DishArt* dish = nullptr;
  const SheetArt* sheet = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::string out, emojiFont, dejavu;
  std::set<std::string> only;
  const char* const usage =
      "usage: qm-art-pictures --out DIR --emoji FONT --dejavu DIR [--only KEY]...\n";
  rt::OptionReader reader("qm-art-pictures", usage);
  reader.text("--out", out)
      .text("--emoji", emojiFont)
      .text("--dejavu", dejavu)
      .custom(
          "--only",
          [&only](std::string_view key, std::string&) {
            only.insert(std::string(key));
            return true;
          },
          true);
  if (auto status = reader.readOrExit(argc, argv)) return *status;
  if (out.empty() || emojiFont.empty() || dejavu.empty()) {
    std::cerr << "qm-art-pictures: --out, --emoji and --dejavu are needed\n" << usage;
    return 2;
  }
  try {
    const fs::path dir = fs::path(out) / "pictures";
    fs::create_directories(dir);
    const std::vector<SheetArt> sheetList =
        sheets((fs::path(dejavu) / "DejaVuSans-Bold.ttf").string());
    std::vector<Job> jobs;
    for (const SheetArt& s : sheetList) jobs.push_back({s.key, nullptr, &s});
    for (const DishArt& d : dishes()) jobs.push_back({d.key, &d, nullptr});

    // Fixed split: job i goes to worker i % n, each worker with its own font handle, so the
    // result never depends on scheduling.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::string> errors(n);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < n; ++w) {
      workers.emplace_back([&, w] {
        try {
          art::Emoji emoji(emojiFont);
          for (size_t i = w; i < jobs.size(); i += n) {
            const Job& j = jobs[i];
            if (!only.empty() && !only.count(j.key)) continue;
            const art::Surface s =
                j.dish ? renderDish(*j.dish, emoji) : renderSheet(*j.sheet, emoji);
            s.writePng((dir / (j.key + ".png")).string());
          }
        } catch (const std::exception& e) {
          errors[w] = e.what();
        }
      });
    }
    for (std::thread& t : workers) t.join();
    for (const std::string& e : errors)
      if (!e.empty()) throw std::runtime_error(e);

    nlohmann::ordered_json manifest = nlohmann::ordered_json::array();
    for (const Job& j : jobs) {
      nlohmann::ordered_json m;
      m["key"] = j.key;
      m["file"] = "pictures/" + j.key + ".png";
      if (j.dish) {
        m["width"] = kDish * art::kStages;
        m["height"] = kDish;
        m["frameWidth"] = kDish;
        m["frameHeight"] = kDish;
        m["columns"] = art::kStages;
        m["rows"] = 1;
        m["frames"] = art::kStages;
      } else {
        const SheetArt& s = *j.sheet;
        m["width"] = s.frameW * s.columns;
        m["height"] = s.frameH * s.rows;
        m["frameWidth"] = s.frameW;
        m["frameHeight"] = s.frameH;
        m["columns"] = s.columns;
        m["rows"] = s.rows;
        m["frames"] = s.frames;
      }
      manifest.push_back(m);
    }
    if (only.empty()) {
      std::ofstream f(dir / "manifest.json", std::ios::binary);
      f << manifest.dump(2) << "\n";
      if (!f) throw std::runtime_error("cannot write the picture manifest");
    }
  } catch (const std::exception& e) {
    std::cerr << "qm-art-pictures: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
