// The save reader that scans the bytes itself gives what a reading by nlohmann's parser gives,
// the same data or the same reason for refusing, on every document: escapes, surrogate pairs,
// UTF-8, numbers at and past the limits, nesting, budgets, and bytes broken at random.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shapedsave.h"

namespace {

// The reference: the same reading done by events from nlohmann's own parser, a byte at a time.
class SaxReference : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit SaxReference(const rt::SharedObject::Shape& shape) : shape_(shape) {}

  nlohmann::json data = nlohmann::json::object();
  std::string why;  // why the file does not fit, when it does not

  // Called after the parse.
  bool fits() const { return why.empty(); }

  bool null() override { return value(nullptr, true, false); }
  bool boolean(bool v) override { return value(v, false, v); }
  bool number_integer(number_integer_t v) override { return value(v, false, v != 0); }
  bool number_unsigned(number_unsigned_t v) override { return value(v, false, v != 0); }
  bool number_float(number_float_t v, const string_t&) override { return value(v, false, v != 0); }
  bool string(string_t& v) override {
    if (depth_ == 2 && list_) {
      list_->push_back(std::move(v));
      return true;
    }
    const bool on = !v.empty();
    return value(std::move(v), false, on);
  }
  bool binary(binary_t&) override { return fail("not valid JSON"); }

  bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
  bool start_array(std::size_t) override {
    if (depth_ == 0) return fail("not a JSON object");
    if (depth_ == 1 && field_ == Field::TextList) {
      data[key_] = nlohmann::json::array();
      list_ = &data[key_];
      ++depth_;
      return true;
    }
    return open(nlohmann::json::array());
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    if (!kept_.empty()) {
      keptKey_ = k;
      return true;
    }
    if (depth_ != 1) return true;
    key_ = k;
    field_ = Field::Other;
    for (const auto& name : shape_.textLists)
      if (name == k) field_ = Field::TextList;
    for (const auto& name : shape_.flags)
      if (name == k) field_ = Field::Flag;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return fail("not valid JSON");
  }

 private:
  enum class Field { Other, TextList, Flag };
  static constexpr int kMaxOtherValues = rt::saves::kMaxOtherValues;

  bool fail(const std::string& reason) {
    if (why.empty()) why = reason;
    return false;
  }
  // A scalar: at the top it is not an object; as a field it is kept by its kind; inside a text
  // list anything but a text does not fit.
  bool value(nlohmann::json v, bool isNull, bool on) {
    if (depth_ == 0) return fail("not a JSON object");
    if (!kept_.empty()) return keep(std::move(v)) != nullptr;
    if (depth_ == 2 && list_) return notAList();
    if (depth_ != 1) return true;
    if (field_ == Field::Flag) {
      data[key_] = on;
    } else if (field_ == Field::TextList) {
      if (!isNull) return notAList();
      data[key_] = nullptr;  // null is no list at all
    } else {
      if (!countOther()) return false;
      data[key_] = std::move(v);
    }
    return true;
  }
  bool open(nlohmann::json container) {
    if (depth_ == 0 && started_) return fail("not a JSON object");
    if (depth_ == 0) {
      started_ = true;
    } else if (!kept_.empty()) {
      nlohmann::json* kept = keep(std::move(container));
      if (!kept) return false;
      kept_.push_back(kept);
    } else if (depth_ == 1 && field_ == Field::Flag) {
      data[key_] = true;  // an object or a list, empty or not, is on
    } else if (depth_ == 1 && field_ == Field::TextList) {
      return notAList();
    } else if (depth_ == 1) {
      if (!countOther()) return false;
      data[key_] = std::move(container);
      kept_.push_back(&data[key_]);
    } else if (depth_ == 2 && list_) {
      return notAList();
    }
    if (++depth_ > rt::saves::kMaxDepth) return fail("nested too deep");
    return true;
  }
  bool close() {
    // Every container opened while one is kept is kept too, so they close in turn.
    if (!kept_.empty()) kept_.pop_back();
    if (--depth_ == 1) list_ = nullptr;
    return true;
  }
  // Adds a value to the kept container being read; answers where it went.
  nlohmann::json* keep(nlohmann::json v) {
    if (!countOther()) return nullptr;
    nlohmann::json& into = *kept_.back();
    if (into.is_array()) {
      into.push_back(std::move(v));
      return &into.back();
    }
    into[keptKey_] = std::move(v);
    return &into[keptKey_];
  }
  bool countOther() {
    if (++others_ <= kMaxOtherValues) return true;
    return fail("more than " + std::to_string(kMaxOtherValues) +
                " values in fields the program does not read");
  }
  bool notAList() { return fail("\"" + key_ + "\" is not a list of texts"); }

