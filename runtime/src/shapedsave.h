// The reader of saves whose shape the program declares: one pass over the bytes, giving up at
// the first thing that does not fit. Not part of the public interface.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rt/storage.h"

namespace rt::saves {

// No save is nested deeper; the writer recurses on every level.
constexpr int kMaxDepth = 64;
// Values kept in fields the shape does not name.
constexpr int kMaxOtherValues = 10000;

struct Read {
  // What was read, when it fits: the text lists apart (one given as null is none), the rest as
  // it was.
  nlohmann::json data = nlohmann::json::object();
  std::map<std::string, TextList> lists;
  std::string why;  // why it does not fit, or empty

  bool fits() const { return why.empty(); }
};

// Reads JSON text exactly as a strict RFC 8259 parser does (a leading byte order mark allowed,
// strings UTF-8, numbers past a double refused), keeping the fields the shape names as it says
// (a text list as a TextList, a flag as true or false) and other fields as they are, up to a
// budget.
// A field given twice takes its last value. Memory is bounded by the text.
Read readShaped(std::string_view text, const SharedObject::Shape& shape);

// The length of the well-formed UTF-8 sequence of two to four bytes at text[i], or 0.
size_t utf8LengthAt(std::string_view text, size_t i);

}  // namespace rt::saves
