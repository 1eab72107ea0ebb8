/*
 * Feeds small XML texts to the dish type, dish and critic loaders and checks the records, round
 * tables, random draws, warnings and errors that result. String builders wrap field text into
 * records and records into a document; constructing a loader on that text replaces what its static
 * accessors answer, and the tests then ask those accessors rather than the object. Dish types have
 * to be loaded before dishes, since a dish's type and suggested doneness are looked up among them.
 * Draws combine the scripted random numbers with G::round and G::criticsChosen, which outlive a
 * test and so are reset around it.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <set>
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

// Id 2 is written twice and its first doneness is padded with line breaks, so lookups by id show
// which record counts. There is no type 3 here, which the refused dish of type 3 relies on.
const char* kTypes = R"(<dishTypes>
  <!-- the grill -->
  <type id="1"><name>Grill</name><doneness>75</doneness></type>
  <type id="2"><name>Salad</name><doneness>
      40
  </doneness></type>
  <type id="2"><name>Soup</name><doneness>60</doneness></type>
</dishTypes>)";

// A dish needs exactly six comma-separated remarks; the broken documents below show that five are
// refused.
const char* kSixRemarks = "Raw!,Cool,Warm,Right,Dry,Ash";

// `extra` goes in as raw XML after the feedback, which is how a test adds particles. The factor of
// 1 keeps a dish's suggested doneness equal to its type's value.
std::string dish(const std::string& id, const std::string& round, const std::string& name,
                 const std::string& extra = "", const std::string& type = "1") {
  return "<dish id=\"" + id + "\"><type>" + type + "</type><round>" + round + "</round><name>" +
         name + "</name><donenessMod>1</donenessMod><price>5</price><feedback>" + kSixRemarks +
         "</feedback>" + extra + "</dish>\n";
}

// Type "0" is an ordinary critic and "1" an inspector. The food types and the doneness preference
// are absent unless `extra` supplies them, so they load as 0.
std::string critic(const std::string& id, const std::string& round, const std::string& type,
                   const std::string& extra = "", const std::string& gender = "female") {
  return "<critic id=\"" + id + "\"><round>" + round + "</round><type>" + type +
         "</type><name>Critic " + id + "</name><gender>" + gender +
         "</gender><description>Writes about food.</description><leeway>10</leeway>"
         "<tipPercent>20</tipPercent>" +
         extra + "<voice/></critic>\n";
}

std::string doc(const std::string& records) {
  return "<root>\n" + records + "</root>\n";
}

// The runtime is a member, so it exists before SetUp runs the first loader and stays until after
// TearDown.
class DataLoaders : public testing::Test {
 protected:
  // The loader object is a local that goes away at once; the records it loaded stay reachable
  // through the static accessors, ready for each test's dishes.
  void SetUp() override {
    G::round = 1;
    G::criticsChosen.clear();
    daDishTypes types(kTypes);
  }
  // G is shared by the whole test program, so a round or a chosen critic left here would change
  // the draws of later tests.
  void TearDown() override {
    G::round = 1;
    G::criticsChosen.clear();
  }
  ScriptedRuntime runtime;
};

// Covers trimming, cutting to whole numbers, splitting lists and the fallbacks for absent values,
// all in one load.
TEST_F(DataLoaders, RecordsConvertTheirValues) {
  // Dish 7 first comes in round 2, so the round 1 dishes 8 to 10 are also what lets the document
  // load: one with nothing for round 1 is refused.
  daDishes dishes(doc(
      R"(<dish id=" 7 ">
        <type>1</type><round>2.9</round>
        <name>
          Jack-O' Lantern!
        </name>
        <!-- the doneness factor -->
        <donenessMod> 0.85 </donenessMod>
        <price>4.5</price>
        <feedback>a, b,c,d,e,f</feedback>
        <particles>MEAT, BONES</particles>
      </dish>)" +
      dish("8", "1", "Clam Chowder", "<particles/>", "2") + dish("9", "1", "Fried Rice", "") +
      dish("10", "1", "Chicken Head", "<particles>,FISH</particles>")));

  std::shared_ptr<daDish> d = daDishes::getDishById(7);
  ASSERT_TRUE(d);
  // A round of 2.9 is cut to 2, not rounded to 3.
  EXPECT_EQ(d->round(), 2);
  EXPECT_EQ(d->name(), "Jack-O' Lantern!");
  // The key is upper case; the hyphen becomes one underscore, the apostrophe and space together
  // become one, and the closing exclamation mark leaves nothing behind. A dish is refused when no
  // picture exists under this key.
  EXPECT_EQ(d->nameC(), "JACK_O_LANTERN");
  EXPECT_DOUBLE_EQ(d->donenessMod(), 0.85);
  EXPECT_EQ(d->suggestedDoneness(), 63);  // 75 x 0.85 = 63.75, cut toward zero
  EXPECT_DOUBLE_EQ(d->price(), 4.5);
  // The text is split at commas only and the pieces are not trimmed, so the space before "b"
  // stays, although the name above lost its surrounding blanks.
  EXPECT_EQ(d->feedback(), (std::vector<std::string>{"a", " b", "c", "d", "e", "f"}));
  EXPECT_EQ(d->getFeedback(1), " b");
  EXPECT_EQ(d->getFeedback(5), "f");
  // An index past either end gives no value instead of throwing.
  EXPECT_EQ(d->getFeedback(6), std::nullopt);
  EXPECT_EQ(d->getFeedback(-1), std::nullopt);
  EXPECT_EQ(d->particles(), (std::vector<std::string>{"MEAT", " BONES"}));
  // Dish type 2 is written twice: the later record counts.
  EXPECT_EQ(daDishes::getDishById(8)->suggestedDoneness(), 60);
  // Three ways to have no particles give the same default: an empty element (8), no element at all
  // (9) and a list whose first entry is empty (10). An empty entry at the end, as in "MEAT,", is
  // refused instead.
  for (int32_t id : {8, 9, 10}) {
    EXPECT_EQ(daDishes::getParticles(id), std::vector<std::string>{"VEGGIES"}) << id;
  }
  EXPECT_EQ(daDishes::getName(8), "Clam Chowder");
  EXPECT_EQ(daDishes::getFeedback(8, 0), "Raw!");
  EXPECT_EQ(daDishes::getDishById(99), nullptr);
  // An unknown id yields an empty name here, whereas getDishById yields null.
  EXPECT_EQ(daDishes::getName(99), "");

  // Numbers are cut toward zero on the negative side too, so -3.7 becomes -3, and text that is no
  // number becomes 0.
  daCritics critics(doc(critic("3", "1", "0",
                               "<favoriteFoodType>-3.7</favoriteFoodType>"
                               "<reviledFoodType>abc</reviledFoodType>")));
  std::shared_ptr<daCritic> c = daCritics::getCriticById(3);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->favoriteFoodType(), -3);
  EXPECT_EQ(c->reviledFoodType(), 0);
  EXPECT_EQ(c->donenessPreferance(), 0);  // missing
  EXPECT_EQ(c->leeway(), 10);
  EXPECT_EQ(c->tipPercent(), 20);
  EXPECT_EQ(c->gender(), "female");
  EXPECT_EQ(c->description(), "Writes about food.");
}

// Each table entry is cumulative: it holds the ids of all records whose round is that one or
// earlier.
TEST_F(DataLoaders, RoundTablesRunFromTheFirstRoundTo100) {
  const std::string dishes = doc(dish("1", "1", "Snakes") + dish("2", "3", "Bear Ears") +
                                 dish("3", "100", "Lard Bubble") + dish("4", "101", "Snakes"));
  // Loading twice, as two rounds do, must not double any entry.
  daDishes first(dishes);
  // The tables are static, so a loader that appended to them without starting afresh would list
  // dish 1 twice in round1.
  daDishes second(dishes);

  const auto& table = daDishes::dishesAllowablePerRound();
  ASSERT_EQ(table.size(), 100u);
  // Dish 1 stays alone until round 3 brings dish 2, and dish 3 joins only in the last entry.
  EXPECT_EQ(table.at("round1"), std::vector<int32_t>{1});
  EXPECT_EQ(table.at("round2"), std::vector<int32_t>{1});
  EXPECT_EQ(table.at("round3"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(table.at("round99"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(table.at("round100"), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(table.count("round0"), 0u);
  EXPECT_EQ(table.count("round101"), 0u);
  // Dish 4 comes after round 100: in no round, but listed (the collection shows it).
  ASSERT_EQ(daDishes::dishesList().size(), 4u);
  EXPECT_EQ(daDishes::dishesList()[3]->id(), 4);

  daCritics critics(doc(critic("1", "1", "0") + critic("2", "100", "0") + critic("3", "1", "1") +
                        critic("4", "101", "0")));
  const auto& criticTable = daCritics::criticsAllowablePerRound();
  ASSERT_EQ(criticTable.size(), 100u);
  EXPECT_EQ(criticTable.at("round1"), std::vector<int32_t>{1});
  EXPECT_EQ(criticTable.at("round99"), std::vector<int32_t>{1});
  // The inspector (type 1) is in the list but in no round.
  EXPECT_EQ(criticTable.at("round100"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(daCritics::getCriticList().size(), 4u);
  // Critics 1 and 3 both have round 1, so this lookup counts the inspector that the round table
  // leaves out.
  EXPECT_EQ(daCritics::getCriticsByRound(1).size(), 2u);
}

// The two loaders settle a repeated id in opposite ways: the later dish replaces the earlier,
// while the earlier critic keeps the id.
TEST_F(DataLoaders, DuplicateIdsFindTheLastDishAndTheFirstCritic) {
  daDishes dishes(doc(dish("5", "1", "Bagel") + dish("5", "1", "Yogurt Parfait")));
  EXPECT_EQ(daDishes::getDishById(5)->name(), "Yogurt Parfait");
  EXPECT_EQ(daDishTypes::getDishTypeById(2)->name(), "Soup");
  EXPECT_EQ(daDishTypes::getDishTypeDonenessById(2), 60);
  EXPECT_EQ(daDishTypes::getDishTypeById(9), nullptr);

  daCritics critics(doc(critic("5", "1", "0", "", "male") + critic("5", "1", "0", "", "female")));
  EXPECT_EQ(daCritics::getCriticById(5)->gender(), "male");
  EXPECT_EQ(daCritics::getCriticById(6), nullptr);
  // The name matches whatever its case, and comparing with the list's first entry proves that the
  // first of two equal names is returned.
  EXPECT_EQ(daCritics::getCriticByName("CRITIC 5"), daCritics::getCriticList()[0]);
  EXPECT_EQ(daCritics::getCriticByName("Critic 6"), nullptr);
}

// The drawn number picks from the current round's list by position: the number times the list's
// length, cut to a whole index.
TEST_F(DataLoaders, DishDrawUsesTheCurrentRound) {
  daDishes dishes(doc(dish("1", "1", "Snakes") + dish("2", "2", "Bear Ears") +
                      dish("3", "100", "Lard Bubble")));
  struct Row {
    int32_t round;
    double r;
    int32_t expected;
  };
  // In round 2 the list is [1, 2], so 0.5 x 2 = 1 picks dish 2. In round 100 it has three dishes,
  // and 0.75 x 3 = 2.25 picks index 2, dish 3. Round 150 has no entry of its own and draws from
  // the same three.
  const Row rows[] = {
      {1, 0.9999, 1}, {2, 0.0, 1}, {2, 0.5, 2}, {100, 0.75, 3}, {150, 0.75, 3}, {150, 0.2, 1},
  };
  for (const Row& row : rows) {
    G::round = row.round;
    runtime.script({row.r});
    EXPECT_EQ(daDishes::getRandomDish(), row.expected) << "round " << row.round << " r " << row.r;
  }
  G::round = 150;
  EXPECT_EQ(daDishes::allowableDishes(), (std::vector<int32_t>{1, 2, 3}));
}

// Each row relies on the critics chosen by the rows before it, so the order of the rows matters.
TEST_F(DataLoaders, CriticDrawOverAGame) {
  daCritics critics(doc(critic("1", "1", "0") + critic("2", "1", "0") + critic("3", "2", "0") +
                        critic("4", "1", "1") + critic("5", "3", "0")));
  // Round 1 [1, 2]; round 2 [1, 2, 3]; rounds 3.. [1, 2, 3, 5]. Draws of a chosen id are redrawn.
  struct Row {
    int32_t round;
    std::vector<double> draws;
    int32_t expected;
  };
  // In the last row the list is [1, 2, 3, 5]. The draws 0.0, 0.3 and 0.5 give indexes 0, 1 and 2,
  // all chosen earlier, and 0.9 x 4 = 3.6 gives index 3, critic 5. A row has exactly as many draws
  // as its redraws need.
  const Row rows[] = {
      {1, {0.0}, 1},
      {2, {0.0, 0.0, 0.5}, 2},
      {3, {0.0, 0.4, 0.7}, 3},
      {4, {0.0, 0.3, 0.5, 0.9}, 5},
  };
  for (const Row& row : rows) {
    G::round = row.round;
    runtime.script(row.draws);
    EXPECT_EQ(daCritics::getRandomCriticByRound(G::round), row.expected) << "round " << row.round;
    // The round's critics come from fresh records every round.
    daCritics reload(doc(critic("1", "1", "0") + critic("2", "1", "0") + critic("3", "2", "0") +
                         critic("4", "1", "1") + critic("5", "3", "0")));
  }
  // The visits are remembered in G and not in the records, so they survive the reload after every
  // round.
  EXPECT_EQ(G::criticsChosen, (std::vector<int32_t>{1, 2, 3, 5}));

  // Every ordinary critic has visited: the draw still ends, with a critic that has a record,
  // and never the inspector.
  G::round = 5;
  std::set<int32_t> seen;
  // With an even draw among four critics, the chance that 200 tries miss one of them is
  // negligible, so the set below can be compared exactly.
  for (int i = 0; i < 200; ++i) {
    int32_t id = daCritics::getRandomCriticByRound();
    ASSERT_TRUE(daCritics::getCriticById(id));
    EXPECT_EQ(daCritics::getCriticById(id)->type(), 0);
    seen.insert(id);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 5}));
  // A repeat visit adds no second entry to the list.
  EXPECT_EQ(G::criticsChosen.size(), 4u);

  // A new game starts over.
  G::criticsChosen.clear();
  G::round = 1;
  // With the list cleared, round 1 offers [1, 2] again, and 0.9 x 2 = 1.8 picks index 1, critic 2.
  runtime.script({0.9});
  EXPECT_EQ(daCritics::getRandomCriticByRound(), 2);
}

// Critic 7 comes in round 5 and critic 8 after round 100, so round 1 has no one. The fallback
// ignores rounds and draws from [7, 8], still without inspector 9.
TEST_F(DataLoaders, EmptyRoundFallsBackToEveryOrdinaryCritic) {
  daCritics critics(doc(critic("7", "5", "0") + critic("8", "150", "0") + critic("9", "1", "1")));
  G::round = 1;
  EXPECT_TRUE(daCritics::criticsAllowablePerRound().at("round1").empty());
  runtime.script({0.9});
  EXPECT_EQ(daCritics::getRandomCriticByRound(), 8);
  // Critic 8 was chosen just above, so 0.9 lands on it again and is redrawn; 0.1 then gives 7. The
  // fallback keeps to the rule against repeats.
  runtime.script({0.9, 0.1});
  EXPECT_EQ(daCritics::getRandomCriticByRound(), 7);
}

// Inspectors are drawn from their own list [2, 3], where 0.0 gives 2 and 0.9 gives 3.
TEST_F(DataLoaders, HealthInspectorDraw) {
  daCritics critics(doc(critic("1", "1", "0") + critic("2", "1", "1") + critic("3", "1", "1")));
  runtime.script({0.0, 0.9, 0.0});
  EXPECT_EQ(daCritics::getRandomHealthInspector()->id(), 2);
  EXPECT_EQ(daCritics::getRandomHealthInspector()->id(), 3);
  // Inspectors may come again, and their visits are not recorded.
  EXPECT_EQ(daCritics::getRandomHealthInspector()->id(), 2);
  EXPECT_TRUE(G::criticsChosen.empty());

  // Without an inspector an ordinary critic inspects.
  daCritics noInspector(doc(critic("1", "1", "0") + critic("5", "4", "0")));
  // The draw is over [1, 5] although critic 5 does not come before round 4: this fallback does not
  // look at the round, nor does it record the visit.
  runtime.script({0.9});
  EXPECT_EQ(daCritics::getRandomHealthInspector()->id(), 5);
  EXPECT_TRUE(G::criticsChosen.empty());
}

// A refusal must say where it happened: document, line, record and field, as far as each applies.
TEST_F(DataLoaders, BrokenDocumentsAreRefusedByName) {
  const std::string good = doc(dish("1", "1", "Snakes"));
  // One good load comes first, so that the loop can tell whether a refused document disturbed it.
  daDishes loaded(good);
  struct Row {
    std::string text;
    std::vector<std::string> mentions;
  };
  const Row rows[] = {
      {"<root><dish id=\"1\">\n<type>1</type></root>", {"dishes.xml:2:"}},
      {doc(dish("4", "1", "Snakes", "", "3")), {"dishes.xml:2:", "dish 4", "\"type\"", "3"}},
      {doc(dish("4", "0", "Snakes")), {"dish 4", "\"round\"", "at least 1"}},
      // no number reads as 0, which is no round
      {doc(dish("4", "x", "Snakes")), {"dish 4", "\"round\"", "at least 1"}},
      {doc(dish("4", "1", "")), {"dish 4", "\"name\"", "no picture"}},
      {doc(dish("4", "1", "Soup Du Jour")), {"dish 4", "\"name\"", "no picture", "SOUP_DU_JOUR"}},
      {doc(R"(<dish id="4"><type>1</type><round>1</round><name>Snakes</name><donenessMod>1</donenessMod>
           <price>cheap</price><feedback>a,b,c,d,e,f</feedback></dish>)"),
       {"dishes.xml:3:", "dish 4", "\"price\"", "cheap"}},
      {doc(R"(<dish id="4"><type>1</type><round>1</round><name>Snakes</name><donenessMod>1</donenessMod>
           <price>Infinity</price><feedback>a,b,c,d,e,f</feedback></dish>)"),
       {"dish 4", "\"price\"", "finite"}},
      {doc(R"(<dish id="4"><type>1</type><round>1</round><name>Snakes</name><donenessMod>1</donenessMod>
           <price>2</price><feedback>a,b,c,d,e</feedback></dish>)"),
       {"dish 4", "\"feedback\"", "has 5"}},
      {doc(R"(<dish id="4"><type>1</type><round>1</round><name>Snakes</name><donenessMod>1</donenessMod>
           <price>2</price></dish>)"),
       {"dish 4", "\"feedback\"", "has 1"}},
      {doc(dish("4", "1", "Snakes", "<particles>MEAT,</particles>")), {"dish 4", "\"particles\""}},
      {doc(dish("4", "2", "Snakes")), {"dishes.xml:1:", "round 1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    try {
      daDishes broken(row.text);
      // Reached only when the constructor did not throw. An exception of another type is not
      // caught here and fails the test as well.
      ADD_FAILURE() << "loaded";
    } catch (const rt::Error& e) {
      for (const std::string& m : row.mentions) {
        EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
      }
    }
    // A refused document leaves the last good load in place.
    ASSERT_EQ(daDishes::dishesList().size(), 1u);
    // The round table is checked along with the list, since replacing just one of them would leave
    // ids in the table without a matching record.
    EXPECT_EQ(daDishes::dishesAllowablePerRound().at("round1"), std::vector<int32_t>{1});
  }

  const Row criticRows[] = {
      {doc(critic("6", "1", "0", "", "Male")), {"critics.xml:2:", "critic 6", "\"gender\""}},
      {doc(critic("6", "0", "0")), {"critic 6", "\"round\""}},
      {doc(critic("6", "1", "1")), {"critics.xml:1:", "ordinary critic"}},
  };
  daCritics goodCritics(doc(critic("1", "1", "0")));
  for (const Row& row : criticRows) {
    SCOPED_TRACE(row.text);
    try {
      daCritics broken(row.text);
      ADD_FAILURE() << "loaded";
    } catch (const rt::Error& e) {
      for (const std::string& m : row.mentions) {
        EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
      }
    }
    ASSERT_EQ(daCritics::getCriticList().size(), 1u);
  }
  // An inspector needs no round.
  daCritics inspector(doc(critic("1", "1", "0") + critic("2", "", "1")));
  EXPECT_EQ(daCritics::getCriticById(2)->round(), 0);
}

// Documents written for the game may leave out what the format reads as 0 or "": such a field is
// read so, with one warning naming the document, the line, the record and the field.
TEST_F(DataLoaders, FieldsLeftOutOrNoNumberReadAsTheirDefaultsWithOneWarningEach) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // These three lists describe complete records. A row changes one field of one of them, so its
  // warning can come from nothing else.
  const Fields typeFields = {{"name", "Grill"}, {"doneness", "75"}};
  const Fields dishFields = {{"type", "1"},        {"round", "1"}, {"name", "Snakes"},
                             {"donenessMod", "1"}, {"price", "5"}, {"feedback", kSixRemarks}};
  const Fields criticFields = {{"round", "1"},
                               {"type", "0"},
                               {"name", "Pat"},
                               {"gender", "male"},
                               {"description", "Eats."},
                               {"favoriteFoodType", "1"},
                               {"reviledFoodType", "2"},
                               {"donenessPreferance", "50"},
                               {"leeway", "10"},
                               {"tipPercent", "20"},
                               {"voice", ""}};
  // One record on the document's second line, with `field` left out (no value) or changed.
  auto record = [](const std::string& tag, const Fields& fields, const std::string& field,
                   const std::optional<std::string>& value) {
    // The id is an attribute and the rest are elements, so it is handled apart: it is written as 4
    // unless the row is about the id, and then takes the row's value or is left out.
    std::string r = "<" + tag;
    if (field != "id")
      r += " id=\"4\"";
    else if (value)
      r += " id=\"" + *value + "\"";
    r += ">";
    for (const auto& [name, text] : fields) {
      // A field with no value is dropped entirely, whereas an empty string still writes an empty
      // element. The loaders word the two differently: "missing" and "empty". A `field` that
      // matches no name leaves the record complete.
      if (name == field && !value) continue;
      r += "<" + name + ">" + (name == field ? *value : text) + "</" + name + ">";
    }
    return doc(r + "</" + tag + ">");
  };
  enum Loader { Types, Dishes, Critics };
  // `warning` is the entire expected log line, and `readAs` checks the value that the accessors
  // give afterwards.
  struct Row {
    Loader loader;
    std::string field;
    std::optional<std::string> value;  // none: left out
    std::string warning;
    std::function<bool()> readAs;
  };
  // Looks the critic up at each call, so it sees the record loaded by the row being run.
  auto critic4 = [] { return daCritics::getCriticById(4); };
  // The Types rows need no dishes; the later Dishes rows need type 1 from kTypes. A bad id is
  // quoted as written in the warning ("dish four") but stored as 0, which is why those rows look
  // up dish 0.
  const Row rows[] = {
      {Types, "name", std::nullopt,
       "data/dishTypes.xml:2: warning: dish type 4, field \"name\": missing, read as \"\"",
       [] { return daDishTypes::getDishTypeNameById(4).empty(); }},
      {Types, "doneness", "hot",
       "data/dishTypes.xml:2: warning: dish type 4, field \"doneness\": \"hot\" is not a number, "
       "read as 0",
       [] { return daDishTypes::getDishTypeDonenessById(4) == 0; }},
      {Dishes, "id", std::nullopt,
       "data/dishes.xml:2: warning: dish, field \"id\": no \"id\" attribute, read as 0",
       [] { return daDishes::getDishById(0) != nullptr; }},
      {Dishes, "id", "four",
       "data/dishes.xml:2: warning: dish four, field \"id\": \"four\" is not a number, read as 0",
       [] { return daDishes::getDishById(0) != nullptr; }},
      {Dishes, "donenessMod", std::nullopt,
       "data/dishes.xml:2: warning: dish 4, field \"donenessMod\": missing, read as 0",
       [] { return daDishes::getDishById(4)->suggestedDoneness() == 0; }},
      {Dishes, "donenessMod", "done",
       "data/dishes.xml:2: warning: dish 4, field \"donenessMod\": \"done\" is not a number, read "
       "as NaN",
       [] {
         // A factor left out counts as 0, but one that is no number stays NaN. The suggested
         // doneness must still come out as 0 instead of an undefined conversion from NaN to a
         // whole number.
         return std::isnan(daDishes::getDonenessMod(4)) &&
                daDishes::getDishById(4)->suggestedDoneness() == 0;
       }},
      {Dishes, "price", "", "data/dishes.xml:2: warning: dish 4, field \"price\": empty, read as 0",
       [] { return daDishes::getDishById(4)->price() == 0; }},
      {Critics, "type", "zero",
       "data/critics.xml:2: warning: critic 4, field \"type\": \"zero\" is not a number, read as 0",
       [&] { return critic4()->type() == 0; }},
      {Critics, "name", std::nullopt,
       "data/critics.xml:2: warning: critic 4, field \"name\": missing, read as \"\"",
       [&] { return critic4()->name().empty(); }},
      {Critics, "description", std::nullopt,
       "data/critics.xml:2: warning: critic 4, field \"description\": missing, read as \"\"",
       [&] { return critic4()->description().empty(); }},
      {Critics, "leeway", std::nullopt,
       "data/critics.xml:2: warning: critic 4, field \"leeway\": missing, read as 0",
       [&] { return critic4()->leeway() == 0; }},
      {Critics, "tipPercent", "lots",
       "data/critics.xml:2: warning: critic 4, field \"tipPercent\": \"lots\" is not a number, "
       "read as 0",
       [&] { return critic4()->tipPercent() == 0; }},
      {Critics, "donenessPreferance", std::nullopt,
       "data/critics.xml:2: warning: critic 4, field \"donenessPreferance\": missing, read as 0",
       [&] { return critic4()->donenessPreferance() == 0; }},
      {Critics, "voice", std::nullopt,
       "data/critics.xml:2: warning: critic 4, field \"voice\": missing, read as no remarks",
       [&] { return critic4()->goodQuotes().empty() && critic4()->personalQuotes().empty(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.warning);
    // Every row expects exactly one line, so warnings from earlier loads have to go first.
    runtime.runtime().log().clear();
    switch (row.loader) {
      case Types:
        ASSERT_NO_THROW(daDishTypes(record("type", typeFields, row.field, row.value)));
        break;
      case Dishes:
        ASSERT_NO_THROW(daDishes(record("dish", dishFields, row.field, row.value)));
        break;
      case Critics:
        ASSERT_NO_THROW(daCritics(record("critic", criticFields, row.field, row.value)));
        break;
    }
    // Comparing the whole log also catches a second warning or a repeated one.
    EXPECT_EQ(runtime.runtime().log().lines(), std::vector<std::string>{row.warning});
    EXPECT_TRUE(row.readAs());
    // A Types row leaves type 4 as the sole dish type; without this reload the dishes that follow
    // would be refused for their type 1. It has to come after readAs, which still looks at type 4.
    daDishTypes types(kTypes);
  }
  // A complete record warns of nothing.
  runtime.runtime().log().clear();
  // An empty field name matches nothing, so the record is written with every field as listed. The
  // critic's empty voice element counts as present and brings no warning.
  daDishes dishes(record("dish", dishFields, "", std::nullopt));
  daCritics critics(record("critic", criticFields, "", std::nullopt));
  EXPECT_TRUE(runtime.runtime().log().lines().empty());
}

}  // namespace
