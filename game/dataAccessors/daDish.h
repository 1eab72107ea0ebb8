// One dish of the dishes document, with the doneness a patron wants and its picture key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace dataAccessors {

class daDish {
 public:
  // Reads one record element; the dish types must be loaded.
  explicit daDish(const pugi::xml_node& xml);

  int32_t id() const { return _id; }
  int32_t type() const { return _type; }
  int32_t round() const { return _round; }
  const std::string& name() const { return _name; }
  // The dish's picture name and its key in the saved collection.
  const std::string& nameC() const { return _nameC; }
  double donenessMod() const { return _donenessMod; }
  int32_t suggestedDoneness() const { return _suggestedDoneness; }
  double price() const { return _price; }
  const std::vector<std::string>& feedback() const { return _feedback; }
  // The remark for a doneness level 0..5; nothing for a level outside the list.
  std::optional<std::string> getFeedback(int32_t level) const;
  const std::vector<std::string>& particles() const { return _particles; }

  // Picture key of a dish name: "-" and " " become "_", "!" and "'" go, then upper case.
  static std::string _parse(std::string_view name);
  static std::string _quickReplace(std::string_view text, std::string_view find,
                                   std::string_view replacement);

 private:
  int32_t _id = 0;
  int32_t _type = 0;
  int32_t _round = 0;
  std::string _name;
  std::string _nameC;
  double _donenessMod = 0;
  int32_t _suggestedDoneness = 0;
  double _price = 0;
  std::vector<std::string> _feedback;
  std::vector<std::string> _particles;
};

}  // namespace dataAccessors
