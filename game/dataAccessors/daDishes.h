// Loader of the dishes document: the list of all dishes (in document order, the order of the
// collection screen) and, for each round 1..100, the ids of the dishes that may be ordered.
// The diner rebuilds it at the start of every round, after the dish types.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataAccessors/daDish.h"
#include "rt/xml.h"

namespace dataAccessors {

class daDishes {
 public:
  static constexpr const char* DOCUMENT = "data/dishes.xml";

  // Reads the art pack's document and replaces the list and the round table.
  daDishes();
  // Loads the given document text in place of the pack's (tools and tests).
  explicit daDishes(std::string_view text, const std::string& documentName = DOCUMENT);

  // Builds the dishes and the round table. Raises rt::Error naming the document, the dish and
  // the field when a record would break the game later (unknown type, round below 1, a price or
  // doneness factor that is no number, fewer than six remarks, an empty food-bit family after
  // the first) or when round 1 has no dish; the list and the table are then unchanged.
  std::vector<std::shared_ptr<daDish>> _populateDishes(const rt::XmlDocument& xml);

  static const std::vector<std::shared_ptr<daDish>>& dishesList() { return _dishesList; }
  // Keys "round1" .. "round100".
  static const std::map<std::string, std::vector<int32_t>>& dishesAllowablePerRound() {
    return _dishesAllowablePerRound;
  }
  // The ids the dish draw chooses from in the current round; rounds above 100 use round 100's.
  static const std::vector<int32_t>& allowableDishes();
  // A random dish allowed in the current round (0 when there is none).
  static int32_t getRandomDish();
  static const std::string& getName(int32_t id);
  static double getDonenessMod(int32_t id);
  static std::optional<std::string> getFeedback(int32_t id, int32_t level);
  // Held by the dish list: read it before the list is loaded again.
  static const std::vector<std::string>& getParticles(int32_t id);
  static std::shared_ptr<daDish> getDishById(int32_t id) { return _getDishById(id); }
  // The last dish with that id, or null.
  static std::shared_ptr<daDish> _getDishById(int32_t id);

 private:
  void load(std::string_view text, const std::string& documentName);

  std::shared_ptr<daDish> _dish;
  static inline std::vector<std::shared_ptr<daDish>> _dishesList;
  static inline std::map<std::string, std::vector<int32_t>> _dishesAllowablePerRound;
};

}  // namespace dataAccessors
