/*
 * Reads the dish-types document into a static list that outlives the loader object, so lookups by
 * id need no instance. Both constructors end in load, which parses the text, builds a complete new
 * list and only then assigns it; an error raised on the way leaves the earlier list in place.
 */
#include "dataAccessors/daDishTypes.h"

#include "dataAccessors/RecordCheck.h"
#include "rt/runtime.h"

namespace dataAccessors {

daDishTypes::daDishTypes() {
  rt::Runtime* runtime = rt::Runtime::current();
  if (!runtime) throw rt::Error(std::string(DOCUMENT) + ": no runtime to read the art pack");
  load(runtime->assets().readText(DOCUMENT), DOCUMENT);
}

daDishTypes::daDishTypes(std::string_view text, const std::string& documentName) {
  load(text, documentName);
}

void daDishTypes::load(std::string_view text, const std::string& documentName) {
  rt::XmlDocument xml(text, documentName);
  _dishTypeList = _populateDishTypes(xml);
}

std::vector<std::shared_ptr<daDishType>> daDishTypes::_populateDishTypes(
    const rt::XmlDocument& xml) {
  std::vector<std::shared_ptr<daDishType>> list;
  for (const pugi::xml_node& record : xml.records()) {
    // The fields are checked before the record is built from them, so a bad one is reported with
    // its place in the document.
    RecordCheck check(xml, record, "dish type");
    check.text("name");
    check.integer("doneness");
    _dishType = std::make_shared<daDishType>(record);
    list.push_back(_dishType);
  }
  return list;
}

int32_t daDishTypes::getDishTypeDonenessById(int32_t id) {
  std::shared_ptr<daDishType> type = _getDishTypeById(id);
  return type ? type->doneness() : 0;
}

std::string daDishTypes::getDishTypeNameById(int32_t id) {
  std::shared_ptr<daDishType> type = _getDishTypeById(id);
  return type ? type->name() : std::string();
}

std::shared_ptr<daDishType> daDishTypes::_getDishTypeById(int32_t id) {
  std::shared_ptr<daDishType> found;
  for (const auto& type : _dishTypeList) {
    // There is no early exit: among duplicate ids the later record overwrites the earlier match.
    if (type->id() == id) found = type;
  }
  return found;
}

}  // namespace dataAccessors
