/*
 * Turns a command line into values in the caller's variables. Registration calls come first and
 * store closures and pointers to those variables, so the variables must outlive every read. A read
 * then walks the arguments once for help and once to match them, writing values as it goes, so a
 * refused line may leave earlier ones already set. readOrExit wraps that walk and turns its
 * outcome into printed text and an exit code.
 */
#include "rt/options.h"

#include <cstdio>
#include <utility>

namespace rt {

std::optional<uint64_t> parseUnsignedNumber(std::string_view text, uint64_t max) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<int64_t> parseWholeNumber(std::string_view text, int64_t min, int64_t max) {
  const bool negative = text.starts_with('-');
  // With a min of 0 or more, any minus sign is refused here, so even "-0" fails although its value
  // would be in range.
  if (negative && min >= 0) return std::nullopt;
  // The magnitude of INT64_MIN is one more than INT64_MAX.
  const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  const auto magnitude = parseUnsignedNumber(negative ? text.substr(1) : text, limit);
  if (!magnitude) return std::nullopt;
  // The negation is done on the unsigned value, where it wraps: "-5" gives 2^64 - 5, which casts
  // to -5, and a magnitude of 2^63 becomes INT64_MIN without signed overflow.
  const int64_t value =
      negative ? static_cast<int64_t>(0 - *magnitude) : static_cast<int64_t>(*magnitude);
  if (value < min || value > max) return std::nullopt;
  return value;
}

OptionReader::OptionReader(std::string program, std::string usage)
    : program_(std::move(program)), usage_(std::move(usage)) {}

OptionReader& OptionReader::add(Option option) {
  options_.push_back(std::move(option));
  return *this;
}

OptionReader& OptionReader::flag(std::string name, bool& out) {
  return flag(std::move(name), [&out] { out = true; });
}

OptionReader& OptionReader::flag(std::string name, std::function<void()> act) {
  return add({std::move(name), false, false, nullptr, std::move(act)});
}

OptionReader& OptionReader::text(std::string name, std::string& out) {
  return custom(std::move(name), [&out](std::string_view v, std::string&) {
    out = std::string(v);
    return true;
  });
}

OptionReader& OptionReader::number(std::string name, int64_t min, int64_t max, int64_t& out) {
  return custom(std::move(name), [&out, min, max](std::string_view v, std::string& why) {
    const auto n = parseWholeNumber(v, min, max);
    if (!n) {
      why = "needs a whole number from " + std::to_string(min) + " to " + std::to_string(max);
      return false;
    }
    out = *n;
    return true;
  });
}

OptionReader& OptionReader::unsignedNumber(std::string name, uint64_t max, uint64_t& out) {
  return custom(std::move(name), [&out, max](std::string_view v, std::string& why) {
    const auto n = parseUnsignedNumber(v, max);
    if (!n) {
      why = "needs a whole number from 0 to " + std::to_string(max);
      return false;
    }
    out = *n;
    return true;
  });
}

OptionReader& OptionReader::custom(std::string name, ValueReader read, bool repeatable) {
  return add({std::move(name), true, repeatable, std::move(read), nullptr});
}

OptionReader& OptionReader::positional(std::string name, std::string& out) {
  positionals_.emplace_back(std::move(name), &out);
  return *this;
}

OptionReader& OptionReader::rest(std::string name, ValueReader read) {
  restName_ = std::move(name);
  rest_ = std::move(read);
  return *this;
}

OptionReader::Outcome OptionReader::read(int argc, const char* const* argv) {
  error_.clear();
  // The counts start again so that one reader can read several lines; the caller's variables are
  // not reset.
  for (Option& o : options_) o.given = 0;
  auto refuse = [this](std::string why) {
    error_ = std::move(why);
    return Outcome::Refused;
  };
  // Help wins over any fault elsewhere on the line: whoever asks for it wants the usage.
  for (int i = 1; i < argc; ++i) {
    // This pass knows nothing of options that take values, so "-h" standing where a value belongs
    // also asks for help.
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return Outcome::Help;
  }
  size_t bare = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    Option* option = nullptr;
    for (Option& o : options_)
      if (o.name == a) option = &o;
    if (!option) {
      // A lone "-" or a negative number is an argument, not an option.
      const bool looksLikeOption = a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9');
      if (looksLikeOption) return refuse("unknown option " + a);
      // Bare arguments fill the positionals in the order they were registered; only the surplus
      // goes to the rest reader.
      if (bare < positionals_.size()) {
        *positionals_[bare++].second = a;
        continue;
      }
      if (!rest_) return refuse("unexpected argument " + a);
      std::string why;
      if (!rest_(a, why)) return refuse(restName_ + " " + a + " " + why);
      continue;
    }
    // Flags are registered as not repeatable, so giving the same one twice is refused before it
    // acts again.
    if (option->given++ > 0 && !option->repeatable) return refuse(a + " is given twice");
    if (!option->takesValue) {
      option->act();
      continue;
    }
    // A value never starts with "--": "--save-dir --mute" forgot the folder.
    if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--"))
      return refuse(a + " needs a value");
    // Stepping i past the value keeps the loop from reading it again as an argument. A single dash
    // is accepted here, so "-5" can reach a number option.
    const std::string_view value = argv[++i];
    if (value.empty()) return refuse(a + " needs a value");
    std::string why;
    if (!option->read(value, why))
      return refuse(a + " " + (why.empty() ? "has a malformed value" : why));
  }
  // Since positionals fill in order, bare is the index of the first one left empty.
  if (bare < positionals_.size()) return refuse("missing " + positionals_[bare].first);
  return Outcome::Go;
}

std::optional<int> OptionReader::readOrExit(int argc, const char* const* argv) {
  switch (read(argc, argv)) {
    case Outcome::Go:
      return std::nullopt;
    case Outcome::Help:
      std::fputs(usage_.c_str(), stdout);
      // Output to stdout may sit in a buffer, so a failed write can show only at the flush; help
      // then exits with 1.
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Outcome::Refused:
      break;
  }
  std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), error_.c_str(), usage_.c_str());
  return 2;
}

}  // namespace rt
