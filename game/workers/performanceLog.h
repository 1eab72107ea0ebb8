// The ledger: the money of the whole run, of the round and the round's best, the buzz meter that
// calls the critic or the inspector, the round's start time and its review record. The money and
// buzz are class-wide, read and written through the one instance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dataAccessors {
class daRoundReview;
class daReview;
}  // namespace dataAccessors

namespace workers {

class performanceLog {
 public:
  static void init();
  static performanceLog* _getInstance() { return _instance.get(); }
  // Drops the ledger and zeroes every class-wide value (a new run of the program; tests).
  static void shutdown();
  static void _clear(const std::string& what = "");

  double totalDollarsGame() const { return _totalDollarsGame; }
  void setTotalDollarsGame(double v) { _totalDollarsGame = v; }
  double maxDollarsReachedThisRound() const { return _maxDollarsReachedThisRound; }
  void setMaxDollarsReachedThisRound(double v) { _maxDollarsReachedThisRound = v; }
  double currentDollarsThisRound() const { return _currentDollarsThisRound; }
  void setCurrentDollarsThisRound(double v) { _currentDollarsThisRound = v; }
  // "$" and the total with exactly two decimals.
  std::string scoreString() const;
  // The total rounded to cents.
  double scoreNumber() const;
  // The total in whole cents, rounded (a total of 0.29 is 29 cents, not 28).
  int32_t scoreCents() const;
  int32_t wage() const;
  void setWage(int32_t v) { _wage = v; }
  double roundStartTime() const { return _roundStartTime; }
  void setRoundStartTime(double v) { _roundStartTime = v; }
  double buzz() const { return _buzz; }
  void setBuzz(double v) { _buzz = v; }

  void startRound();
  void setRoundCritic(int32_t criticId);
  void addReviewToRoundReview(std::shared_ptr<dataAccessors::daReview> review);
  void addVerdictToRoundReview(const std::string& verdict);
  void addRatingToRoundReview(int32_t rating);
  void addPassToRoundReview(bool pass);
  void clear(const std::string& what = "") { _clear(what); }
  void addBuzz(double amount) { _buzz += amount; }
  void addDollars(double amount, bool totalOnly = false);

  std::shared_ptr<dataAccessors::daRoundReview> roundReview;

 private:
  static inline double _totalDollarsGame = 0;
  static inline double _maxDollarsReachedThisRound = 0;
  static inline double _currentDollarsThisRound = 0;
  static inline std::shared_ptr<performanceLog> _instance;
  static inline double _wage = 0;
  static inline double _roundStartTime = 0;
  static inline double _buzz = 0;
};

}  // namespace workers
