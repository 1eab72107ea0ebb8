// One undercooked or overcooked remark of a critic, with the degree written beside it (kept,
// never read).
#pragma once

#include <string>

namespace dataAccessors {

struct CriticQuote {
  std::string degree;
  std::string quote;
};

}  // namespace dataAccessors
