/*
 * Builds the list of dishes and a table of the ids that may be ordered in each round, then answers
 * lookups from these statics. The dish types must be loaded first, because a record whose type is
 * unknown is refused. Both results grow in local variables and replace the statics only after the
 * last check, so an error leaves the earlier data standing. The random draw depends on G::round at
 * the moment of the call.
 */
#include "dataAccessors/daDishes.h"

#include <algorithm>
#include <cmath>

#include "G.h"
#include "data/ImageAssets.h"
#include "dataAccessors/RecordCheck.h"
#include "dataAccessors/daDishTypes.h"
#include "rt/runtime.h"
#include "utils/ArrayTools.h"

namespace dataAccessors {

namespace {

constexpr int32_t kLastRound = 100;

// Rounds beyond the table play with the last round's dishes.
std::string roundKey(int32_t round) {
  // Round 0 gives "round1" and round 140 gives "round100".
  return "round" + std::to_string(std::clamp(round, 1, kLastRound));
}

// Lets allowableDishes return a reference even when the table has no entry, as before the first
// load.
const std::vector<int32_t> kNoIds;

}  // namespace

daDishes::daDishes() {
  rt::Runtime* runtime = rt::Runtime::current();
  if (!runtime) throw rt::Error(std::string(DOCUMENT) + ": no runtime to read the art pack");
  load(runtime->assets().readText(DOCUMENT), DOCUMENT);
}

daDishes::daDishes(std::string_view text, const std::string& documentName) {
  load(text, documentName);
}

void daDishes::load(std::string_view text, const std::string& documentName) {
  rt::XmlDocument xml(text, documentName);
  _dishesList = _populateDishes(xml);
}

std::vector<std::shared_ptr<daDish>> daDishes::_populateDishes(const rt::XmlDocument& xml) {
  std::map<std::string, std::vector<int32_t>> table;
  // Every round gets its key up front, so a round without dishes has an empty list rather than
  // none.
  for (int32_t n = 1; n <= kLastRound; ++n) table["round" + std::to_string(n)] = {};
  std::vector<std::shared_ptr<daDish>> list;

  for (const pugi::xml_node& record : xml.records()) {
    // Read with the format's defaults where that still plays; refused where it would not.
    RecordCheck check(xml, record, "dish");
    check.integer("type");
    check.integer("round");
    check.text("name");
    check.real("donenessMod");
    check.real("price");

    _dish = std::make_shared<daDish>(record);
    if (!daDishTypes::getDishTypeById(_dish->type())) {
      check.fail("type", "no dish type has id " + std::to_string(_dish->type()));
    }
    if (_dish->round() < 1) check.fail("round", "must be at least 1");
    if (!data::ImageAssets::get(_dish->nameC())) {
      check.fail("name", "\"" + _dish->name() + "\" has no picture (" + _dish->nameC() + ")");
    }
    // A price that is no number would make the buzz no number, and the round would never end.
    if (!std::isfinite(_dish->price())) {
      check.fail("price", "\"" + rt::xmlChildText(record, "price") + "\" is not a finite number");
    }
    // Doneness levels run from 0 to 5, so each needs its own remark.
    if (_dish->feedback().size() < 6) {
      check.fail("feedback", "needs six remarks separated by \",\", has " +
                                 std::to_string(_dish->feedback().size()));
    }
    const std::vector<std::string>& bits = _dish->particles();
    // The search starts at the second entry, so an empty first family is accepted. It relies on
    // the list holding at least one entry.
    if (std::find(bits.begin() + 1, bits.end(), std::string()) != bits.end()) {
      check.fail("particles", "has an empty food-bit family");
    }

    list.push_back(_dish);
    // A dish stays on offer from its own round onwards: one with round 98 is added to round100,
    // round99 and round98. One with round 101 or more enters no round but is still in the list.
    for (int32_t n = kLastRound; n >= _dish->round(); --n) {
      table["round" + std::to_string(n)].push_back(_dish->id());
    }
  }
  if (table["round1"].empty()) {
    xml.fail(xml.root(), "no dish can be ordered in round 1");
  }
  // The table is installed only here, after the last check that can refuse the document; load then
  // assigns the returned list.
  _dishesAllowablePerRound = std::move(table);
  return list;
}

const std::vector<int32_t>& daDishes::allowableDishes() {
  auto found = _dishesAllowablePerRound.find(roundKey(G::round));
  return found == _dishesAllowablePerRound.end() ? kNoIds : found->second;
}

int32_t daDishes::getRandomDish() {
  std::optional<int32_t> id = utils::ArrayTools::randomElement(allowableDishes());
  return id.value_or(0);
}

const std::string& daDishes::getName(int32_t id) {
  // The result is a reference, so the empty name for an unknown id has to outlive the call.
  static const std::string none;
  std::shared_ptr<daDish> dish = _getDishById(id);
  return dish ? dish->name() : none;
}

double daDishes::getDonenessMod(int32_t id) {
  std::shared_ptr<daDish> dish = _getDishById(id);
  return dish ? dish->donenessMod() : 0;
}

std::optional<std::string> daDishes::getFeedback(int32_t id, int32_t level) {
  std::shared_ptr<daDish> dish = _getDishById(id);
  if (!dish) return std::nullopt;
  return dish->getFeedback(level);
}

const std::vector<std::string>& daDishes::getParticles(int32_t id) {
  // A dish's food bits are read each time one flies: not copied.
  static const std::vector<std::string> none;
  std::shared_ptr<daDish> dish = _getDishById(id);
  return dish ? dish->particles() : none;
}

std::shared_ptr<daDish> daDishes::_getDishById(int32_t id) {
  std::shared_ptr<daDish> found;
  for (const auto& dish : _dishesList) {
    // The search runs to the end so that the last of several equal ids wins.
    if (dish->id() == id) found = dish;
  }
  return found;
}

}  // namespace dataAccessors
