#include "dataAccessors/RecordCheck.h"

namespace dataAccessors {

RecordCheck::RecordCheck(const rt::XmlDocument& doc, const pugi::xml_node& record, std::string kind)
    : doc_(doc), record_(record), kind_(std::move(kind)), id_(rt::xmlAttribute(record, "id")) {
  if (!record.attribute("id")) {
    doc_.fail(record_, kind_ + " <" + record.name() + "> has no \"id\" attribute");
  }
  if (!rt::xmlIsNumber(id_)) {
    doc_.fail(record_, kind_ + " id \"" + id_ + "\" is not a number");
  }
}

void RecordCheck::fail(const char* field, const std::string& problem) const {
  pugi::xml_node at = record_.child(field);
  doc_.fail(at ? at : record_, kind_ + " " + id_ + ", field \"" + field + "\": " + problem);
}

void RecordCheck::requirePresent(const char* field) const {
  if (!record_.child(field)) fail(field, "missing");
}

void RecordCheck::requireText(const char* field) const {
  requirePresent(field);
  if (rt::xmlChildText(record_, field).empty()) fail(field, "empty");
}

void RecordCheck::requireNumber(const char* field) const {
  requirePresent(field);
  std::string text = rt::xmlChildText(record_, field);
  if (!rt::xmlIsNumber(text)) fail(field, "\"" + text + "\" is not a number");
}

}  // namespace dataAccessors
