// The shipped game-data documents against every rule the loaders, the pictures and the screens
// rely on. The loaders themselves trust the documents (a bad value turns into a silent zero, a
// NaN buzz or a missing picture much later), so the rules are checked here, and a broken record
// is reported by file, record and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/ImageAssets.h"
#include "rt/core.h"
#include "rt/numbers.h"
#include "rt/xml.h"

namespace {

// The whole texts are held in memory, so a test can damage one through a member pointer and run
// the same checks as on the shipped files.
struct DocumentTexts {
  std::string dishTypes;
  std::string dishes;
  std::string critics;
};

// What the documents must match: the dish pictures and the food-bit families.
struct Catalogue {
  // The number of keys also sets the range of dish ids: with 98 keys the records must use the ids
  // 1..98.
  std::vector<std::string> dishKeys;
  std::set<std::string> particleNames;
};

const char* const kDishTypesFile = "dishTypes.xml";
const char* const kDishesFile = "dishes.xml";
const char* const kCriticsFile = "critics.xml";

constexpr size_t kRemarkCount = 6;  // one imp remark per doneness level 0..5
constexpr size_t kRemarkMax = 30;   // longer remarks need the big bubble and stay up longer
constexpr size_t kQuoteMax = 90;    // a review line is "Dish: remark"
constexpr size_t kDescriptionMax = 140;
constexpr int kFirstRoundDishes = 5;  // "several" dishes in round 1
constexpr int kMaxDishesPerRound = 10;
constexpr int kCriticRounds = 16;  // one new critic per round, never the same twice a game
constexpr int kInspectors = 2;
constexpr int kTutorialSkipsDish = 21;

// Quote lists of a visitor, with how many distinct remarks each must offer. The draw never
// picks a list's last entry, so a list holds one entry more than it offers.
struct QuoteList {
  // The element name of the list inside a voice, and below it the element name of its entries.
  const char* list;
  const char* item;
  // Zero makes the list optional: it may be left out, but still may not occur twice.
  int offered;
  bool perDish;  // remarks about one dish, which may name it with the placeholder
  bool degree;   // entries carry a degree attribute
};
const QuoteList kQuoteLists[] = {
    {"perfectQuotes", "perfectQuote", 3, true, false},
    {"undercookedQuotes", "undercookedQuote", 3, true, true},
    {"overcookedQuotes", "overcookedQuote", 3, true, true},
    {"goodQuotes", "goodQuote", 2, false, false},
    {"badQuotes", "badQuote", 2, false, false},
    {"personalQuotes", "personalQuote", 0, false, false},
};

// Mirrors a dish name into its picture key: "Hot Dog" gives HOT_DOG, and "Cheeseburger!" gives
// CHEESEBURGER because "!" and apostrophes are dropped. Different names can therefore share a key,
// which checkDishes reports. Other characters pass through in upper case, so isDishName is asked
// first.
std::string dishKey(std::string name) {
  std::string key;
  for (char c : name) {
    if (c == '!' || c == '\'') continue;
    key += (c == '-' || c == ' ') ? '_'
                                  : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return key;
}

// Accepts an optional minus and then at least one digit. The empty text, a lone "-", "+5", "1.0"
// and any blank are refused, so a missing field, which reads as empty, never counts as a number
// here.
bool isPlainInteger(const std::string& text) {
  size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  return text.size() > start &&
         std::all_of(text.begin() + start, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An empty text passes, so callers that need some text test for that themselves. A byte above 0x7E
// is refused whether char is signed or not: as a signed value it is negative, as an unsigned one
// it is too large.
bool isPrintableAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// Digits and dots are refused along with other punctuation, so "Ribeye St. Eak" is reported for
// its characters before it is ever turned into a key. The empty test comes first because front()
// and back() need at least one character.
bool isDishName(const std::string& name) {
  return !name.empty() && name.front() != ' ' && name.back() != ' ' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '-' ||
                  c == '\'' || c == '!';
         });
}

// The search goes on one character past the last match, so overlapping matches count as well:
// "%%DISH%%DISH%%" holds the mark twice.
size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string inQuotes(const std::string& text) {
  return "\"" + text + "\"";
}

// Collects the messages of one run of checkDocuments.
class Report {
 public:
  // Gives a message such as "dishes.xml:40: record id 5: price: must be above 0, is -3". The
  // broken-record tests look for pieces of this shape, so a change of wording here must be carried
  // over to them.
  void record(const rt::XmlDocument& doc, const pugi::xml_node& at, const std::string& id,
              const std::string& field, const std::string& problem) {
    messages_.push_back(doc.name() + ":" + std::to_string(doc.lineOf(at)) + ": record id " + id +
                        ": " + field + ": " + problem);
  }
  // There is no line number, so the file name is followed by a colon and a blank. The tests use
  // "dishes.xml: " with that blank to tell such a message from one about a record.
  void document(const std::string& file, const std::string& problem) {
    messages_.push_back(file + ": " + problem);
  }
  // For the text of an error thrown by XmlDocument, which already begins with the file name and
  // line.
  void raw(const std::string& message) { messages_.push_back(message); }
  // Moves the messages out, so it is called once, after the last check.
  std::vector<std::string> take() { return std::move(messages_); }

 private:
  std::vector<std::string> messages_;
};

// One record of a document, with the helpers that check and read its fields.
class Record {
 public:
  // Keeps references to the document and the report, and a node that points into the document's
  // tree; both objects must outlive the record. The id is kept as text so that messages can show
  // it even when it is no number.
  Record(const rt::XmlDocument& doc, pugi::xml_node node, Report& report)
      : doc_(doc), node_(node), report_(report), id_(rt::xmlAttribute(node, "id")) {}

  const std::string& id() const { return id_; }
  pugi::xml_node node() const { return node_; }
  // Points at the field's own element when there is one, and otherwise at the record, as for a
  // missing field or the id attribute. A record without an id is shown as "?".
  void fail(const std::string& field, const std::string& problem) {
    report_.record(doc_, node_.child(field.c_str()) ? node_.child(field.c_str()) : node_,
                   id_.empty() ? "?" : id_, field, problem);
  }

  // Every named field exactly once, nothing else.
  void expectFields(const std::vector<std::string>& fields) {
    // Counting by name first lets one pass find repeated and unknown elements, and the second loop
    // find missing ones. A misspelt field gives two messages: with "rnd" for "round", rnd is
    // unknown and round is missing.
    std::map<std::string, int> seen;
    for (const pugi::xml_node& child : rt::xmlElements(node_)) ++seen[child.name()];
    for (const auto& [name, count] : seen) {
      if (std::find(fields.begin(), fields.end(), name) == fields.end()) {
        fail(name, "unknown element (a misspelt field reads as empty)");
      } else if (count > 1) {
        fail(name, "occurs " + std::to_string(count) + " times; the loader reads only the first");
      }
    }
    for (const std::string& field : fields) {
      if (!seen.count(field)) fail(field, "missing");
    }
  }

  std::string text(const std::string& field) const {
    return rt::xmlChildText(node_, field.c_str());
  }

  // Both bounds are allowed values. A missing field reads as empty and is reported here too,
  // besides the message from expectFields. The empty result tells the caller to skip the checks
  // that would build on the number, so one bad value does not set off misleading messages further
  // on.
  std::optional<int32_t> integer(const std::string& field, int32_t lo, int32_t hi) {
    std::string value = text(field);
    if (!isPlainInteger(value)) {
      fail(field, "must be a whole number, is " + inQuotes(value));
      return std::nullopt;
    }
    int32_t n = rt::xmlInt(value);
    if (n < lo || n > hi) {
      fail(field,
           "must be within " + std::to_string(lo) + ".." + std::to_string(hi) + ", is " + value);
      return std::nullopt;
    }
    return n;
  }

  std::optional<double> real(const std::string& field) {
    std::string value = text(field);
    double x = rt::xmlReal(value);
    // The empty text is refused by itself, so the result does not depend on what number it would
    // convert to. NaN and the infinities fail the finite test.
    if (value.empty() || !std::isfinite(x)) {
      fail(field, "must be a number, is " + inQuotes(value));
      return std::nullopt;
    }
    return x;
  }

  // The tests are independent, so one text can give several messages, and the text is returned
  // even when it is broken. The length is counted in bytes, which equals characters for the
  // printable ASCII that is asked for.
  std::string shownText(const std::string& field, size_t maxLength) {
    std::string value = text(field);
    if (value.empty()) fail(field, "is empty");
    if (!isPrintableAscii(value)) fail(field, "has a character other than printable ASCII");
    if (value.size() > maxLength) {
      fail(field, "has " + std::to_string(value.size()) + " characters, at most " +
                      std::to_string(maxLength) + " fit");
    }
    return value;
  }

 private:
  const rt::XmlDocument& doc_;
  pugi::xml_node node_;
  Report& report_;
  std::string id_;
};

// A document that cannot be read leaves its message in the report and gives a null pointer, so the
// other two documents are still checked in the same run.
std::unique_ptr<rt::XmlDocument> parse(const std::string& text, const char* file, Report& report) {
  try {
    return std::make_unique<rt::XmlDocument>(text, file);
  } catch (const rt::Error& e) {
    report.raw(e.what());
    return nullptr;
  }
}

// Ids of a document's records, reporting ids that are no whole number or occur twice.
std::optional<int32_t> recordId(Record& r, std::set<int32_t>& seen) {
  // A missing id attribute reads as empty and is caught here as well.
  if (!isPlainInteger(r.id())) {
    r.fail("id", "attribute must be a whole number, is " + inQuotes(r.id()));
    return std::nullopt;
  }
  int32_t id = rt::xmlInt(r.id());
  // The first record to use an id keeps it. A later one gets no id back, so checkDishTypes and
  // checkDishes do not enter it in their tables under that number.
  if (!seen.insert(id).second) {
    r.fail("id", "used by an earlier record too");
    return std::nullopt;
  }
  return id;
}

// Returns the doneness of each type by id, for the checks of the other two documents. A type
// enters the map only when both its id and its doneness are good; records that refer to a type
// left out are then reported as well, as a consequence of the first fault.
std::map<int32_t, int32_t> checkDishTypes(const rt::XmlDocument& doc, Report& report) {
  std::map<int32_t, int32_t> doneness;
  std::set<int32_t> ids;
  for (const pugi::xml_node& node : doc.records()) {
    Record r(doc, node, report);
    r.expectFields({"name", "doneness"});
    std::optional<int32_t> id = recordId(r, ids);
    r.shownText("name", 30);
    std::optional<int32_t> d = r.integer("doneness", 0, 100);
    if (id && d) doneness[*id] = *d;
  }
  // Counts distinct whole-number ids rather than records, so two records with one id do not make
  // up for a missing type.
  if (ids.size() < 8 || ids.size() > 12) {
    report.document(doc.name(),
                    "has " + std::to_string(ids.size()) + " dish types; about ten are wanted");
  }
  return doneness;
}

// Checks each dish by itself and then the set as a whole: ids, pictures and the spread over the
// rounds. The loop fills ids, keyOwner and byRound, which the checks after it read, so those must
// stay behind the loop. typeDoneness is null when the dish types could not be read, and the checks
// that need it are then skipped.
void checkDishes(const rt::XmlDocument& doc, const std::map<int32_t, int32_t>* typeDoneness,
                 const Catalogue& catalogue, Report& report) {
  const int32_t dishCount = static_cast<int32_t>(catalogue.dishKeys.size());
  std::set<int32_t> ids;
  std::map<std::string, std::string> keyOwner;  // key -> record id
  std::map<int32_t, std::vector<int32_t>> byRound;
  for (const pugi::xml_node& node : doc.records()) {
    Record r(doc, node, report);
    r.expectFields({"type", "round", "name", "donenessMod", "price", "feedback", "particles"});
    std::optional<int32_t> id = recordId(r, ids);
    if (id && (*id < 1 || *id > dishCount)) {
      r.fail("id", "must be within 1.." + std::to_string(dishCount) + ", is " + r.id());
    }

    // The full range is allowed because the lookup below decides whether the id is right; this
    // call only makes sure that it is a whole number.
    std::optional<int32_t> type = r.integer("type", INT32_MIN, INT32_MAX);
    std::optional<int32_t> doneness;
    if (type && typeDoneness) {
      auto it = typeDoneness->find(*type);
      if (it == typeDoneness->end()) {
        r.fail("type", "no dish type has id " + std::to_string(*type));
      } else {
        doneness = it->second;
      }
    }

    std::optional<int32_t> round = r.integer("round", 1, 100);
    if (id && round) byRound[*round].push_back(*id);

    std::string name = r.text("name");
    if (!isDishName(name)) {
      r.fail("name", inQuotes(name) + " may hold only letters, blanks, \"-\", \"'\" and \"!\"");
    } else {
      std::string key = dishKey(name);
      if (std::find(catalogue.dishKeys.begin(), catalogue.dishKeys.end(), key) ==
          catalogue.dishKeys.end()) {
        // emplace leaves an existing entry alone, so on a repeated key keyOwner still holds the
        // first record, and the message can name it.
        r.fail("name", inQuotes(name) + " turns into " + key + ", which is no dish picture");
      } else if (!keyOwner.emplace(key, r.id()).second) {
        r.fail("name",
               inQuotes(name) + " turns into " + key + ", as record id " + keyOwner[key] + " does");
      }
    }

    // The modifier scales the doneness of the dish's type: a type at 70 with a modifier of 0.85
    // gives 59.5 before the conversion to a whole number and passes, while a modifier of 2 gives
    // 140 and is reported. Without a known type there is nothing to scale, so the check is
    // skipped.
    std::optional<double> mod = r.real("donenessMod");
    if (mod && doneness) {
      int32_t suggested = rt::toInt32(*doneness * *mod);
      if (suggested < 0 || suggested > 100) {
        r.fail("donenessMod", "gives a wanted doneness of " + std::to_string(suggested) +
                                  "; it must stay within 0..100");
      }
    }

    std::optional<double> price = r.real("price");
    // Zero is refused as well as a negative price. The message shows the text as written, not the
    // converted number.
    if (price && !(*price > 0)) r.fail("price", "must be above 0, is " + r.text("price"));

    // Every comma splits, so a remark cannot contain one: "Those wings, they could fly" counts as
    // two and brings the list to 7. An empty field gives one empty remark, not none, and is
    // reported both for the count and for the empty entry.
    std::vector<std::string> remarks = rt::xmlList(r.text("feedback"));
    if (remarks.size() != kRemarkCount) {
      r.fail("feedback", "has " + std::to_string(remarks.size()) + " remarks, needs " +
                             std::to_string(kRemarkCount) + " (is there a comma inside one?)");
    }
    for (size_t i = 0; i < remarks.size(); ++i) {
      const std::string& remark = remarks[i];
      std::string which = "remark " + std::to_string(i) + " " + inQuotes(remark);
      // The empty case has to come first, since front() and back() in the next branch need at
      // least one character.
      if (remark.empty())
        r.fail("feedback", "remark " + std::to_string(i) + " is empty");
      else if (remark.front() == ' ' || remark.back() == ' ')
        r.fail("feedback", which + " has a blank at an end");
      if (!isPrintableAscii(remark))
        r.fail("feedback", which + " has a character other than printable ASCII");
      if (remark.size() > kRemarkMax) {
        r.fail("feedback", which + " is longer than " + std::to_string(kRemarkMax) + " characters");
      }
    }

    // The list is split without trimming and the names must match exactly, so "MEAT, CHEESE" fails
    // on " CHEESE", and "MEAT,BREAD," fails on the empty name after its last comma. An empty field
    // fails in the same way, so a dish needs at least one family.
    std::vector<std::string> particles = rt::xmlList(r.text("particles"));
    if (particles.size() > 3)
      r.fail("particles", "names " + std::to_string(particles.size()) + " families, at most 3");
    for (const std::string& p : particles) {
      if (!catalogue.particleNames.count(p)) {
        r.fail("particles", inQuotes(p) + " names no food-bit sheet");
      }
    }
  }

  // Together with the range and duplicate checks above, this asks for exactly one record per id.
  // The loop after it does the same for the pictures, so dishes and pictures pair off one to one.
  for (int32_t id = 1; id <= dishCount; ++id) {
    if (!ids.count(id)) report.document(doc.name(), "no record has id " + std::to_string(id));
  }
  for (const std::string& key : catalogue.dishKeys) {
    if (!keyOwner.count(key))
      report.document(doc.name(), "no dish name turns into picture key " + key);
  }

  // Round 1 must offer a choice: the tutorial redraws its first dish while it is dish 21.
  const std::vector<int32_t>& first = byRound[1];
  int32_t usable = static_cast<int32_t>(std::count_if(
      first.begin(), first.end(), [](int32_t id) { return id != kTutorialSkipsDish; }));
  if (usable < kFirstRoundDishes) {
    report.document(doc.name(), "round 1 offers " + std::to_string(usable) +
                                    " dishes besides dish " + std::to_string(kTutorialSkipsDish) +
                                    "; at least " + std::to_string(kFirstRoundDishes) +
                                    " are wanted");
  }
  int32_t lastRound = byRound.empty() ? 1 : byRound.rbegin()->first;
  // Goes by round number and not by map entry, so a gap shows up: with dishes in rounds 1, 2 and 4
  // only, round 3 is reported as adding 0. Round 1 has its own rule above and is left out.
  for (int32_t round = 2; round <= lastRound; ++round) {
    size_t added = byRound.count(round) ? byRound[round].size() : 0;
    if (added < 1 || added > kMaxDishesPerRound) {
      report.document(doc.name(), "round " + std::to_string(round) + " adds " +
                                      std::to_string(added) + " dishes; each round up to " +
                                      std::to_string(lastRound) + " should add 1.." +
                                      std::to_string(kMaxDishesPerRound));
    }
  }
}

// Two passes over the one voice element: the first finds lists with unknown names, the second
// takes the known lists in turn and checks their number, size and entries.
void checkVoice(Record& r, Report& report, const rt::XmlDocument& doc) {
  std::vector<pugi::xml_node> voices = rt::xmlElements(r.node(), "voice");
  if (voices.size() != 1) return;  // reported by expectFields
  const pugi::xml_node voice = voices.front();
  for (const pugi::xml_node& child : rt::xmlElements(voice)) {
    bool known =
        std::any_of(std::begin(kQuoteLists), std::end(kQuoteLists),
                    [&](const QuoteList& q) { return std::string(child.name()) == q.list; });
    if (!known) r.fail("voice", "unknown element <" + std::string(child.name()) + ">");
  }
  for (const QuoteList& q : kQuoteLists) {
    std::string field = std::string("voice/") + q.list;
    std::vector<pugi::xml_node> lists = rt::xmlElements(voice, q.list);
    // An optional list that is absent is skipped without a message. With two lists of one name
    // neither is looked into, as only the repetition is reported.
    if (lists.size() != 1) {
      if (q.offered > 0 || lists.size() > 1) {
        report.record(doc, voice, r.id(), field,
                      "occurs " + std::to_string(lists.size()) + " times, needs 1");
      }
      continue;
    }
    std::vector<pugi::xml_node> items = rt::xmlElements(lists.front(), q.item);
    // A list that offers 3 remarks needs 4 entries. Further entries are welcome, as only the lower
    // bound is checked.
    if (q.offered > 0 && static_cast<int>(items.size()) < q.offered + 1) {
      report.record(doc, lists.front(), r.id(), field,
                    "has " + std::to_string(items.size()) + " entries; needs " +
                        std::to_string(q.offered + 1) + " (the last entry is never drawn)");
    }
    for (size_t i = 0; i < items.size(); ++i) {
      std::string quote = rt::xmlText(items[i]);
      std::string where = field + " entry " + std::to_string(i);
      // Names the entry by its position from 0 and points at the entry's own line, not at the line
      // of the list or the voice.
      auto fail = [&](const std::string& problem) {
        report.record(doc, items[i], r.id(), where, problem);
      };
      if (quote.empty()) fail("is empty");
      if (!isPrintableAscii(quote)) fail("has a character other than printable ASCII");
      // The length is measured with the placeholder still in place, so each %%DISH%% counts as 8
      // characters, however long the dish's name is.
      if (quote.size() > kQuoteMax)
        fail("is longer than " + std::to_string(kQuoteMax) + " characters");
      // The placeholder is allowed only in lists about one dish, and there at most six times in an
      // entry; leaving it out is allowed too.
      size_t marks = countOf(quote, "%%DISH%%");
      if (!q.perDish && marks > 0) fail("names a dish, but is not said about one");
      if (marks > 6) fail("names the dish more than six times; the seventh would stay a mark");
      if (q.degree && !isPlainInteger(rt::xmlAttribute(items[i], "degree"))) {
        fail("degree attribute must be a whole number");
      }
    }
  }
}

// Looks at each visitor's fields and voice, and gathers the rounds of the ordinary critics and the
// number of inspectors for the checks after the loop. typeDoneness serves only to tell which type
// ids exist; it is null when the dish types could not be read, and the two food types are then
// checked only for being whole numbers.
void checkCritics(const rt::XmlDocument& doc, const std::map<int32_t, int32_t>* typeDoneness,
                  Report& report) {
  std::set<int32_t> ids;
  std::vector<int32_t> criticRounds;
  int inspectors = 0;
  for (const pugi::xml_node& node : doc.records()) {
    Record r(doc, node, report);
    r.expectFields({"round", "type", "name", "gender", "description", "favoriteFoodType",
                    "reviledFoodType", "donenessPreferance", "leeway", "tipPercent", "voice"});
    // Only called for its reports. Critics' ids must be whole and different, but unlike the
    // dishes' they may have gaps.
    recordId(r, ids);
    std::optional<int32_t> round = r.integer("round", 1, 100);
    std::optional<int32_t> type = r.integer("type", 0, 1);
    // Type 1 is a health inspector and type 0 an ordinary critic. A critic whose round is broken
    // is left out of criticRounds, so the counts below can fall short because of that one field.
    if (type && *type == 1) ++inspectors;
    if (type && *type == 0 && round) criticRounds.push_back(*round);
    r.shownText("name", 40);
    std::string gender = r.text("gender");
    if (gender != "male" && gender != "female") {
      r.fail("gender", "must be \"male\" or \"female\", is " + inQuotes(gender));
    }
    r.shownText("description", kDescriptionMax);
    for (const char* field : {"favoriteFoodType", "reviledFoodType"}) {
      std::optional<int32_t> t = r.integer(field, INT32_MIN, INT32_MAX);
      if (t && typeDoneness && !typeDoneness->count(*t)) {
        r.fail(field, "no dish type has id " + std::to_string(*t));
      }
    }
    r.integer("donenessPreferance", 0, 100);
    // A leeway of 0 makes every dish but a dead-on one a failure and every visit 0 stars.
    r.integer("leeway", 1, 50);
    r.integer("tipPercent", 0, 100);
    checkVoice(r, report, doc);
  }
  // Checks the total alone, while the loop below checks when the critics come: sixteen critics who
  // all start in round 16 pass here, but fail there for each of the rounds 1 to 15.
  if (static_cast<int>(criticRounds.size()) < kCriticRounds) {
    report.document(doc.name(), "has " + std::to_string(criticRounds.size()) +
                                    " ordinary critics; at least " + std::to_string(kCriticRounds) +
                                    " are wanted");
  }
  // A critic visits at most once a game, so round n needs n critics that may come by then.
  for (int32_t n = 1; n <= kCriticRounds; ++n) {
    auto ready =
        std::count_if(criticRounds.begin(), criticRounds.end(), [&](int32_t r) { return r <= n; });
    if (ready < n) {
      report.document(doc.name(), "only " + std::to_string(ready) +
                                      " ordinary critics may come by round " + std::to_string(n) +
                                      "; " + std::to_string(n) + " are needed");
    }
  }
  if (inspectors < kInspectors) {
    report.document(doc.name(), "has " + std::to_string(inspectors) +
                                    " health inspectors; at least " + std::to_string(kInspectors) +
                                    " are wanted");
  }
}

// Every broken rule of the three documents, one message each, naming the file and, for a record,
// its line, id and field. Empty when all is well.
std::vector<std::string> checkDocuments(const DocumentTexts& texts, const Catalogue& catalogue) {
  // The dish types go first because the dishes and the critics refer to them. A document that
  // failed to parse is null and its checks are left out; without dish types, the other two get a
  // null map instead of an empty one, which would have every type reference reported as unknown.
  Report report;
  std::unique_ptr<rt::XmlDocument> types = parse(texts.dishTypes, kDishTypesFile, report);
  std::unique_ptr<rt::XmlDocument> dishes = parse(texts.dishes, kDishesFile, report);
  std::unique_ptr<rt::XmlDocument> critics = parse(texts.critics, kCriticsFile, report);
  std::optional<std::map<int32_t, int32_t>> doneness;
  if (types) doneness = checkDishTypes(*types, report);
  if (dishes) checkDishes(*dishes, doneness ? &*doneness : nullptr, catalogue, report);
  if (critics) checkCritics(*critics, doneness ? &*doneness : nullptr, report);
  return report.take();
}

// Builds the expected names from the program's own picture list, so the documents are checked
// against the pictures in use. A key beginning with BITS_ gives a food-bit family without that
// prefix, SMOKE and COINS belong to neither group, and all other keys are dishes.
Catalogue shippedCatalogue() {
  Catalogue c;
  for (const data::ImageAssetClass* asset : data::ImageAssets::all()) {
    std::string key(asset->key());
    if (key.rfind("BITS_", 0) == 0) {
      c.particleNames.insert(key.substr(5));
    } else if (key != "SMOKE" && key != "COINS") {
      c.dishKeys.push_back(key);
    }
  }
  c.particleNames.insert("VEGGIES");  // stands for either veggie sheet
  return c;
}

// Binary mode keeps the bytes as they are, line ends included, which the comparison with the art
// pack depends on. A file that cannot be opened gives an empty text and no error.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

DocumentTexts readDocuments(const std::filesystem::path& dir) {
  return {readFile(dir / kDishTypesFile), readFile(dir / kDishesFile),
          readFile(dir / kCriticsFile)};
}

const std::filesystem::path kSourceDir = std::filesystem::path(QM_SOURCE_DIR) / "art" / "data";

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(DataDocuments, ShippedDocumentsObeyEveryRule) {
  Catalogue catalogue = shippedCatalogue();
  // These counts fix the catalogue the documents are measured against: dish ids must run over
  // 1..98, and the 25 families include VEGGIES. A picture added or taken away needs a new number
  // here and a matching change in the documents.
  ASSERT_EQ(catalogue.dishKeys.size(), 98u);
  ASSERT_EQ(catalogue.particleNames.size(), 25u);
  DocumentTexts texts = readDocuments(kSourceDir);
  ASSERT_FALSE(texts.dishes.empty());
  std::vector<std::string> messages = checkDocuments(texts, catalogue);
  EXPECT_TRUE(messages.empty()) << joined(messages);
}

TEST(DataDocuments, ArtPackCarriesTheDocumentsUnchanged) {
  const std::filesystem::path pack = std::filesystem::path(QM_ART_PACK_DIR) / "data";
  for (const char* file : {kDishTypesFile, kDishesFile, kCriticsFile}) {
    // Existence is tested first because readFile gives an empty text for a missing file, and the
    // comparison would then print a whole document instead of the real cause.
    ASSERT_TRUE(std::filesystem::exists(pack / file)) << file;
    EXPECT_EQ(readFile(pack / file), readFile(kSourceDir / file)) << file;
  }
}

// Replaces the first `from` after the record with the given id in one document.
std::string inRecord(std::string text, const std::string& id, const std::string& from,
                     const std::string& to) {
  // The closing quote is part of the search, so id 1 does not match id="12". The search for the
  // old text starts at the id itself, which lets a case replace the id too. It does not stop at
  // the end of the record, so the text must really occur in the record that is named.
  size_t record = text.find("id=\"" + id + "\"");
  size_t at = record == std::string::npos ? record : text.find(from, record);
  // Returned in place of the document, so that a case whose text has changed in the shipped file
  // can be told from a check that failed to report.
  if (at == std::string::npos) return "<missing: " + from + " in record " + id + ">";
  return text.replace(at, from.size(), to);
}

// One edit to one shipped document, and the pieces of the message it must cause. The member
// pointer chooses the document, and an empty replacement deletes the text.
struct BrokenCase {
  const char* what;
  std::string DocumentTexts::*document;
  const char* id;
  const char* from;
  const char* to;
  std::vector<std::string> expected;  // all in one message
};

TEST(DataDocuments, BrokenRecordsAreNamedByFileRecordAndField) {
  const Catalogue catalogue = shippedCatalogue();
  const DocumentTexts shipped = readDocuments(kSourceDir);
  const BrokenCase cases[] = {
      {"dotted name",
       &DocumentTexts::dishes,
       "1",
       "<name>Ribeye Steak</name>",
       "<name>Ribeye St. Eak</name>",
       {"dishes.xml:", "record id 1", "name"}},
      {"name of no picture",
       &DocumentTexts::dishes,
       "2",
       "<name>Pudding</name>",
       "<name>Puddin</name>",
       {"dishes.xml:", "record id 2", "name", "PUDDIN"}},
      {"two names, one key",
       &DocumentTexts::dishes,
       "4",
       "<name>Hot Dog</name>",
       "<name>Cheeseburger!</name>",
       {"dishes.xml:", "record id 4", "name", "as record id 3"}},
      {"negative price",
       &DocumentTexts::dishes,
       "5",
       "<price>14</price>",
       "<price>-3</price>",
       {"dishes.xml:", "record id 5", "price"}},
      {"price no number",
       &DocumentTexts::dishes,
       "6",
       "<price>3</price>",
       "<price>three</price>",
       {"dishes.xml:", "record id 6", "price"}},
      {"comma inside a remark",
       &DocumentTexts::dishes,
       "12",
       "Those wings could still fly",
       "Those wings, they could fly",
       {"dishes.xml:", "record id 12", "feedback", "7 remarks"}},
      {"long remark",
       &DocumentTexts::dishes,
       "14",
       "Pop pop hooray!",
       "Pop pop hooray! Pop pop hooray! Pop!",
       {"dishes.xml:", "record id 14", "feedback", "remark 2"}},
      {"blank in particles",
       &DocumentTexts::dishes,
       "3",
       "MEAT,CHEESE,BREAD",
       "MEAT, CHEESE",
       {"dishes.xml:", "record id 3", "particles", "\" CHEESE\""}},
      {"trailing comma in particles",
       &DocumentTexts::dishes,
       "4",
       "MEAT,BREAD",
       "MEAT,BREAD,",
       {"dishes.xml:", "record id 4", "particles"}},
      {"unknown sheet",
       &DocumentTexts::dishes,
       "1",
       "MEAT,BONES",
       "MEAT,GRAVY",
       {"dishes.xml:", "record id 1", "particles", "GRAVY"}},
      {"doneness beyond charcoal",
       &DocumentTexts::dishes,
       "7",
       "<donenessMod>0.85</donenessMod>",
       "<donenessMod>2</donenessMod>",
       {"dishes.xml:", "record id 7", "donenessMod", "140"}},
      {"unknown type",
       &DocumentTexts::dishes,
       "7",
       "<type>11</type>",
       "<type>99</type>",
       {"dishes.xml:", "record id 7", "type"}},
      {"misspelt field",
       &DocumentTexts::dishes,
       "8",
       "<round>2</round>",
       "<rnd>2</rnd>",
       {"dishes.xml:", "record id 8", "round", "missing"}},
      {"round 0",
       &DocumentTexts::dishes,
       "9",
       "<round>2</round>",
       "<round>0</round>",
       {"dishes.xml:", "record id 9", "round"}},
      {"duplicate id",
       &DocumentTexts::dishes,
       "2",
       "id=\"2\"",
       "id=\"1\"",
       {"dishes.xml:", "record id 1", "id"}},
      {"type doneness out of range",
       &DocumentTexts::dishTypes,
       "1",
       "<doneness>75</doneness>",
       "<doneness>175</doneness>",
       {"dishTypes.xml:", "record id 1", "doneness"}},
      {"gender",
       &DocumentTexts::critics,
       "3",
       "<gender>male</gender>",
       "<gender>robot</gender>",
       {"critics.xml:", "record id 3", "gender"}},
      {"leeway 0",
       &DocumentTexts::critics,
       "4",
       "<leeway>13</leeway>",
       "<leeway>0</leeway>",
       {"critics.xml:", "record id 4", "leeway"}},
      {"too few perfect quotes",
       &DocumentTexts::critics,
       "5",
       "<perfectQuote>The %%DISH%% would fuel a rig to Texas.</perfectQuote>",
       "",
       {"critics.xml:", "record id 5", "perfectQuotes", "needs 4"}},
      {"dish named in a verdict",
       &DocumentTexts::critics,
       "6",
       "<goodQuote>Results",
       "<goodQuote>The %%DISH%% results",
       {"critics.xml:", "record id 6", "goodQuotes"}},
      {"missing degree",
       &DocumentTexts::critics,
       "7",
       "<undercookedQuote degree=\"1\">",
       "<undercookedQuote>",
       {"critics.xml:", "record id 7", "undercookedQuotes entry 0", "degree"}},
      {"no tip percent",
       &DocumentTexts::critics,
       "8",
       "<tipPercent>20</tipPercent>",
       "",
       {"critics.xml:", "record id 8", "tipPercent", "missing"}},
  };
  for (const BrokenCase& c : cases) {
    // Each case starts from the shipped texts again, so its single edit is the only fault in them.
    DocumentTexts texts = shipped;
    std::string& text = texts.*c.document;
    text = inRecord(text, c.id, c.from, c.to);
    // Stops when the text to replace was not found; the case would otherwise test a document
    // holding nothing but the marker.
    ASSERT_EQ(text.find("<missing"), std::string::npos) << c.what;
    std::vector<std::string> messages = checkDocuments(texts, catalogue);
    // One message must hold all the expected pieces, but further messages are allowed, since one
    // edit can break several rules: changing id 2 to 1 gives a duplicate id and also leaves no
    // record with id 2.
    bool found = std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
      return std::all_of(c.expected.begin(), c.expected.end(), [&](const std::string& part) {
        return m.find(part) != std::string::npos;
      });
    });
    EXPECT_TRUE(found) << c.what << ":\n" << joined(messages);
  }
}

