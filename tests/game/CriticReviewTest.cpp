/*
 * Checks how a critic turns the gap between the doneness suggested and the doneness served into a
 * remark, a tip, a verdict and a star rating. Critics are read from XML text built in memory,
 * whose remarks carry their list and index, so the text that comes back shows which entry was
 * picked. Each getReviewForDish call adds to the critic's state for the visit, and the verdict and
 * rating are asked for after the dishes; rows therefore build a fresh critic. Tests with a critic
 * first create a ScriptedRuntime, through which the random draws can be dictated.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedRuntime.h"
#include "dataAccessors/daCritic.h"
#include "dataAccessors/daRoundReview.h"
#include "rt/xml.h"

using namespace dataAccessors;

namespace {

// Entries are numbered from 0 after the prefix, so prefix U and n = 2 give U0 and U1. With n = 0
// the list element is still written, but empty.
std::string entries(const char* list, const char* entry, const std::string& prefix, int n,
                    bool degree = false) {
  std::string out = std::string("<") + list + ">";
  for (int i = 0; i < n; ++i) {
    out += std::string("<") + entry + (degree ? " degree=\"1\"" : "") + ">" + prefix +
           std::to_string(i) + "</" + entry + ">";
  }
  return out + "</" + list + ">";
}

// A critic whose remarks are named after their list and index: P0, U2, O1, G0, B0.
struct CriticFixture {
  CriticFixture(int leeway, int tipPercent, int perfect = 3, int under = 4, int over = 3,
                int good = 2, int bad = 2) {
    std::string text =
        "<r id=\"12\"><round>1</round><type>0</type><name>Vera</name><gender>female</gender>"
        "<leeway>" +
        std::to_string(leeway) + "</leeway><tipPercent>" + std::to_string(tipPercent) +
        "</tipPercent><voice>" + entries("goodQuotes", "goodQuote", "G", good) +
        entries("badQuotes", "badQuote", "B", bad) +
        entries("perfectQuotes", "perfectQuote", "P", perfect) +
        entries("undercookedQuotes", "undercookedQuote", "U", under, true) +
        entries("overcookedQuotes", "overcookedQuote", "O", over, true) + "</voice></r>";
    // The document is a local and is gone when the constructor returns, while the critic lives on
    // through the test.
    rt::XmlDocument xml(text, "critic");
    critic = daCritic(xml.root());
    critic.init();
  }
  daCritic critic;
};

TEST(CriticReview, CategoriesIncludeTheEdgesOfThePerfectBand) {
  ScriptedRuntime runtime;
  struct Row {
    int leeway;
    int d;
    char category;
  };
  // The perfect band reaches half the leeway to either side, edges included: leeway 5 gives 2.5,
  // so 2 is still P and 3 is O. Below the band is U, and leeway 0 accepts only an exact match.
  const Row rows[] = {
      {5, -2, 'P'}, {5, 2, 'P'},  {5, -3, 'U'}, {5, 3, 'O'},   {4, -2, 'P'},
      {4, 2, 'P'},  {4, -3, 'U'}, {4, 3, 'O'},  {0, 0, 'P'},   {0, 1, 'O'},
      {0, -1, 'U'}, {10, 5, 'P'}, {10, 6, 'O'}, {10, -5, 'P'}, {10, -6, 'U'},
  };
  for (const Row& row : rows) {
    CriticFixture f(row.leeway, 20);
    std::shared_ptr<daReview> review = f.critic.getReviewForDish("Toast", 1, 50, 50 + row.d);
    // The first letter of the remark names the list it came from, and so the category chosen.
    EXPECT_EQ(review->review().at(0), row.category) << "leeway " << row.leeway << " d " << row.d;
    EXPECT_EQ(review->dishDoneness(), 50 + row.d);
    EXPECT_EQ(review->criticId(), 12);
    EXPECT_EQ(review->verdict(), "VERDICT");
    EXPECT_FALSE(review->isPerfect());
  }
}

TEST(CriticReview, TipsFallWithTheDistance) {
  ScriptedRuntime runtime;
  struct Row {
    int tipPercent, suggested, actual;
    double tip;
  };
  // The rows fit 10 * tipPercent / 100 * (1 - distance / 100), with the distance taken without its
  // sign. For 50 percent and 60 -> 70 that is 5 * 0.9 = 4.5. Nothing stops it at zero: a distance
  // of 150 gives -1.
  const Row rows[] = {
      {20, 50, 50, 2},  {20, 50, 100, 1},  {20, 50, 0, 1}, {20, 0, 100, 0},
      {20, 0, 150, -1}, {50, 60, 70, 4.5}, {0, 50, 50, 0},
  };
  for (const Row& row : rows) {
    CriticFixture f(10, row.tipPercent);
    EXPECT_DOUBLE_EQ(f.critic.getReviewForDish("Toast", 1, row.suggested, row.actual)->tip(),
                     row.tip)
        << row.tipPercent << "% " << row.suggested << " -> " << row.actual;
  }
}

TEST(CriticReview, VerdictAndRating) {
  ScriptedRuntime runtime;
  // Leeway 10: a visit passes below an average error of 15; 0 stars from 30 on.
  struct Row {
    std::vector<int> errors;
    bool pass;
    int stars;
  };
  // Errors are averaged by size, so -45 and 45 average 45 and do not cancel out. The stars fit 5 *
  // (1 - average / 30), taken up to a whole star here: 9 gives 3.5, so 4, and 15 gives 2.5, so 3.
  // A visit without dishes fails with 0 stars.
  const Row rows[] = {
      {{3}, true, 5},        {{0, 6}, true, 5}, {{9}, true, 4},   {{14}, true, 3},
      {{10, 20}, false, 3},  {{15}, false, 3},  {{30}, false, 0}, {{45}, false, 0},
      {{-45, 45}, false, 0}, {{}, false, 0},
  };
  for (const Row& row : rows) {
    CriticFixture f(10, 20);
    for (int e : row.errors) f.critic.getReviewForDish("Toast", 1, 50, 50 + e);
    // Both quote lists have two entries and the last is left out of the pick, so the text is
    // certain without scripting a draw.
    EXPECT_EQ(f.critic.getVerdict(), row.pass ? "G0" : "B0");
    EXPECT_EQ(f.critic.getInspectorPass(), row.pass);
    EXPECT_EQ(f.critic.getRating(), row.stars) << "first error " << row.errors.size();
  }
  // init prepares a new visit but keeps the last pass flag.
  CriticFixture f(10, 20);
  f.critic.getReviewForDish("Toast", 1, 50, 52);
  f.critic.getVerdict();
  f.critic.init();
  EXPECT_EQ(f.critic.totalDegree(), 0);
  EXPECT_TRUE(f.critic.getInspectorPass());
  EXPECT_TRUE(f.critic.underUsed.empty() && f.critic.overUsed.empty() && f.critic.perfUsed.empty());
}

TEST(CriticReview, RemarkPickCyclesThroughAllButTheLastEntry) {
  ScriptedRuntime runtime;
  CriticFixture f(10, 20);
  // Four undercooked remarks: the pool is U0..U2. Repeated draws are redrawn.
  runtime.script({0.5, 0.5, 0.0, 0.5, 0.9, 0.0, 0.9, 0.0, 0.5, 0.9, 0.5, 0.0});
  std::vector<std::string> remarks;
  for (int i = 0; i < 7; ++i) {
    remarks.push_back(f.critic.getReviewForDish("Toast", 1, 50, 0)->review());
  }
  EXPECT_EQ(remarks, (std::vector<std::string>{"U1", "U0", "U2", "U0", "U2", "U1", "U2"}));

  // With a free-running generator: every cycle of three is a permutation, U3 never comes.
  CriticFixture g(10, 20);
  std::vector<std::string> seen;
  for (int i = 0; i < 30; ++i) seen.push_back(g.critic.getReviewForDish("T", 1, 50, 0)->review());
  for (int cycle = 0; cycle < 10; ++cycle) {
    // Three picks that form a set of three hold no repeat within the cycle.
    std::set<std::string> one(seen.begin() + cycle * 3, seen.begin() + cycle * 3 + 3);
    EXPECT_EQ(one, (std::set<std::string>{"U0", "U1", "U2"})) << "cycle " << cycle;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "U3"), 0);
}

TEST(CriticReview, ShortRemarkListsStillAnswer) {
  ScriptedRuntime runtime;
  struct Row {
    int entries;
    const char* remark;
  };
  // Two entries leave a pool of P0 alone, a single entry is used although it is the last, and an
  // empty list gives empty text. Five dishes each also show that a pool of one does not redraw for
  // ever.
  for (Row row : {Row{2, "P0"}, Row{1, "P0"}, Row{0, ""}}) {
    CriticFixture f(10, 20, row.entries, 4, 3, row.entries, row.entries);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(f.critic.getReviewForDish("Toast", 1, 50, 50)->review(), row.remark)
          << row.entries << " entries, dish " << i;
    }
    std::string verdict = f.critic.getVerdict();
    EXPECT_EQ(verdict, row.entries ? "G0" : "");
  }
}

TEST(CriticReview, ReviewNamesTheDishUpToSixTimes) {
  daReview review;
  review.loadReview(3, "Jack-O' Lantern!", "%%DISH%% and %%DISH%%!", "VERDICT", 1.5, false, 70);
  // The name goes in as written, so its own exclamation mark stands beside the one in the text.
  // The key drops apostrophes and exclamation marks and turns spaces and hyphens into underscores.
  EXPECT_EQ(review.review(), "Jack-O' Lantern! and Jack-O' Lantern!!");
  EXPECT_EQ(review.dishName(), "Jack-O' Lantern!");
  EXPECT_EQ(review.dishNameC(), "JACK_O_LANTERN");
  EXPECT_EQ(review.dishDoneness(), 70);
  EXPECT_DOUBLE_EQ(review.tip(), 1.5);
  EXPECT_TRUE(review.id());

  daReview seven;
  seven.loadReview(3, "Pie", "%%DISH%%%%DISH%%%%DISH%%%%DISH%%%%DISH%%%%DISH%%%%DISH%%", "V", 0);
  // Seven marks go in and six are replaced; the seventh stays in the text as it is.
  EXPECT_EQ(seven.review(), "PiePiePiePiePiePie%%DISH%%");
  // A review that was never loaded has NaN as its tip, which equals nothing, itself included,
  // hence isnan.
  EXPECT_TRUE(std::isnan(daReview().tip()));

  struct Row {
    const char* name;
    const char* key;
  };
  for (Row row : {Row{"Mac N' Cheese", "MAC_N_CHEESE"}, Row{"good-sized rock", "GOOD_SIZED_ROCK"},
                  Row{"T.P. Canoli", "T.P._CANOLI"}, Row{"Wow!!", "WOW"}}) {
    EXPECT_EQ(daReview::_parse(row.name), row.key);
  }

  daRoundReview round;
  EXPECT_EQ(round.id(), nullptr);
  EXPECT_TRUE(round.reviews.empty());
  EXPECT_FALSE(round.pass());
  EXPECT_EQ(round.rating(), 0);
}

}  // namespace
