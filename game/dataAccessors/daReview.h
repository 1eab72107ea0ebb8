// A critic's review of one dish: the remark with the dish's name put in, the dish's picture key,
// its doneness and the tip it earned.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "utils/GUID.h"

namespace dataAccessors {

class daReview {
 public:
  daReview();

  const std::string& dishPlaceholder() const { return _dishPlaceholder; }
  void setDishPlaceholder(std::string v) { _dishPlaceholder = std::move(v); }
  const std::shared_ptr<utils::GUID>& id() const { return _id; }
  int32_t criticId() const { return _criticId; }
  void setCriticId(int32_t v) { _criticId = v; }
  bool isPerfect() const { return _isPerfect; }
  void setIsPerfect(bool v) { _isPerfect = v; }
  double tip() const { return _tip; }
  void setTip(double v) { _tip = v; }
  const std::string& review() const { return _review; }
  void setReview(std::string v) { _review = std::move(v); }
  const std::string& dishName() const { return _dishName; }
  const std::string& dishNameC() const { return _dishNameC; }
  void setDishNameC(std::string v) { _dishNameC = std::move(v); }
  int32_t dishDoneness() const { return _dishDoneness; }
  void setDishDoneness(int32_t v) { _dishDoneness = v; }
  const std::string& verdict() const { return _verdict; }
  void setVerdict(std::string v) { _verdict = std::move(v); }

  // Fills the review; up to six placeholders in the remark are replaced by the dish's name.
  daReview& loadReview(int32_t criticId, const std::string& dishName, const std::string& review,
                       const std::string& verdict, double tip, bool isPerfect = false,
                       int32_t dishDoneness = 0);

  static std::string _parse(std::string_view name);
  static std::string _quickReplace(std::string_view text, std::string_view find,
                                   std::string_view replacement);

 private:
  std::shared_ptr<utils::GUID> _id;
  int32_t _criticId = 0;
  std::string _dishName;
  double _tip = std::numeric_limits<double>::quiet_NaN();
  std::string _review;
  std::string _verdict;
  std::string _dishPlaceholder = "%%DISH%%";
  bool _isPerfect = false;
  std::string _dishNameC;
  int32_t _dishDoneness = 0;
};

}  // namespace dataAccessors
