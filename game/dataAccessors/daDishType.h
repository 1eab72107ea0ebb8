// One dish type of the dish-types document: its id, name and ideal doneness.
#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

namespace dataAccessors {

class daDishType {
 public:
  // Reads one record element.
  explicit daDishType(const pugi::xml_node& xml);

  int32_t id() const { return _id; }
  const std::string& name() const { return _name; }
  int32_t doneness() const { return _doneness; }

 private:
  int32_t _id = 0;
  std::string _name;
  int32_t _doneness = 0;
};

}  // namespace dataAccessors
