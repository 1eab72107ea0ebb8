// Dishes document, over the shipped dish types: any text loads or is refused with rt::Error, and
// a loaded menu keeps what the round relies on: every round draws a dish that has a record, six
// remarks and at least one food-bit family.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "G.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"

using dataAccessors::daDishes;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::runtime();
  dataAccessors::daDishTypes types(fuzz::shippedDocument("dishTypes.xml"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::runtime().log().clear();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    daDishes dishes(text);
  } catch (const rt::Error&) {
    return 0;
  }
  for (const auto& dish : daDishes::dishesList()) {
    FUZZ_CHECK(dish);
    for (int32_t level = 0; level <= 5; ++level)
      FUZZ_CHECK(daDishes::getFeedback(dish->id(), level).has_value());
    FUZZ_CHECK(!daDishes::getParticles(dish->id()).empty());
  }
  for (int32_t round : {1, 2, 16, 99, 100, 101, 1000}) {
    G::round = round;
    FUZZ_CHECK(!daDishes::allowableDishes().empty());
    FUZZ_CHECK(daDishes::getDishById(daDishes::getRandomDish()));
  }
  G::round = 1;
  return 0;
}
