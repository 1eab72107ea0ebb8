#include "dataAccessors/daCritic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rt/core.h"
#include "rt/numbers.h"
#include "rt/xml.h"
#include "utils/Math2.h"

namespace dataAccessors {

namespace {

std::vector<std::string> quoteTexts(const pugi::xml_node& voice, const char* list,
                                    const char* entry) {
  std::vector<std::string> out;
  for (const pugi::xml_node& quote : rt::xmlElements(voice.child(list), entry)) {
    out.push_back(rt::xmlText(quote));
  }
  return out;
}

std::vector<CriticQuote> degreeQuotes(const pugi::xml_node& voice, const char* list,
                                      const char* entry) {
  std::vector<CriticQuote> out;
  for (const pugi::xml_node& quote : rt::xmlElements(voice.child(list), entry)) {
    out.push_back({rt::xmlAttribute(quote, "degree"), rt::xmlText(quote)});
  }
  return out;
}

}  // namespace

daCritic::daCritic(const pugi::xml_node& xml) {
  _loadCritic(xml);
}

void daCritic::_loadCritic(const pugi::xml_node& xml) {
  _id = rt::xmlInt(rt::xmlAttribute(xml, "id"));
  _round = rt::xmlInt(rt::xmlChildText(xml, "round"));
  _type = rt::xmlInt(rt::xmlChildText(xml, "type"));
  _name = rt::xmlChildText(xml, "name");
  _gender = rt::xmlChildText(xml, "gender");
  _favoriteFoodType = rt::xmlInt(rt::xmlChildText(xml, "favoriteFoodType"));
  _reviledFoodType = rt::xmlInt(rt::xmlChildText(xml, "reviledFoodType"));
  _donenessPreferance = rt::xmlInt(rt::xmlChildText(xml, "donenessPreferance"));
  _leeway = rt::xmlInt(rt::xmlChildText(xml, "leeway"));
  _tipPercent = rt::xmlInt(rt::xmlChildText(xml, "tipPercent"));
  _description = rt::xmlChildText(xml, "description");

  pugi::xml_node voice = xml.child("voice");
  _personalQuotes = quoteTexts(voice, "personalQuotes", "personalQuote");
  _goodQuotes = quoteTexts(voice, "goodQuotes", "goodQuote");
  _badQuotes = quoteTexts(voice, "badQuotes", "badQuote");
  _perfectQuotes = quoteTexts(voice, "perfectQuotes", "perfectQuote");
  _undercookedQuotes = degreeQuotes(voice, "undercookedQuotes", "undercookedQuote");
  _overcookedQuotes = degreeQuotes(voice, "overcookedQuotes", "overcookedQuote");
}

std::string daCritic::randomQuote(const std::vector<std::string>& list) {
  if (list.empty()) return std::string();
  double r = rt::random();
  double k = std::floor(r * (static_cast<double>(list.size()) - 1));
  return list[static_cast<size_t>(k)];
}

std::string daCritic::getRandomPersonalQuote() const {
  return randomQuote(_personalQuotes);
}
std::string daCritic::getRandomGoodQuote() const {
  return randomQuote(_goodQuotes);
}
std::string daCritic::getRandomBadQuote() const {
  return randomQuote(_badQuotes);
}

void daCritic::init() {
  _totalDegree = 0;
  _totalDegreeC = 0;
  underUsed.clear();
  overUsed.clear();
  perfUsed.clear();
}

double daCritic::averageDegree() const {
  // No dish judged gives 0 / 0: not a number, which fails the visit with no stars.
  return static_cast<double>(_totalDegree) / static_cast<double>(_totalDegreeC);
}

std::string daCritic::getVerdict() {
  double average = averageDegree();
  if (average < 1.5 * _leeway) {
    _inspectorPass = true;
    return getRandomGoodQuote();
  }
  _inspectorPass = false;
  return getRandomBadQuote();
}

int32_t daCritic::getRating() const {
  double stars = utils::Math2::translate(averageDegree(), 0, 3.0 * _leeway, 5, 0, true);
  return rt::toInt32(rt::round(stars));
}

int32_t daCritic::pickIndex(size_t n, std::vector<int32_t>& used) {
  // Lists shorter than two have no pool to cycle through: the only entry, or nothing.
  if (n == 0) return -1;
  if (n == 1) return 0;
  // The pool is the first n - 1 entries; once all of them were used the cycle starts again.
  if (n == used.size() + 1) used.clear();
  int32_t k;
  do {
    double r = rt::random();
    k = rt::toInt32(std::floor(r * (static_cast<double>(n) - 1)));
  } while (std::find(used.begin(), used.end(), k) != used.end());
  used.push_back(k);
  return k;
}

std::shared_ptr<daReview> daCritic::getReviewForDish(const std::string& dishName,
                                                     int32_t /*dishType*/,
                                                     int32_t suggestedDoneness,
                                                     int32_t actualDoneness, int32_t /*unused*/) {
  int32_t d = rt::toInt32(static_cast<double>(actualDoneness) - suggestedDoneness);
  int32_t distance = rt::toInt32(std::fabs(static_cast<double>(d)));
  _totalDegree = rt::toInt32(static_cast<double>(_totalDegree) + distance);
  _totalDegreeC += 1;

  double halfLeeway = _leeway / 2.0;
  std::string remark;
  if (d < -halfLeeway) {
    int32_t k = pickIndex(_undercookedQuotes.size(), underUsed);
    if (k >= 0) remark = _undercookedQuotes[static_cast<size_t>(k)].quote;
  } else if (d > halfLeeway) {
    int32_t k = pickIndex(_overcookedQuotes.size(), overUsed);
    if (k >= 0) remark = _overcookedQuotes[static_cast<size_t>(k)].quote;
  } else {
    int32_t k = pickIndex(_perfectQuotes.size(), perfUsed);
    if (k >= 0) remark = _perfectQuotes[static_cast<size_t>(k)];
  }

  double tip = utils::Math2::translate(distance, 0, 100, 10, 0) * _tipPercent * 0.01;
  auto review = std::make_shared<daReview>();
  review->loadReview(_id, dishName, remark, "VERDICT", tip, false, actualDoneness);
  return review;
}

}  // namespace dataAccessors
