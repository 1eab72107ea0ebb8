// The ledger: the round's money and its best, the game's total, the buzz at round start, the score
// texts and the cleared fields.
#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "dataAccessors/daReview.h"
#include "dataAccessors/daRoundReview.h"
#include "workers/performanceLog.h"

namespace {

using workers::performanceLog;

// Each test gets its own ledger and default globals. Both are cleared before and after the test,
// so neither money nor the round number carries over between tests.
class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    performanceLog::shutdown();
    G::clearAll();
    performanceLog::init();
    // Fetched only after init, so the pointer refers to this test's ledger and not to one that
    // shutdown has ended.
    log = performanceLog::_getInstance();
  }
  void TearDown() override {
    performanceLog::shutdown();
    G::clearAll();
  }
  performanceLog* log = nullptr;
};

// The opening buzz grows with the round: 75 in round 3 here, and 25 in the buzz test below, which
// leaves the round at its default.
TEST_F(LedgerTest, RoundStartSetsMoneyMaximumAndHalfTheCriticThreshold) {
  log->setTotalDollarsGame(40);
  G::round = 3;
  log->startRound();
  EXPECT_DOUBLE_EQ(log->currentDollarsThisRound(), 10);
  EXPECT_DOUBLE_EQ(log->maxDollarsReachedThisRound(), 0);
  EXPECT_DOUBLE_EQ(log->buzz(), 75);
  EXPECT_DOUBLE_EQ(log->totalDollarsGame(), 40);  // the total carries on
  ASSERT_NE(log->roundReview, nullptr);
  EXPECT_TRUE(log->roundReview->reviews.empty());
  auto first = log->roundReview;
  // A second start replaces the review record, so one round's reviews do not run into the next.
  log->startRound();
  EXPECT_NE(log->roundReview, first);
}

// The maximum starts at 0, not at the opening 10, so the first change to the round's money sets it
// even when money is lost: 10 - 5 = 5 beats 0.
TEST_F(LedgerTest, AddDollarsMovesRoundMoneyMaximumAndTotal) {
  struct Row {
    double amount;
    bool totalOnly;
    double current, max, total;
  };
  // Each row starts from a fresh round (money 10, maximum 0) with a total of 100.
  const Row rows[] = {
      {2, false, 12, 12, 102},
      {-5, false, 5, 5, 100},  // a refund: the total stays, the maximum follows the money
      {7, true, 10, 0, 107},   // bonus money: the total only
      {-3, true, 10, 0, 97},
      {0, false, 10, 10, 100},
  };
  for (const auto& r : rows) {
    // startRound resets the round's money and maximum but carries the total on, so the total is
    // set again for each row.
    log->setTotalDollarsGame(100);
    log->startRound();
    log->addDollars(r.amount, r.totalOnly);
    SCOPED_TRACE(r.amount);
    EXPECT_DOUBLE_EQ(log->currentDollarsThisRound(), r.current);
    EXPECT_DOUBLE_EQ(log->maxDollarsReachedThisRound(), r.max);
    EXPECT_DOUBLE_EQ(log->totalDollarsGame(), r.total);
  }
}

TEST_F(LedgerTest, BuzzAddsAndCanGoNegative) {
  log->startRound();
  log->addBuzz(-30);
  // 25 - 30 = -5: the buzz is not held at 0.
  EXPECT_DOUBLE_EQ(log->buzz(), -5);
  log->addBuzz(12.5);
  EXPECT_DOUBLE_EQ(log->buzz(), 7.5);
}

TEST_F(LedgerTest, ScoreTexts) {
  struct Row {
    double total;
    const char* text;
    double number;
    int32_t cents;
  };
  // Text and number can differ by a cent. 25.505 * 100 comes out as 2550.5 in doubles and rounds
  // up to 2551, while the text rounds down. 0.29 * 100 gives 28.999999999999996, which truncation
  // would turn into 28.
  const Row rows[] = {
      {0, "$0.00", 0, 0},
      {12.5, "$12.50", 12.5, 1250},
      {1234.5, "$1234.50", 1234.5, 123450},
      {0.1 + 0.2, "$0.30", 0.3, 30},
      {0.29, "$0.29", 0.29, 29},  // in cents it rounds, never loses one
      {1e6, "$1000000.00", 1e6, 100000000},
      {25.505, "$25.50", 25.51, 2551},  // the text rounds the exact double 25.50499...
  };
  for (const auto& r : rows) {
    log->setTotalDollarsGame(r.total);
    SCOPED_TRACE(r.text);
    EXPECT_EQ(log->scoreString(), r.text);
    EXPECT_DOUBLE_EQ(log->scoreNumber(), r.number);
    EXPECT_EQ(log->scoreCents(), r.cents);
  }
}

TEST_F(LedgerTest, ClearTouchesOnlyItsFields) {
  // Every value is nonzero, so a 0 seen later comes from clear. Refilling before each call keeps
  // an earlier clear from hiding a missing one.
  auto fill = [&] {
    log->setTotalDollarsGame(50);
    log->setCurrentDollarsThisRound(20);
    log->setMaxDollarsReachedThisRound(30);
    log->setWage(8);
    log->setRoundStartTime(1000);
    log->setBuzz(40);
  };
  fill();
  log->clear("wage");
  EXPECT_EQ(log->wage(), 0);
  EXPECT_DOUBLE_EQ(log->currentDollarsThisRound(), 20);
  fill();
  log->clear("Dollars");
  EXPECT_DOUBLE_EQ(log->currentDollarsThisRound(), 0);
  EXPECT_EQ(log->wage(), 8);
  fill();
  // Without a name, the round's money, wage and start time go together, while the total, maximum
  // and buzz stay.
  log->clear();
  EXPECT_DOUBLE_EQ(log->currentDollarsThisRound(), 0);
  EXPECT_EQ(log->wage(), 0);
  EXPECT_DOUBLE_EQ(log->roundStartTime(), 0);
  EXPECT_DOUBLE_EQ(log->totalDollarsGame(), 50);
  EXPECT_DOUBLE_EQ(log->maxDollarsReachedThisRound(), 30);
  EXPECT_DOUBLE_EQ(log->buzz(), 40);
}

TEST_F(LedgerTest, ReviewRecordTakesReviewsVerdictRatingAndPass) {
  // The round must be started first, as that supplies the record the next four calls write to.
  log->startRound();
  log->addReviewToRoundReview(std::make_shared<dataAccessors::daReview>());
  log->addVerdictToRoundReview("Fine.");
  log->addRatingToRoundReview(4);
  log->addPassToRoundReview(true);
  EXPECT_EQ(log->roundReview->reviews.size(), 1u);
  EXPECT_EQ(log->roundReview->finalVerdict(), "Fine.");
  EXPECT_EQ(log->roundReview->rating(), 4);
  EXPECT_TRUE(log->roundReview->pass());
}

}  // namespace