  const rt::SharedObject::Shape& shape_;
  int depth_ = 0;
  bool started_ = false;
  std::string key_;
  Field field_ = Field::Other;
  nlohmann::json* list_ = nullptr;  // the text list being read, at depth 2
  // The containers of another field being read, outermost first.
  std::vector<nlohmann::json*> kept_;
  std::string keptKey_;
  int others_ = 0;
};

struct Outcome {
  std::string why;
  nlohmann::json data;  // the text lists back in, as lists of texts
};

Outcome reference(const std::string& text, const rt::SharedObject::Shape& shape) {
  SaxReference reader(shape);
  nlohmann::json::sax_parse(text, &reader);
  if (!reader.fits()) return {reader.why, {}};
  // A list given as null is none.
  for (const auto& name : shape.textLists)
    if (auto it = reader.data.find(name); it != reader.data.end() && it->is_null())
      reader.data.erase(it);
  return {reader.why, reader.data};
}

Outcome scanned(const std::string& text, const rt::SharedObject::Shape& shape) {
  rt::saves::Read read = rt::saves::readShaped(text, shape);
  if (!read.fits()) return {read.why, {}};
  for (const auto& [name, list] : read.lists) {
    EXPECT_FALSE(read.data.contains(name));
    auto& texts = read.data[name] = nlohmann::json::array();
    for (std::string_view t : list) texts.push_back(std::string(t));
  }
  return {read.why, read.data};
}

const rt::SharedObject::Shape kShape{.textLists = {"list"}, .flags = {"on"}};

