#include "dataAccessors/daCritics.h"

#include <algorithm>

#include "G.h"
#include "dataAccessors/RecordCheck.h"
#include "rt/runtime.h"
#include "utils/ArrayTools.h"

namespace dataAccessors {

namespace {

constexpr int32_t kLastRound = 100;
// A redraw this long means the random source is stuck; take the first candidate left.
constexpr int kMaxRedraws = 10000;

std::string roundKey(int32_t round) {
  return "round" + std::to_string(std::clamp(round, 1, kLastRound));
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

std::vector<int32_t> ordinaryCriticIds(const std::vector<std::shared_ptr<daCritic>>& list) {
  std::vector<int32_t> ids;
  for (const auto& critic : list) {
    if (critic->type() == 0) ids.push_back(critic->id());
  }
  return ids;
}

}  // namespace

daCritics::daCritics() {
  rt::Runtime* runtime = rt::Runtime::current();
  if (!runtime) throw rt::Error(std::string(DOCUMENT) + ": no runtime to read the art pack");
  load(runtime->assets().readText(DOCUMENT), DOCUMENT);
}

daCritics::daCritics(std::string_view text, const std::string& documentName) {
  load(text, documentName);
}

void daCritics::load(std::string_view text, const std::string& documentName) {
  rt::XmlDocument xml(text, documentName);
  _criticsList = _populateCritics(xml);
}

std::vector<std::shared_ptr<daCritic>> daCritics::_populateCritics(const rt::XmlDocument& xml) {
  std::map<std::string, std::vector<int32_t>> table;
  for (int32_t n = 1; n <= kLastRound; ++n) table["round" + std::to_string(n)] = {};
  std::vector<std::shared_ptr<daCritic>> list;
  bool anyOrdinary = false;

  for (const pugi::xml_node& record : xml.records()) {
    // Read with the format's defaults where that still plays; refused where it would not.
    RecordCheck check(xml, record, "critic");
    check.integer("type");
    check.text("name");
    check.text("description");
    for (const char* field :
         {"favoriteFoodType", "reviledFoodType", "donenessPreferance", "leeway", "tipPercent"}) {
      check.integer(field);
    }
    check.present("voice", "no remarks");

    _critic = std::make_shared<daCritic>(record);
    // The visitor's face plays labels named after the gender: any other would stop the round.
    if (_critic->gender() != "male" && _critic->gender() != "female") {
      check.fail("gender", "must be \"male\" or \"female\", not \"" + _critic->gender() + "\"");
    }
    if (_critic->type() == 0) {
      check.integer("round");
      if (_critic->round() < 1) check.fail("round", "must be at least 1");
      anyOrdinary = true;
    }

    list.push_back(_critic);
    if (_critic->type() != 0) continue;
    for (int32_t n = kLastRound; n >= _critic->round(); --n) {
      table["round" + std::to_string(n)].push_back(_critic->id());
    }
  }
  if (!anyOrdinary) xml.fail(xml.root(), "no ordinary critic (type 0)");
  _criticsAllowablePerRound = std::move(table);
  _criticsList = list;
  return list;
}

std::shared_ptr<daCritic> daCritics::_getCriticById(int32_t id) {
  for (const auto& critic : _criticsList) {
    if (critic->id() == id) return critic;
  }
  return nullptr;
}

std::vector<std::shared_ptr<daCritic>> daCritics::getCriticsByRound(int32_t round) {
  std::vector<std::shared_ptr<daCritic>> out;
  for (const auto& critic : _criticsList) {
    if (critic->round() <= round) out.push_back(critic);
  }
  return out;
}

int32_t daCritics::getRandomCriticByRound(int32_t /*round*/) {
  std::vector<int32_t> candidates;
  auto found = _criticsAllowablePerRound.find(roundKey(G::round));
  if (found != _criticsAllowablePerRound.end()) candidates = found->second;
  if (candidates.empty()) candidates = ordinaryCriticIds(_criticsList);
  if (candidates.empty()) return 0;

  bool anyLeft = std::any_of(candidates.begin(), candidates.end(),
                             [](int32_t id) { return !contains(G::criticsChosen, id); });
  int32_t id = 0;
  if (!anyLeft) {
    // Every critic of the round has visited in this game: one comes back.
    id = utils::ArrayTools::randomElement(candidates).value_or(candidates.front());
  } else {
    int draws = 0;
    do {
      if (++draws > kMaxRedraws) {
        id = *std::find_if(candidates.begin(), candidates.end(),
                           [](int32_t c) { return !contains(G::criticsChosen, c); });
        break;
      }
      id = utils::ArrayTools::randomElement(candidates).value_or(candidates.front());
    } while (contains(G::criticsChosen, id));
  }
  if (!contains(G::criticsChosen, id)) G::criticsChosen.push_back(id);
  return id;
}

std::shared_ptr<daCritic> daCritics::getCriticByName(std::string_view name) {
  std::string wanted = lowerCase(name);
  for (const auto& critic : _criticsList) {
    if (lowerCase(critic->name()) == wanted) return critic;
  }
  return nullptr;
}

std::shared_ptr<daCritic> daCritics::getRandomHealthInspector() {
  std::vector<std::shared_ptr<daCritic>> inspectors;
  for (const auto& critic : _criticsList) {
    if (critic->type() == 1) inspectors.push_back(critic);
  }
  if (inspectors.empty()) {
    // No inspector written: an ordinary critic does the inspection.
    for (const auto& critic : _criticsList) {
      if (critic->type() == 0) inspectors.push_back(critic);
    }
  }
  return utils::ArrayTools::randomElement(inspectors).value_or(nullptr);
}

}  // namespace dataAccessors
