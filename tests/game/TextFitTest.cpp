// Every text the game writes from the data documents fits the field the art gives it: laid out in
// that field, at its size, no glyph falls outside and no word is broken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptedRuntime.h"
#include "clips/Clips.h"
#include "dataAccessors/daCritics.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"
#include "dataAccessors/daReview.h"

using namespace dataAccessors;

namespace {

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    clips::registerAll(runtime_.runtime().library(), runtime_.runtime().assets());
  }

  // The field at `path` in a new clip of `cls`.
  std::shared_ptr<rt::TextField> field(const std::string& cls, const std::string& path) {
    auto clip = runtime_.runtime().library().create(cls);
    keep_.push_back(clip);
    return clip->path<rt::TextField>(path);
  }

  // Lays each text out in the field and answers the ones it cuts.
  static std::vector<std::string> cut(rt::TextField& f, const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) {
      f.setText(t);
      if (!f.showsAllText()) out.push_back(t);
    }
    return out;
  }

  ScriptedRuntime runtime_;
  // The documents load from the art pack as the accessors are made.
  struct Pack {
    explicit Pack(ScriptedRuntime& r) { r.runtime().assets().setRoot(QM_ART_PACK_DIR); }
  } pack_{runtime_};
  daDishTypes types_;
  daDishes dishes_;
  daCritics critics_;
  std::vector<std::shared_ptr<rt::MovieClip>> keep_;
};

// A remark as a review shows it: the dish's name in place of each placeholder.
std::string reviewLine(const std::string& dish, const std::string& quote) {
  daReview r;
  r.loadReview(0, dish, quote, "", 0, false, 0);
  return dish + ": " + r.review();
}

TEST_F(TextFit, EveryTextFromTheDataFitsItsField) {
  std::vector<std::string> names, remarks, criticLines, descriptions, verdicts, reviews;
  for (const auto& dish : daDishes::dishesList()) {
    names.push_back(dish->name());
    for (const auto& r : dish->feedback()) remarks.push_back(r);
  }
  for (const auto& c : daCritics::getCriticList()) {
    criticLines.push_back(c->name() + " has posted a review of your establishment!");
    descriptions.push_back(c->description());
    for (const auto* list : {&c->goodQuotes(), &c->badQuotes()})
      verdicts.insert(verdicts.end(), list->begin(), list->end());
    std::vector<std::string> quotes = c->perfectQuotes();
    for (const auto* list : {&c->undercookedQuotes(), &c->overcookedQuotes()})
      for (const auto& q : *list) quotes.push_back(q.quote);
    for (const auto& dish : names)
      for (const auto& q : quotes) reviews.push_back(reviewLine(dish, q));
  }
  ASSERT_EQ(names.size(), 98u);
  ASSERT_FALSE(criticLines.empty());

  const struct {
    const char* cls;
    const char* path;
    const std::vector<std::string>& texts;
  } cases[] = {
      {"_CollectionItem", "foodName", names},  // the collection cell
      {"_Patron", "order", names},             // the order caption
      {"Chute_177", "clip.foodName", names},   // the name plate of the chute
      {"impSpeechBubble_199", "txt", remarks},
      {"_ENDROUND", "device.criticName", criticLines},
      {"_ENDROUND", "device.desc", descriptions},
      {"_ENDROUND", "device.verdict", verdicts},
      {"_ENDROUND", "device.rev0", reviews},
      {"_ENDROUND", "device.rev1", reviews},
  };
  for (const auto& c : cases) {
    auto f = field(c.cls, c.path);
    const auto bad = cut(*f, c.texts);
    EXPECT_TRUE(bad.empty()) << c.cls << "." << c.path << " (" << f->width() << " x " << f->height()
                             << ", " << f->defaultTextFormat().size << " pt) cuts " << bad.size()
                             << " texts, the first: \"" << bad.front() << "\"";
  }
}

}  // namespace
