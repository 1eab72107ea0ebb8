// Loader of the dish-types document. The diner builds one at the start of every round, before
// the dishes (every dish looks up its type's doneness while it is built); the records then stay
// reachable through the statics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataAccessors/daDishType.h"
#include "rt/xml.h"

namespace dataAccessors {

class daDishTypes {
 public:
  static constexpr const char* DOCUMENT = "data/dishTypes.xml";

  // Reads the art pack's document and replaces the list.
  daDishTypes();
  // Loads the given document text in place of the pack's (tools and tests).
  explicit daDishTypes(std::string_view text, const std::string& documentName = DOCUMENT);

  // One record per element of the root, in document order. Raises rt::Error naming the
  // document, the record and the field when a record is unusable; the list is then unchanged.
  std::vector<std::shared_ptr<daDishType>> _populateDishTypes(const rt::XmlDocument& xml);

  static const std::vector<std::shared_ptr<daDishType>>& dishTypeList() { return _dishTypeList; }
  static std::shared_ptr<daDishType> getDishTypeById(int32_t id) { return _getDishTypeById(id); }
  // 0 for an unknown type (the dish loader refuses dishes of unknown types).
  static int32_t getDishTypeDonenessById(int32_t id);
  static std::string getDishTypeNameById(int32_t id);
  // The last type with that id, or null.
  static std::shared_ptr<daDishType> _getDishTypeById(int32_t id);

 private:
  void load(std::string_view text, const std::string& documentName);

  std::shared_ptr<daDishType> _dishType;
  static inline std::vector<std::shared_ptr<daDishType>> _dishTypeList;
};

}  // namespace dataAccessors
