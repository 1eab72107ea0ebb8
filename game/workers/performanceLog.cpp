/*
 * Keeps the money and round figures in class-wide values, which outlast a replaced instance, while
 * the review record belongs to the instance. startRound makes a fresh record, and until then the
 * calls that fill it in do nothing. addDollars feeds the round's money, its peak and the run
 * total, which the score getters round.
 */
#include "workers/performanceLog.h"

#include <algorithm>
#include <cctype>

#include "Config.h"
#include "G.h"
#include "dataAccessors/daCritic.h"
#include "dataAccessors/daCritics.h"
#include "dataAccessors/daRoundReview.h"
#include "rt/numbers.h"

namespace workers {

void performanceLog::init() {
  _instance = std::make_shared<performanceLog>();
}

void performanceLog::shutdown() {
  _instance.reset();
  _totalDollarsGame = 0;
  _maxDollarsReachedThisRound = 0;
  _currentDollarsThisRound = 0;
  _wage = 0;
  _roundStartTime = 0;
  _buzz = 0;
}

void performanceLog::_clear(const std::string& what) {
  std::string w = what;
  std::transform(w.begin(), w.end(), w.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  if (w == "WAGE") {
    _wage = 0;
  } else if (w == "DOLLARS") {
    _currentDollarsThisRound = 0;
  } else if (w == "ROUNDSTARTTIME") {
    _roundStartTime = 0;
  } else {
    // Any other name, the empty default included, clears all three; the run total, the peak and
    // the buzz stay.
    _currentDollarsThisRound = 0;
    _wage = 0;
    _roundStartTime = 0;
  }
}

std::string performanceLog::scoreString() const {
  return "$" + rt::toFixed(_totalDollarsGame, 2);
}

double performanceLog::scoreNumber() const {
  return rt::round(_totalDollarsGame * 100) / 100;
}

int32_t performanceLog::scoreCents() const {
  return rt::toInt32(rt::round(_totalDollarsGame * 100));
}

int32_t performanceLog::wage() const {
  return rt::toInt32(_wage);
}

void performanceLog::startRound() {
  roundReview = std::make_shared<dataAccessors::daRoundReview>();
  _maxDollarsReachedThisRound = 0;
  // These opening 10 dollars enter neither the run total nor the peak, which stays 0 until
  // addDollars next changes the round's money.
  _currentDollarsThisRound = 10;
  _buzz = Config::BASE_ROUND_LIMIT * G::round * 0.5;
}

void performanceLog::setRoundCritic(int32_t criticId) {
  auto critic = dataAccessors::daCritics::getCriticById(criticId);
  if (!roundReview) return;
  roundReview->setCriticId(criticId);
  // An id with no critic is still recorded, with empty name and description.
  roundReview->setCriticName(critic ? critic->name() : std::string());
  roundReview->setCriticDescription(critic ? critic->description() : std::string());
}

void performanceLog::addReviewToRoundReview(std::shared_ptr<dataAccessors::daReview> review) {
  if (roundReview) roundReview->reviews.push_back(std::move(review));
}

void performanceLog::addVerdictToRoundReview(const std::string& verdict) {
  if (roundReview) roundReview->setFinalVerdict(verdict);
}

void performanceLog::addRatingToRoundReview(int32_t rating) {
  if (roundReview) roundReview->setRating(rating);
}

void performanceLog::addPassToRoundReview(bool pass) {
  if (roundReview) roundReview->setPass(pass);
}

void performanceLog::addDollars(double amount, bool totalOnly) {
  if (totalOnly) {
    _totalDollarsGame += amount;
    return;
  }
  _currentDollarsThisRound += amount;
  // A loss lowers the round's money but not the run total: from 10, adding 5 then -8 leaves the
  // round at 7, the peak at 15 and the total up by 5. With totalOnly a negative amount does lower
  // the total.
  if (amount > 0) _totalDollarsGame += amount;
  if (_maxDollarsReachedThisRound <= _currentDollarsThisRound)
    _maxDollarsReachedThisRound = _currentDollarsThisRound;
}

}  // namespace workers
