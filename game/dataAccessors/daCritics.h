// Loader of the critics document: every critic and health inspector in document order, and for
// each round 1..100 the ids of the ordinary critics who may visit. Rebuilt at the start of every
// round, so each visit starts from a fresh record.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataAccessors/daCritic.h"
#include "rt/xml.h"

namespace dataAccessors {

class daCritics {
 public:
  static constexpr const char* DOCUMENT = "data/critics.xml";

  // Reads the art pack's document and replaces the list and the round table.
  daCritics();
  // Loads the given document text in place of the pack's (tools and tests).
  explicit daCritics(std::string_view text, const std::string& documentName = DOCUMENT);

  // Builds the records and the round table (ordinary critics only). Raises rt::Error naming
  // the document, the critic and the field when a record would break the game later (a type,
  // leeway or tip percentage that is no number, an ordinary critic of a round below 1, a gender
  // other than "male" or "female", no voice) or when there is no ordinary critic at all; the list
  // and the table are then unchanged.
  std::vector<std::shared_ptr<daCritic>> _populateCritics(const rt::XmlDocument& xml);

  static const std::vector<std::shared_ptr<daCritic>>& getCriticList() { return _criticsList; }
  // Keys "round1" .. "round100".
  static const std::map<std::string, std::vector<int32_t>>& criticsAllowablePerRound() {
    return _criticsAllowablePerRound;
  }
  // The first critic with that id, or null.
  static std::shared_ptr<daCritic> getCriticById(int32_t id) { return _getCriticById(id); }
  static std::shared_ptr<daCritic> _getCriticById(int32_t id);
  // Every critic and inspector whose first round is at most `round`, in list order.
  static std::vector<std::shared_ptr<daCritic>> getCriticsByRound(int32_t round = 0);
  // An ordinary critic of the current round who has not visited in this game, recorded in
  // G::criticsChosen. The argument takes no part. A round without critics draws from every
  // ordinary critic; once all of them have visited, past visits are ignored. 0 only when no
  // document is loaded.
  static int32_t getRandomCriticByRound(int32_t round = 0);
  // The first critic whose name matches ignoring case, or null.
  static std::shared_ptr<daCritic> getCriticByName(std::string_view name);
  // A random health inspector (it may come again). With none in the document an ordinary
  // critic stands in, drawn without touching G::criticsChosen; null only when no document is
  // loaded.
  static std::shared_ptr<daCritic> getRandomHealthInspector();

 private:
  void load(std::string_view text, const std::string& documentName);

  std::shared_ptr<daCritic> _critic;
  static inline std::vector<std::shared_ptr<daCritic>> _criticsList;
  static inline std::map<std::string, std::vector<int32_t>> _criticsAllowablePerRound;
};

}  // namespace dataAccessors
