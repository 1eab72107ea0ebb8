// One way for every program of the project to read its command line: each option is declared
// with what its value must be, and anything else is refused with a reason (an unknown option,
// a missing value, an option given twice, a number with signs, blanks or more than digits).
// "--help" (or "-h") anywhere asks for the usage.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// A whole number written as digits only, with one leading minus when `min` is negative, within
// [min, max]. Nothing for anything else (" 3", "+3", "", "1e3", "0x10", out of range).
std::optional<int64_t> parseWholeNumber(std::string_view text, int64_t min, int64_t max);
std::optional<uint64_t> parseUnsignedNumber(std::string_view text, uint64_t max = UINT64_MAX);

class OptionReader {
 public:
  // Reads a value; false with a reason (after the option's name) when it is unusable.
  using ValueReader = std::function<bool(std::string_view value, std::string& why)>;

  OptionReader(std::string program, std::string usage);

  // An option without a value: sets `out`, or does `act`.
  OptionReader& flag(std::string name, bool& out);
  OptionReader& flag(std::string name, std::function<void()> act);
  // An option with a value: not empty and not an option ("--x").
  OptionReader& text(std::string name, std::string& out);
  OptionReader& number(std::string name, int64_t min, int64_t max, int64_t& out);
  OptionReader& unsignedNumber(std::string name, uint64_t max, uint64_t& out);
  // An option whose value the program reads itself; `repeatable` lets it be given more than
  // once (each value read in order).
  OptionReader& custom(std::string name, ValueReader read, bool repeatable = false);
  // The next bare argument, in the order declared; all declared ones are required.
  OptionReader& positional(std::string name, std::string& out);
  // Any number of bare arguments after the declared ones, each read in turn.
  OptionReader& rest(std::string name, ValueReader read);

  enum class Outcome { Go, Help, Refused };
  Outcome read(int argc, const char* const* argv);
  // Why the last read was refused.
  const std::string& error() const { return error_; }

  // The whole handling of a command line: nothing when the program goes on; otherwise the exit
  // status, the usage having been printed (status 0 on stdout for --help, status 2 on stderr
  // after the reason for a refused line).
  std::optional<int> readOrExit(int argc, const char* const* argv);

 private:
  struct Option {
    std::string name;
    bool takesValue;
    bool repeatable;
    ValueReader read;           // for an option with a value
    std::function<void()> act;  // for one without
    int given = 0;
  };
  OptionReader& add(Option option);

  std::string program_, usage_, error_;
  std::vector<Option> options_;
  std::vector<std::pair<std::string, std::string*>> positionals_;
  std::string restName_;
  ValueReader rest_;
};

}  // namespace rt
