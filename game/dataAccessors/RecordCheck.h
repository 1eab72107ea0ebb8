// Reads a record of a data document as the game relies on it. A field that is missing or no
// number is read with the format's default (0, NaN or "") and logged as one warning naming the
// document, the line, the record and the field; only what would break play stops the load,
// with a message naming the same.
#pragma once

#include <cstdint>
#include <string>

#include "rt/xml.h"

namespace dataAccessors {

class RecordCheck {
 public:
  // `kind` names the record in messages ("dish", "critic"). Warns when the `id` attribute is
  // missing or no number (it reads as 0).
  RecordCheck(const rt::XmlDocument& doc, const pugi::xml_node& record, std::string kind);

  // Raises "<document>:<line>: <kind> <id>, field "<field>": <problem>".
  [[noreturn]] void fail(const char* field, const std::string& problem) const;

  // Each warns when the field will be read with its default.
  // An integer: missing, empty or no number reads as 0.
  void integer(const char* field) const;
  // A real: missing or empty reads as 0, no number as NaN.
  void real(const char* field) const;
  // A text: missing reads as "".
  void text(const char* field) const;
  // Any other element: missing reads as `readAs`.
  void present(const char* field, const char* readAs) const;

 private:
  // Logs "<document>:<line>: warning: <kind> <id>, field "<field>": <problem>".
  void warn(const char* field, const std::string& problem) const;
  // "<kind> <id>", or the kind alone for a record without an id.
  std::string label() const;

  const rt::XmlDocument& doc_;
  pugi::xml_node record_;
  std::string kind_;
  std::string id_;
};

}  // namespace dataAccessors
