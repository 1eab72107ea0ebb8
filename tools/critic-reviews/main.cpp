// Prints the reviews the critics of the art pack's documents give every dish served raw
// (doneness 0), half done (50) and burnt (100), with the tips, then each visit's closing remark,
// stars and pass flag. For reading the written remarks in place.
//
//   qm-critic-reviews [--pack DIR] [--seed N] [critic id ...]
//
// Without ids it reviews with the first three critics and the first health inspector.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataAccessors/daCritics.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"
#include "rt/numbers.h"
#include "rt/options.h"
#include "rt/runtime.h"

using namespace dataAccessors;

namespace {

void review(daCritic& critic) {
  std::printf("=== %s (%s, id %d, %s, leeway %d, tip %d%%)\n%s\n\n", critic.name().c_str(),
              critic.type() == 1 ? "health inspector" : "critic", critic.id(),
              critic.gender().c_str(), critic.leeway(), critic.tipPercent(),
              critic.description().c_str());
  critic.init();
  for (const auto& dish : daDishes::dishesList()) {
    std::printf("%s (wants %d)\n", dish->name().c_str(), dish->suggestedDoneness());
    for (int32_t doneness : {0, 50, 100}) {
      std::shared_ptr<daReview> r =
          critic.getReviewForDish(dish->name(), dish->type(), dish->suggestedDoneness(), doneness);
      std::printf("  %3d: %s  [tip %s]\n", doneness, r->review().c_str(),
                  rt::toFixed(r->tip(), 2).c_str());
    }
  }
  std::string verdict = critic.getVerdict();
  std::printf("\nverdict: %s\nstars: %d  pass: %s\n\n", verdict.c_str(), critic.getRating(),
              critic.getInspectorPass() ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  std::string pack = QM_ART_PACK_DIR;
  uint64_t seed = 1;
  std::vector<int32_t> ids;
  rt::OptionReader reader("qm-critic-reviews",
                          "usage: qm-critic-reviews [--pack DIR] [--seed N] [critic id ...]\n");
  reader.text("--pack", pack)
      .unsignedNumber("--seed", UINT64_MAX, seed)
      .rest("critic id", [&ids](std::string_view v, std::string& why) {
        const auto id = rt::parseWholeNumber(v, INT32_MIN, INT32_MAX);
        if (!id) return why = "is not a whole number", false;
        ids.push_back(static_cast<int32_t>(*id));
        return true;
      });
  if (auto status = reader.readOrExit(argc, argv)) return *status;

  rt::Runtime runtime(std::make_shared<rt::ManualClock>(), seed);
  runtime.install();
  runtime.assets().setRoot(pack);
  try {
    daDishTypes types;
    daDishes dishes;
    daCritics critics;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm-critic-reviews: %s\n", e.what());
    return 1;
  }

  std::vector<std::shared_ptr<daCritic>> chosen;
  if (ids.empty()) {
    for (const auto& c : daCritics::getCriticList()) {
      if (c->type() == 0 && chosen.size() < 3) chosen.push_back(c);
    }
    for (const auto& c : daCritics::getCriticList()) {
      if (c->type() == 1) {
        chosen.push_back(c);
        break;
      }
    }
  } else {
    for (int32_t id : ids) {
      std::shared_ptr<daCritic> c = daCritics::getCriticById(id);
      if (!c) {
        std::fprintf(stderr, "qm-critic-reviews: no critic has id %d\n", id);
        return 1;
      }
      chosen.push_back(c);
    }
  }
  for (const auto& c : chosen) review(*c);
  return 0;
}