void expectSame(const std::string& text) {
  const Outcome want = reference(text, kShape), got = scanned(text, kShape);
  EXPECT_EQ(got.why, want.why) << nlohmann::json(text).dump(
      -1, ' ', true, nlohmann::json::error_handler_t::replace);
  EXPECT_EQ(got.data, want.data) << nlohmann::json(text).dump(
      -1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Random documents near the save's shape, made of the pieces where readers go wrong.
class Maker {
 public:
  explicit Maker(uint32_t seed) : rng_(seed) {}

  std::string document() {
    std::string out;
    if (pick(20) == 0) out += "\xEF\xBB\xBF";
    out += space();
    if (pick(15) == 0) {
      out += value(0);
    } else {
      out += "{" + space();
      const int fields = pick(5);
      for (int i = 0; i < fields; ++i) {
        if (i) out += "," + space();
        static const char* kKeys[] = {"list", "on", "x", "list", "\\u006cist", "on "};
        out += "\"" + std::string(kKeys[pick(6)]) + "\"" + space() + ":" + space();
        out += pick(3) == 0 ? textList() : value(1);
        out += space();
      }
      out += "}";
    }
    out += space();
    return mutate(std::move(out));
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Mostly a well-formed piece, now and then a broken one.
  template <size_t N, size_t M>
  const char* either(const char* const (&good)[N], const char* const (&bad)[M]) {
    return pick(40) == 0 ? bad[pick(int(M))] : good[pick(int(N))];
  }

  std::string space() {
    static const char* const kGood[] = {"", "", "", " ", "\n", "\t\r "};
    static const char* const kBad[] = {"\f", "\v", "\xC2\xA0"};
    return either(kGood, kBad);
  }

  std::string text() {
    static const char* const kGood[] = {"a",
                                        "Dish",
                                        " ",
                                        "\\\"",
                                        "\\\\",
                                        "\\/",
                                        "\\b\\f\\n\\r\\t",
                                        "\\u00e9",
                                        "\\u0000",
                                        "\\uD83D\\uDE00",
                                        "\\ud83d\\ude00",
                                        "\xC3\xA9",
                                        "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80",
                                        "\xF4\x8F\xBF\xBF",
                                        "\x7F",
                                        "\xED\x9F\xBF",
                                        "\xEE\x80\x80",
                                        "zzzzzzzzzzzzzzzzzzzz"};
    static const char* const kBad[] = {"\\uD83D",
                                       "\\uDE00",
                                       "\\uD83Dx",
                                       "\\uD83D\\u0041",
                                       "\\u12",
                                       "\\uZZZZ",
                                       "\\x",
                                       "\\",
                                       "\xC0\xAF",
                                       "\xC2",
                                       "\xED\xA0\x80",
                                       "\xE0\x80\x80",
                                       "\xF4\x90\x80\x80",
                                       "\xF5\x80\x80\x80",
                                       "\x80",
                                       "\xFF",
                                       "\x01",
                                       "\x1F"};
    std::string out = "\"";
    const int n = pick(4);
    for (int i = 0; i < n; ++i) out += either(kGood, kBad);
    return out + "\"";
  }

  std::string scalar() {
    static const char* const kGood[] = {"0",
                                        "-0",
                                        "1",
                                        "-1",
                                        "1.5e3",
                                        "2E-2",
                                        "-2.5e+3",
                                        "1e-400",
                                        "0.0",
                                        "-0.0",
                                        "9223372036854775807",
                                        "9223372036854775808",
                                        "-9223372036854775808",
                                        "-9223372036854775809",
                                        "18446744073709551615",
                                        "18446744073709551616",
                                        "123456789012345678901234567890",
                                        "true",
                                        "false",
                                        "null"};
    static const char* const kBad[] = {"01",    "-",      "1.",   ".5",   "1e",   "1e+",
                                       "1e999", "-1e999", "tru",  "nul",  "fals", "truex",
                                       "nan",   "+1",     "0x10", "1.5.3"};
    return pick(3) == 0 ? text() : either(kGood, kBad);
  }

  std::string value(int depth) {
    const int kind = depth > 66 ? 0 : pick(depth < 3 ? 4 : 8);
    if (kind == 1 || (kind >= 4 && pick(30) == 0)) {
      // Deep runs, past the reader's limit now and then.
      std::string out = "[" + space();
      const int n = pick(3);
      for (int i = 0; i < n; ++i) out += (i ? "," : "") + value(depth + 1 + pick(2) * 10);
      return out + space() + "]";
    }
    if (kind == 2) {
      std::string out = "{" + space();
      const int n = pick(3);
      for (int i = 0; i < n; ++i)
        out += std::string(i ? "," : "") + text() + space() + ":" + space() + value(depth + 1);
      return out + space() + "}";
    }
    return scalar();
  }

  std::string textList() {
    std::string out = "[" + space();
    const int n = pick(6);
    for (int i = 0; i < n; ++i) {
      if (i) out += space() + "," + space();
      out += pick(8) == 0 ? value(2) : text();
    }
    return out + space() + "]";
  }

  // Now and then a byte broken, dropped, added or the end cut off.
  std::string mutate(std::string s) {
    static const char kBytes[] = "{}[],:\"\\ 0-ne\x80\xC3\xEF";
    const int edits = pick(4) == 0 ? 1 + pick(3) : 0;
    for (int i = 0; i < edits && !s.empty(); ++i) {
      const size_t at = size_t(pick(int(s.size())));
      const char byte = kBytes[pick(int(sizeof kBytes) - 1)];
      switch (pick(4)) {
        case 0:
          s[at] = byte;
          break;
        case 1:
          s.erase(at, 1);
          break;
        case 2:
          s.insert(at, 1, byte);
          break;
        case 3:
          s.resize(at);
          break;
      }
    }
    return s;
  }

  std::mt19937 rng_;
};

TEST(ShapedSaveReader, ReadsLikeTheParserOnRandomDocuments) {
  Maker maker(20261217);
  int fitting = 0;
  for (int i = 0; i < 30000; ++i) {
    const std::string doc = maker.document();
    expectSame(doc);
    if (::testing::Test::HasFailure()) break;  // the first difference says enough
    fitting += rt::saves::readShaped(doc, kShape).fits();
  }
  // The documents reach both outcomes often, or the comparison proves little.
  EXPECT_GT(fitting, 3000);
  EXPECT_LT(fitting, 27000);
}

TEST(ShapedSaveReader, ReadsLikeTheParserOnTheFuzzCorpusAndItsBudgets) {
  for (const auto& entry :
       std::filesystem::directory_iterator(QM_SOURCE_DIR "/tests/fuzz/corpus/save")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    expectSame(bytes.str());
  }
  // The budget of other values, just within and just past it, counted in lists and objects.
  for (int n : {rt::saves::kMaxOtherValues - 1, rt::saves::kMaxOtherValues}) {
    std::string doc = R"({"list":["A"],"x":[)";
    for (int i = 1; i < n; ++i) doc += i % 2 ? "1," : "{\"k\":2},";
    expectSame(doc + "null]}");
  }
  // NUL bytes: after the document (a tail a crash left zero-filled), where a token begins and
  // inside one.
  using namespace std::string_literals;
  for (const std::string& doc :
       {R"({"list":["A"]})"s + '\0', R"({"list":["A"]} )"s + "\0\0\n"s,
        R"({"list":["A"])"s + '\0' + "}", R"({"list":["A)"s + '\0' + "\"]}",
        R"({"on":tr)"s + '\0' + "ue}", "\0"s})
    expectSame(doc);
  // Exactly as deep as allowed, and one deeper, in a kept field and in a flag.
  for (int depth : {62, 63, 64}) {
    expectSame(R"({"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}");
    expectSame(R"({"on":)" + std::string(depth, '{') + "}");
  }
}

TEST(ShapedSaveReader, DecodesEscapesIntoUtf8) {
  const auto read =
      rt::saves::readShaped(R"({"list":["\u00e9\ud83d\ude00\n\u0000\/","\u20AC"]})", kShape);
  ASSERT_TRUE(read.fits()) << read.why;
  EXPECT_EQ(read.lists.at("list"),
            (rt::TextList{std::string_view("\xC3\xA9\xF0\x9F\x98\x80\n\0/", 9), "\xE2\x82\xAC"}));
}

}  // namespace
