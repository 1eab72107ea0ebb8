// The command-line reader every program shares: what it takes, what it refuses and why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/options.h"

namespace {

// The targets start out false, zero or empty, so a field still at its default after a read shows
// that its option never arrived.
struct Read {
  rt::OptionReader::Outcome outcome;
  std::string error;
  bool mute = false;
  int64_t ticks = 0;
  uint64_t seed = 0;
  std::string dir;
  std::vector<std::string> shots;
};

// A reader with one option of each kind, as a program declares them.
Read readLine(std::vector<const char*> args) {
  // The reader fills these fields in place, so r is declared before it and outlives the read.
  Read r;
  // The program name takes the first place, as in main. Without it the first argument under test
  // would be passed over as the name.
  args.insert(args.begin(), "prog");
  rt::OptionReader reader("prog", "usage: prog\n");
  reader.flag("--mute", r.mute)
      .number("--ticks", -5, 1000, r.ticks)
      .unsignedNumber("--seed", UINT64_MAX, r.seed)
      .text("--dir", r.dir)
      .custom(
          "--shot",
          [&r](std::string_view v, std::string& why) {
            // The comma expression stores the reason and then returns false. The reader puts the
            // option's name in front, so "1" is refused with "--shot needs F:PATH".
            if (v.find(':') == std::string_view::npos) return why = "needs F:PATH", false;
            r.shots.emplace_back(v);
            return true;
          },
          true);
  // Unlike main's argv, this array has no null pointer after its last entry, so the reader has to
  // stop at the count.
  r.outcome = reader.read(static_cast<int>(args.size()), args.data());
  r.error = reader.error();
  return r;
}

using O = rt::OptionReader::Outcome;

TEST(OptionReader, ReadsWhatIsDeclared) {
  // A single leading dash does not stop a word from being a value: "-5" is the lowest tick allowed
  // and "-odd name" is plain text. The seed is 2^64 - 1, the largest that fits. Only --shot may
  // come twice here, and its values keep their order.
  const Read r = readLine({"--mute", "--ticks", "-5", "--seed", "18446744073709551615", "--dir",
                           "-odd name", "--shot", "1:a", "--shot", "2:b"});
  ASSERT_EQ(r.outcome, O::Go) << r.error;
  EXPECT_TRUE(r.mute);
  EXPECT_EQ(r.ticks, -5);
  EXPECT_EQ(r.seed, UINT64_MAX);
  EXPECT_EQ(r.dir, "-odd name");
  EXPECT_EQ(r.shots, (std::vector<std::string>{"1:a", "2:b"}));
}

TEST(OptionReader, RefusesWithAReason) {
  const struct {
    std::vector<const char*> args;
    // Matched as a part of the message, so a row may leave out the range. The numbers sit just
    // outside the limits: -6 and 1001 around -5 to 1000, and 2^64 for the seed, which would wrap
    // to 0 if overflow went unnoticed. "--5" fails earlier, as a missing value, because it starts
    // with two dashes.
    const char* error;
  } cases[] = {
      {{"--turbo"}, "unknown option --turbo"},
      {{"-x"}, "unknown option -x"},
      {{"stray"}, "unexpected argument stray"},
      {{"--mute", "--mute"}, "--mute is given twice"},
      {{"--dir", "a", "--dir", "b"}, "--dir is given twice"},
      {{"--dir"}, "--dir needs a value"},
      {{"--dir", ""}, "--dir needs a value"},
      {{"--dir", "--mute"}, "--dir needs a value"},
      {{"--shot", "1"}, "--shot needs F:PATH"},
      // Numbers are digits, with one leading minus only where negative values are allowed.
      {{"--seed", " -1"}, "--seed needs a whole number from 0 to 18446744073709551615"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--ticks", "+3"}, "--ticks needs a whole number from -5 to 1000"},
      {{"--ticks", " 3"}, "--ticks needs a whole number"},
      {{"--ticks", "3 "}, "--ticks needs a whole number"},
      {{"--ticks", "1e3"}, "--ticks needs a whole number"},
      {{"--ticks", "0x10"}, "--ticks needs a whole number"},
      {{"--ticks", "--5"}, "--ticks needs a value"},
      {{"--ticks", "-6"}, "--ticks needs a whole number"},
      {{"--ticks", "1001"}, "--ticks needs a whole number"},
      {{"--ticks", "99999999999999999999"}, "--ticks needs a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const Read r = readLine(c.args);
    EXPECT_EQ(r.outcome, O::Refused);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

// "--turbo" alone is refused, yet with "--help" after it the outcome is Help, so an earlier
// mistake must not settle the outcome before the whole line is searched.
TEST(OptionReader, HelpWinsAnywhereOnTheLine) {
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"--help"}, {"-h"}, {"--mute", "--help"}, {"--turbo", "--help"}}) {
    EXPECT_EQ(readLine(args).outcome, O::Help);
  }
}

TEST(OptionReader, BareArgumentsFillTheirPlacesInOrder) {
  std::string out, font;
  std::vector<std::string> ids;
  auto read = [&](std::vector<const char*> args, bool withRest) {
    // The targets are shared by all the calls below, so what an earlier line left is cleared
    // first.
    out.clear();
    font.clear();
    ids.clear();
    rt::OptionReader reader("prog", "usage\n");
    reader.positional("the output folder", out).positional("the font", font);
    if (withRest)
      reader.rest("id", [&ids](std::string_view v, std::string&) {
        ids.emplace_back(v);
        return true;
      });
    args.insert(args.begin(), "prog");
    const auto outcome = reader.read(static_cast<int>(args.size()), args.data());
    return std::pair{outcome, reader.error()};
  };
  EXPECT_EQ(read({"o", "f"}, false).first, O::Go);
  EXPECT_EQ(out, "o");
  EXPECT_EQ(font, "f");
  EXPECT_EQ(read({"o"}, false).second, "missing the font");
  EXPECT_EQ(read({"o", "f", "x"}, false).second, "unexpected argument x");
  // With a rest handler, "-3" arrives as a bare argument, though "-x" in the refusals above is an
  // unknown option.
  EXPECT_EQ(read({"o", "f", "x", "-3"}, true).first, O::Go);
  EXPECT_EQ(ids, (std::vector<std::string>{"x", "-3"}));
}

TEST(OptionReader, WholeNumbers) {
  // An empty optional equals no number, so a refused parse fails these checks too. The lowest
  // value has no positive counterpart in int64_t, so it cannot be parsed as a positive int64_t and
  // then negated.
  EXPECT_EQ(rt::parseWholeNumber("-9223372036854775808", INT64_MIN, INT64_MAX), INT64_MIN);
  EXPECT_EQ(rt::parseWholeNumber("9223372036854775807", INT64_MIN, INT64_MAX), INT64_MAX);
  EXPECT_EQ(rt::parseWholeNumber("9223372036854775808", INT64_MIN, INT64_MAX), std::nullopt);
  EXPECT_EQ(rt::parseWholeNumber("-", INT64_MIN, INT64_MAX), std::nullopt);
  EXPECT_EQ(rt::parseWholeNumber("--1", INT64_MIN, INT64_MAX), std::nullopt);
  // With a minimum of 0 the minus sign itself is refused, even though the value would be in range.
  EXPECT_EQ(rt::parseWholeNumber("-0", 0, 5), std::nullopt);
  EXPECT_EQ(rt::parseWholeNumber("007", 0, 10), 7);
  EXPECT_EQ(rt::parseUnsignedNumber("256", 255), std::nullopt);
  EXPECT_EQ(rt::parseUnsignedNumber("255", 255), 255u);
}

}  // namespace
