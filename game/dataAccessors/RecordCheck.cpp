#include "dataAccessors/RecordCheck.h"

#include "rt/core.h"

namespace dataAccessors {

RecordCheck::RecordCheck(const rt::XmlDocument& doc, const pugi::xml_node& record, std::string kind)
    : doc_(doc), record_(record), kind_(std::move(kind)), id_(rt::xmlAttribute(record, "id")) {
  if (!record.attribute("id")) {
    warn("id", "no \"id\" attribute, read as 0");
  } else if (!rt::xmlIsNumber(id_)) {
    warn("id", "\"" + id_ + "\" is not a number, read as 0");
  }
}

void RecordCheck::fail(const char* field, const std::string& problem) const {
  pugi::xml_node at = record_.child(field);
  doc_.fail(at ? at : record_, label() + ", field \"" + field + "\": " + problem);
}

void RecordCheck::warn(const char* field, const std::string& problem) const {
  pugi::xml_node at = record_.child(field);
  rt::trace(doc_.name() + ":" + std::to_string(doc_.lineOf(at ? at : record_)) +
            ": warning: " + label() + ", field \"" + field + "\": " + problem);
}

std::string RecordCheck::label() const {
  return id_.empty() ? kind_ : kind_ + " " + id_;
}

void RecordCheck::integer(const char* field) const {
  if (!record_.child(field)) return warn(field, "missing, read as 0");
  std::string text = rt::xmlChildText(record_, field);
  if (!rt::xmlIsNumber(text)) warn(field, "\"" + text + "\" is not a number, read as 0");
}

void RecordCheck::real(const char* field) const {
  if (!record_.child(field)) return warn(field, "missing, read as 0");
  std::string text = rt::xmlChildText(record_, field);
  if (text.empty()) return warn(field, "empty, read as 0");
  if (!rt::xmlIsNumber(text)) warn(field, "\"" + text + "\" is not a number, read as NaN");
}

void RecordCheck::text(const char* field) const {
  present(field, "\"\"");
}

void RecordCheck::present(const char* field, const char* readAs) const {
  if (!record_.child(field)) warn(field, std::string("missing, read as ") + readAs);
}

}  // namespace dataAccessors
