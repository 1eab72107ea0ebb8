// A food critic or the health inspector: the record read from the critics document and the
// score of the current visit. It judges every dish it is served (a remark and a tip), then gives
// the closing remark, the stars and the pass flag that decides a health inspection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "dataAccessors/CriticQuote.h"
#include "dataAccessors/daReview.h"

namespace dataAccessors {

class daCritic {
 public:
  daCritic() = default;
  // Reads one record element (the visit is not prepared: call init when the visitor sits).
  explicit daCritic(const pugi::xml_node& xml);

  int32_t totalDegree() const { return _totalDegree; }
  int32_t id() const { return _id; }
  int32_t round() const { return _round; }
  int32_t type() const { return _type; }
  const std::string& name() const { return _name; }
  int32_t favoriteFoodType() const { return _favoriteFoodType; }
  const std::string& gender() const { return _gender; }
  int32_t reviledFoodType() const { return _reviledFoodType; }
  int32_t donenessPreferance() const { return _donenessPreferance; }
  int32_t leeway() const { return _leeway; }
  int32_t tipPercent() const { return _tipPercent; }
  const std::string& description() const { return _description; }
  const std::vector<std::string>& personalQuotes() const { return _personalQuotes; }
  const std::vector<std::string>& goodQuotes() const { return _goodQuotes; }
  const std::vector<std::string>& badQuotes() const { return _badQuotes; }
  const std::vector<std::string>& perfectQuotes() const { return _perfectQuotes; }
  const std::vector<CriticQuote>& undercookedQuotes() const { return _undercookedQuotes; }
  const std::vector<CriticQuote>& overcookedQuotes() const { return _overcookedQuotes; }

  void _loadCritic(const pugi::xml_node& xml);
  // A random entry of the list, never its last one when it has two or more; "" when empty.
  std::string getRandomPersonalQuote() const;
  std::string getRandomGoodQuote() const;
  std::string getRandomBadQuote() const;
  // Prepares a visit: no dish judged, no remark used. The pass flag keeps its value.
  void init();
  // The closing remark of the visit; sets the pass flag.
  std::string getVerdict();
  // Stars 0..5 from the average doneness error; 0 when no dish was judged.
  int32_t getRating() const;
  bool getInspectorPass() const { return _inspectorPass; }
  // Judges one dish. dishType and the last argument take no part.
  std::shared_ptr<daReview> getReviewForDish(const std::string& dishName, int32_t dishType,
                                             int32_t suggestedDoneness, int32_t actualDoneness,
                                             int32_t unused = 100);

  // Indices of the remarks used in this visit, per category.
  std::vector<int32_t> underUsed;
  std::vector<int32_t> overUsed;
  std::vector<int32_t> perfUsed;

 private:
  // Index of a remark of a list of n entries not used in this visit; -1 when the list is empty.
  static int32_t pickIndex(size_t n, std::vector<int32_t>& used);
  static std::string randomQuote(const std::vector<std::string>& list);
  double averageDegree() const;

  int32_t _id = 0;
  int32_t _round = 0;
  int32_t _type = 0;
  std::string _name;
  int32_t _favoriteFoodType = 0;
  std::string _gender;
  int32_t _reviledFoodType = 0;
  int32_t _donenessPreferance = 0;
  int32_t _leeway = 0;
  int32_t _tipPercent = 0;
  int32_t _totalDegree = 0;
  int32_t _totalDegreeC = 0;
  bool _inspectorPass = false;
  std::string _description;
  std::vector<std::string> _personalQuotes;
  std::vector<std::string> _goodQuotes;
  std::vector<std::string> _badQuotes;
  std::vector<std::string> _perfectQuotes;
  std::vector<CriticQuote> _undercookedQuotes;
  std::vector<CriticQuote> _overcookedQuotes;
};

}  // namespace dataAccessors
