#include "dataAccessors/daReview.h"

#include "dataAccessors/daDish.h"

namespace dataAccessors {

daReview::daReview() : _id(std::make_shared<utils::GUID>()) {}

daReview& daReview::loadReview(int32_t criticId, const std::string& dishName,
                               const std::string& review, const std::string& verdict, double tip,
                               bool isPerfect, int32_t dishDoneness) {
  _dishName = dishName;
  _dishNameC = _parse(dishName);
  _criticId = criticId;
  _isPerfect = isPerfect;
  _tip = tip;
  // The first placeholder each time, six times over: a seventh stays as it is.
  _review = review;
  for (int i = 0; i < 6 && !_dishPlaceholder.empty(); ++i) {
    size_t at = _review.find(_dishPlaceholder);
    if (at == std::string::npos) break;
    _review.replace(at, _dishPlaceholder.size(), dishName);
  }
  _dishDoneness = dishDoneness;
  _verdict = verdict;
  return *this;
}

// The same picture key a dish carries.
std::string daReview::_parse(std::string_view name) {
  return daDish::_parse(name);
}

std::string daReview::_quickReplace(std::string_view text, std::string_view find,
                                    std::string_view replacement) {
  return daDish::_quickReplace(text, find, replacement);
}

}  // namespace dataAccessors
