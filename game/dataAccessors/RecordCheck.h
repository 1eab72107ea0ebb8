// Checks a record of a data document before the game relies on it, so that a broken document
// stops the load with a message naming the document, the line, the record and the field.
#pragma once

#include <cstdint>
#include <string>

#include "rt/xml.h"

namespace dataAccessors {

class RecordCheck {
 public:
  // `kind` names the record in messages ("dish", "critic"). Raises unless the record carries an
  // `id` attribute that reads as a number.
  RecordCheck(const rt::XmlDocument& doc, const pugi::xml_node& record, std::string kind);

  // Raises "<document>:<line>: <kind> <id>, field "<field>": <problem>".
  [[noreturn]] void fail(const char* field, const std::string& problem) const;
  // The child element must exist.
  void requirePresent(const char* field) const;
  // The child element must exist with text that is not empty.
  void requireText(const char* field) const;
  // The child element must exist with text that reads as a number.
  void requireNumber(const char* field) const;

 private:
  const rt::XmlDocument& doc_;
  pugi::xml_node record_;
  std::string kind_;
  std::string id_;
};

}  // namespace dataAccessors
