#include "dataAccessors/daDish.h"

#include "dataAccessors/daDishTypes.h"
#include "rt/numbers.h"
#include "rt/xml.h"

namespace dataAccessors {

daDish::daDish(const pugi::xml_node& xml) {
  _id = rt::xmlInt(rt::xmlAttribute(xml, "id"));
  _type = rt::xmlInt(rt::xmlChildText(xml, "type"));
  _round = rt::xmlInt(rt::xmlChildText(xml, "round"));
  _name = rt::xmlChildText(xml, "name");
  _nameC = _parse(_name);
  _donenessMod = rt::xmlReal(rt::xmlChildText(xml, "donenessMod"));
  _suggestedDoneness = rt::toInt32(daDishTypes::getDishTypeDonenessById(_type) * _donenessMod);
  _price = rt::xmlReal(rt::xmlChildText(xml, "price"));
  _feedback = rt::xmlList(rt::xmlChildText(xml, "feedback"));
  _particles = rt::xmlList(rt::xmlChildText(xml, "particles"));
  // A dish without food bits of its own throws vegetables.
  if (_particles.front().empty()) _particles = {"VEGGIES"};
}

std::optional<std::string> daDish::getFeedback(int32_t level) const {
  if (level < 0 || static_cast<size_t>(level) >= _feedback.size()) return std::nullopt;
  return _feedback[static_cast<size_t>(level)];
}

std::string daDish::_parse(std::string_view name) {
  std::string key = _quickReplace(name, "-", "_");
  key = _quickReplace(key, "!", "");
  key = _quickReplace(key, " ", "_");
  key = _quickReplace(key, "'", "");
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::string daDish::_quickReplace(std::string_view text, std::string_view find,
                                  std::string_view replacement) {
  if (find.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(find, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start));
    out.append(replacement);
    start = at + find.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace dataAccessors
