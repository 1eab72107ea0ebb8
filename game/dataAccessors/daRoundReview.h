// The review of a whole round: who visited, the review of every dish the visitor was served,
// the closing remark, the stars and the pass flag (false after an inspection ends the game).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dataAccessors/daReview.h"
#include "utils/GUID.h"

namespace dataAccessors {

class daRoundReview {
 public:
  daRoundReview() = default;

  // Never set: null.
  const std::shared_ptr<utils::GUID>& id() const { return _id; }
  int32_t criticId() const { return _criticId; }
  void setCriticId(int32_t v) { _criticId = v; }
  const std::string& criticName() const { return _criticName; }
  void setCriticName(std::string v) { _criticName = std::move(v); }
  const std::string& criticDescription() const { return _criticDescription; }
  void setCriticDescription(std::string v) { _criticDescription = std::move(v); }
  const std::string& finalVerdict() const { return _finalVerdict; }
  void setFinalVerdict(std::string v) { _finalVerdict = std::move(v); }
  int32_t rating() const { return _rating; }
  void setRating(int32_t v) { _rating = v; }
  bool pass() const { return _pass; }
  void setPass(bool v) { _pass = v; }

  // Every dish the visitor was served, in serving order.
  std::vector<std::shared_ptr<daReview>> reviews;

 private:
  std::shared_ptr<utils::GUID> _id;
  int32_t _criticId = 0;
  std::string _criticName;
  std::string _criticDescription;
  std::string _finalVerdict;
  int32_t _rating = 0;
  bool _pass = false;
};

}  // namespace dataAccessors
