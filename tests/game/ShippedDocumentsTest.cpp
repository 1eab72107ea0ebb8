#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "G.h"
#include "ScriptedRuntime.h"
#include "dataAccessors/daCritics.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"

using namespace dataAccessors;

namespace {

// The art pack's documents go through the game's own loaders, and every visitor can judge every
// dish at every doneness with a remark and a finite tip.
TEST(ShippedDocuments, LoadAndJudgeEveryDish) {
  ScriptedRuntime runtime;
  runtime.runtime().assets().setRoot(QM_ART_PACK_DIR);
  daDishTypes types;
  daDishes dishes;
  daCritics critics;
  // every field written out: nothing read with a default
  EXPECT_EQ(runtime.runtime().log().lines(), std::vector<std::string>{});

  ASSERT_EQ(daDishes::dishesList().size(), 98u);
  EXPECT_FALSE(daDishes::dishesAllowablePerRound().at("round1").empty());
  ASSERT_TRUE(daCritics::getRandomHealthInspector());
  EXPECT_EQ(daCritics::getRandomHealthInspector()->type(), 1);

  for (const auto& critic : daCritics::getCriticList()) {
    SCOPED_TRACE(critic->name());
    critic->init();
    for (const auto& dish : daDishes::dishesList()) {
      for (int32_t doneness : {0, 50, 100}) {
        auto review = critic->getReviewForDish(dish->name(), dish->type(),
                                               dish->suggestedDoneness(), doneness);
        EXPECT_FALSE(review->review().empty()) << dish->name() << " at " << doneness;
        EXPECT_EQ(review->review().find("%%DISH%%"), std::string::npos);
        EXPECT_TRUE(std::isfinite(review->tip()));
        EXPECT_EQ(review->dishNameC(), dish->nameC());
      }
    }
    EXPECT_FALSE(critic->getVerdict().empty());
  }

  // A whole game of critic draws ends, one ordinary critic per round.
  G::criticsChosen.clear();
  for (G::round = 1; G::round <= 30; ++G::round) {
    auto critic = daCritics::getCriticById(daCritics::getRandomCriticByRound(G::round));
    ASSERT_TRUE(critic);
    EXPECT_EQ(critic->type(), 0);
  }
  G::round = 1;
  G::criticsChosen.clear();
}

}  // namespace
