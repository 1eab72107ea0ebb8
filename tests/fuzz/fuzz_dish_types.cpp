// Dish-types document: any text loads or is refused with rt::Error, and a loaded list answers
// every lookup the dish loader makes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "dataAccessors/daDishTypes.h"

using dataAccessors::daDishTypes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::runtime().log().clear();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    daDishTypes types(text);
  } catch (const rt::Error&) {
    return 0;
  }
  for (const auto& type : daDishTypes::dishTypeList()) {
    FUZZ_CHECK(type);
    FUZZ_CHECK(daDishTypes::getDishTypeById(type->id()));
    daDishTypes::getDishTypeDonenessById(type->id());
    daDishTypes::getDishTypeNameById(type->id());
  }
  return 0;
}