TEST(DataDocuments, BrokenDocumentsAreNamedByFile) {
  const Catalogue catalogue = shippedCatalogue();
  const DocumentTexts shipped = readDocuments(kSourceDir);
  // Holds a whole replacement text instead of a single edit, since these faults concern a document
  // as a whole. The texts are built from the shipped documents, apart from the one with no root.
  struct Case {
    const char* what;
    std::string DocumentTexts::*document;
    std::string text;
    std::vector<std::string> expected;
  };
  // Removes the first match only; taking out one closing tag is enough to make the document not
  // well-formed. If nothing matches, the text stays whole, and the case fails for want of its
  // message.
  auto without = [](std::string text, const std::string& part) {
    size_t at = text.find(part);
    return at == std::string::npos ? text : text.erase(at, part.size());
  };
  auto dishRecord = [&](const std::string& id) {
    // Finds the id and then searches backwards for the tag that opens its record. The blank in
    // "<dish " keeps the root tag "<dishes>" from matching, and the 7 added below is the length of
    // "</dish>", so the closing tag is included.
    size_t begin = shipped.dishes.rfind("<dish ", shipped.dishes.find("id=\"" + id + "\""));
    size_t end = shipped.dishes.find("</dish>", begin) + 7;
    return shipped.dishes.substr(begin, end - begin);
  };
  const Case cases[] = {
      {"not well-formed",
       &DocumentTexts::critics,
       without(shipped.critics, "</gender>"),
       {"critics.xml:", "well-formed"}},
      {"no root", &DocumentTexts::dishTypes, "<?xml version=\"1.0\"?>", {"dishTypes.xml:"}},
      {"a dish left out",
       &DocumentTexts::dishes,
       without(shipped.dishes, dishRecord("10")),
       {"dishes.xml: ", "BLT"}},
      {"only dish 21 in round 1",
       &DocumentTexts::dishes,
       "<dishes>" + dishRecord("21") + "</dishes>",
       {"dishes.xml: ", "round 1 offers 0 dishes"}},
      {"round 16 without a new critic",
       &DocumentTexts::critics,
       inRecord(inRecord(shipped.critics, "16", "<round>15</round>", "<round>17</round>"), "17",
                "<round>16</round>", "<round>17</round>"),
       {"critics.xml: ", "only 15 ordinary critics may come by round 16"}},
      {"one inspector",
       &DocumentTexts::critics,
       inRecord(shipped.critics, "19", "<type>1</type>", "<type>0</type>"),
       {"critics.xml: ", "1 health inspectors"}},
  };
  // As in the test above, one message must hold all the pieces and others may stand beside it. A
  // document with only dish 21, for example, is also reported for every missing id and picture.
  // The two critics moved to round 17 must leave 15 due by round 16, one short of the 16 required.
  for (const Case& c : cases) {
    DocumentTexts texts = shipped;
    texts.*c.document = c.text;
    std::vector<std::string> messages = checkDocuments(texts, catalogue);
    bool found = std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
      return std::all_of(c.expected.begin(), c.expected.end(), [&](const std::string& part) {
        return m.find(part) != std::string::npos;
      });
    });
    EXPECT_TRUE(found) << c.what << ":\n" << joined(messages);
  }
}

}  // namespace
