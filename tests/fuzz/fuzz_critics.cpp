// Critics document: any text loads or is refused with rt::Error, and a loaded document keeps
// what a visit relies on: every draw names a critic with a record, there is always an inspector
// (or a stand-in), and a visit of a few dishes ends with a remark and 0 to 5 stars.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "G.h"
#include "dataAccessors/daCritics.h"

using dataAccessors::daCritics;

namespace {

void visit(const std::shared_ptr<dataAccessors::daCritic>& critic) {
  critic->init();
  for (int32_t actual : {0, 40, 75, 100, 100, 3, 60, 75}) {
    auto review = critic->getReviewForDish("Fuzzed Dish", 1, 75, actual);
    FUZZ_CHECK(review);
  }
  critic->getVerdict();
  int32_t stars = critic->getRating();
  FUZZ_CHECK(stars >= 0 && stars <= 5);
  critic->getRandomPersonalQuote();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::runtime().log().clear();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    daCritics critics(text);
  } catch (const rt::Error&) {
    return 0;
  }
  G::criticsChosen.clear();
  for (int32_t round : {1, 2, 16, 100, 101}) {
    G::round = round;
    for (int draw = 0; draw < 3; ++draw) {
      auto critic = daCritics::getCriticById(daCritics::getRandomCriticByRound(round));
      FUZZ_CHECK(critic);
      visit(critic);
    }
  }
  auto inspector = daCritics::getRandomHealthInspector();
  FUZZ_CHECK(inspector);
  visit(inspector);
  G::round = 1;
  G::criticsChosen.clear();
  return 0;
}
