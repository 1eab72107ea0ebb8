#include "shapedsave.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace rt::saves {

namespace {

using J = nlohmann::json;

// Bytes a text holds as they are: printable ASCII but the quote and the backslash.
struct PlainBytes {
  bool plain[256] = {};
  constexpr PlainBytes() {
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  }
};
constexpr PlainBytes kPlain;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

void appendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | (cp >> 18));
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence of two to four bytes at p, or 0.
int utf8Length(const unsigned char* p, const unsigned char* end) {
  auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
  const unsigned char c = p[0];
  const ptrdiff_t left = end - p;
  int n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
  if (in(c, 0xC2, 0xDF)) {
    n = 2;
  } else if (in(c, 0xE0, 0xEF)) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (in(c, 0xF0, 0xF4)) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (left < n || !in(p[1], lo, hi)) return 0;
  for (int i = 2; i < n; ++i)
    if (!in(p[i], 0x80, 0xBF)) return 0;
  return n;
}

// A NUL byte ends the text, as it ends input for the general parser where a token begins: a
// file whose tail a crash left zero-filled still reads. No token may hold one, so a NUL inside
// a value is refused either way.
const unsigned char* untilNul(const unsigned char* p, size_t n) {
  const void* nul = std::memchr(p, 0, n);
  return nul ? static_cast<const unsigned char*>(nul) : p + n;
}

class Reader {
 public:
  Reader(std::string_view text, const SharedObject::Shape& shape)
      : p_(reinterpret_cast<const unsigned char*>(text.data())),
        end_(untilNul(p_, text.size())),
        shape_(shape) {}

  Read run() {
    parse();
    if (out_.fits()) {
      // The named fields go in once read, each with the last value the file gave it.
      for (size_t i = 0; i < lists_.size(); ++i)
        if (lists_[i]) out_.lists[shape_.textLists[i]] = std::move(*lists_[i]);
      for (size_t i = 0; i < flags_.size(); ++i)
        if (flags_[i]) out_.data[shape_.flags[i]] = *flags_[i];
    }
    return std::move(out_);
  }

 private:
  void parse() {
    // A byte order mark is allowed at the very start, and only a whole one.
    if (p_ < end_ && *p_ == 0xEF) {
      if (end_ - p_ < 3 || p_[1] != 0xBB || p_[2] != 0xBF) return void(invalid());
      p_ += 3;
    }
    space();
    if (at('[')) return void(fail("not a JSON object"));
    if (!at('{')) {
      // A well-formed value of another kind is no object; anything else is no JSON.
      if (scalar(nullptr)) fail("not a JSON object");
      return;
    }
    if (!object()) return;
    space();
    if (p_ != end_) invalid();
  }
  bool fail(std::string reason) {
    if (out_.why.empty()) out_.why = std::move(reason);
    return false;
  }
  bool invalid() { return fail("not valid JSON"); }
  bool notAList(const std::string& key) { return fail("\"" + key + "\" is not a list of texts"); }
  bool enter() { return ++depth_ <= kMaxDepth || fail("nested too deep"); }
  bool countOther() {
    if (++others_ <= kMaxOtherValues) return true;
    return fail("more than " + std::to_string(kMaxOtherValues) +
                " values in fields the program does not read");
  }

  void space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool at(char c) const { return p_ < end_ && *p_ == c; }
  // Steps over `c` and the space after it, if `c` is next.
  bool take(char c) {
    if (!at(c)) return false;
    ++p_;
    space();
    return true;
  }
  bool scalarStart() const {
    return p_ < end_ && (*p_ == '"' || *p_ == '-' || isDigit(char(*p_)) || *p_ == 't' ||
                         *p_ == 'f' || *p_ == 'n');
  }

  // The top-level object, its opening brace next.
  bool object() {
    ++p_;
    ++depth_;
    space();
    if (take('}')) return true;
    std::string key;
    for (;;) {
      if (!at('"') || !text(key)) return invalid();
      space();
      if (!take(':')) return invalid();
      size_t list = 0, flag = 0;
      while (list < shape_.textLists.size() && shape_.textLists[list] != key) ++list;
      while (flag < shape_.flags.size() && shape_.flags[flag] != key) ++flag;
      bool ok = false;
      if (flag < shape_.flags.size())
        ok = this->flag(flags_[flag]);
      else if (list < shape_.textLists.size())
        ok = textList(key, lists_[list]);
      else
        ok = other(out_.data[key]);
      if (!ok) return false;
      space();
      if (take(',')) continue;
      if (take('}')) return true;
      return invalid();
    }
  }

  // A field the shape names as a list of texts: the list, or null for none.
  bool textList(const std::string& key, std::optional<TextList>& into) {
    if (at('{')) return notAList(key);
    if (!at('[')) {
      J value;
      if (!scalar(&value)) return false;
      if (!value.is_null()) return notAList(key);
      into.reset();
      return true;
    }
    TextList& list = into ? *into : into.emplace();
    list.clear();
    ++p_;
    space();
    if (take(']')) return true;
    if (!reserved_ && at('"')) {
      // Room for the rest of the file, once: a list given again grows as it goes. Each text takes
      // two quotes and a comma at least.
      reserved_ = true;
      const size_t rest = size_t(end_ - p_);
      list.reserve(std::min<size_t>(std::count(p_, end_, '"') / 2, rest / 3 + 1), rest);
    }
    std::string scratch;
    std::string_view entry;
    for (;;) {
      if (at('"')) {
        if (!text(scratch, entry)) return false;
        list.push_back(entry);
      } else if (at('[') || at('{')) {
        return notAList(key);
      } else {
        // Anything but a text is not a list of texts, once it is well-formed.
        return scalar(nullptr) && notAList(key);
      }
      space();
      if (take(',')) continue;
      if (at(']')) return ++p_, true;
      return invalid();
    }
  }

  // A field the shape names as a flag: on or off by the value's truth, a list or an object (read
  // through, kept nowhere) being on.
  bool flag(std::optional<bool>& on) {
    if (at('[') || at('{')) {
      on = true;
      return skip();
    }
    if (at('-') || (p_ < end_ && isDigit(char(*p_)))) {
      std::string_view token;
      bool integer = false;
      if (!numberToken(token, integer)) return false;
      // An integer of up to 19 digits fits 64 bits: it is on when a digit is not 0.
      if (integer && token.size() <= 19) {
        on = token.find_first_not_of("-0") != std::string_view::npos;
        return true;
      }
      J value;
      if (!convert(token, integer, &value)) return false;
      on = value.get<double>() != 0;
      return true;
    }
    J value;
    if (!scalar(&value)) return false;
    on = false;
    if (value.is_boolean()) on = value.get<bool>();
    if (value.is_string()) on = !value.get_ref<const std::string&>().empty();
    return true;
  }

  // A value in a field the shape does not name: kept as it is, every value counted.
  bool other(J& into) {
    const bool list = at('[');
    if (!list && !at('{')) {
      J value;
      if (!scalar(&value) || !countOther()) return false;
      into = std::move(value);
      return true;
    }
    if (!countOther()) return false;
    into = list ? J::array() : J::object();
    if (!enter()) return false;
    ++p_;
    space();
    if (take(list ? ']' : '}')) return --depth_, true;
    std::string key;
    for (;;) {
      if (list) {
        auto& items = into.get_ref<J::array_t&>();
        items.emplace_back();
        if (!value() || !other(items.back())) return false;
      } else {
        if (!at('"') || !text(key)) return invalid();
        space();
        if (!take(':')) return invalid();
        if (!value() || !other(into[key])) return false;
      }
      space();
      if (take(',')) continue;
      if (take(list ? ']' : '}')) return --depth_, true;
      return invalid();
    }
  }

  // A value read for its form and depth only.
  bool skip() {
    const bool list = at('[');
    if (!list && !at('{')) return scalar(nullptr);
    if (!enter()) return false;
    ++p_;
    space();
    if (take(list ? ']' : '}')) return --depth_, true;
    std::string key;
    for (;;) {
      if (!list) {
        if (!at('"') || !text(key)) return invalid();
        space();
        if (!take(':')) return invalid();
      }
      if (!value() || !skip()) return false;
      space();
      if (take(',')) continue;
      if (take(list ? ']' : '}')) return --depth_, true;
      return invalid();
    }
  }

  // Is a value next (after a colon or a comma)?
  bool value() { return at('[') || at('{') || scalarStart() || invalid(); }

  // A text, a number, true, false or null: read whole, into `value` when given.
  bool scalar(J* value) {
    if (!scalarStart()) return invalid();
    if (*p_ == '"') {
      std::string s;
      if (!text(s)) return false;
      if (value) *value = std::move(s);
      return true;
    }
    if (*p_ == 't' || *p_ == 'f' || *p_ == 'n') {
      static constexpr std::string_view kWords[] = {"true", "false", "null"};
      for (std::string_view word : kWords) {
        if (char(*p_) != word[0]) continue;
        if (size_t(end_ - p_) < word.size() ||
            std::string_view(reinterpret_cast<const char*>(p_), word.size()) != word)
          return invalid();
        p_ += word.size();
        if (value) *value = word == "null" ? J(nullptr) : J(word == "true");
        return true;
      }
    }
    return number(value);
  }

  // A number: an integer that fits 64 bits stays one, any other becomes a double, and one past
  // every double is refused.
  bool number(J* value) {
    std::string_view token;
    bool integer = false;
    return numberToken(token, integer) && convert(token, integer, value);
  }
  // A number's bytes, checked for form.
  bool numberToken(std::string_view& token, bool& integer) {
    const unsigned char* start = p_;
    auto digits = [this] {
      const unsigned char* from = p_;
      while (p_ < end_ && isDigit(char(*p_))) ++p_;
      return p_ > from;
    };
    if (at('-')) ++p_;
    if (at('0')) {
      ++p_;
    } else if (!digits()) {
      return invalid();
    }
    integer = true;
    if (at('.')) {
      ++p_;
      integer = false;
      if (!digits()) return invalid();
    }
    if (at('e') || at('E')) {
      ++p_;
      integer = false;
      if (at('+') || at('-')) ++p_;
      if (!digits()) return invalid();
    }
    token = std::string_view(reinterpret_cast<const char*>(start), size_t(p_ - start));
    return true;
  }
  bool convert(std::string_view bytes, bool integer, J* value) {
    const std::string token(bytes);  // the C library wants a terminated text
    errno = 0;
    if (integer && token[0] == '-') {
      const long long n = std::strtoll(token.c_str(), nullptr, 10);
      if (errno == 0) {
        if (value) *value = int64_t(n);
        return true;
      }
    } else if (integer) {
      const unsigned long long n = std::strtoull(token.c_str(), nullptr, 10);
      if (errno == 0) {
        if (value) *value = uint64_t(n);
        return true;
      }
    }
    const double d = std::strtod(token.c_str(), nullptr);
    if (!std::isfinite(d)) return invalid();
    if (value) *value = d;
    return true;
  }

  // A text, its opening quote next, decoded into `s`: escapes resolved (a surrogate pair into
  // one character), raw bytes only well-formed UTF-8 and no control bytes.
  bool text(std::string& s) {
    std::string_view view;
    if (!text(s, view)) return false;
    if (view.data() != s.data()) s.assign(view);
    return true;
  }
  // The same, answering a view of the file's own bytes when the text holds no escape (and of
  // `s` when it does), which spares a copy.
  bool text(std::string& s, std::string_view& view) {
    s.clear();
    ++p_;
    const unsigned char* run = p_;  // bytes not yet copied into s
    bool escaped = false;
    for (;;) {
      while (p_ < end_ && kPlain.plain[*p_]) ++p_;
      if (p_ == end_) return invalid();
      const unsigned char c = *p_;
      if (c == '"') {
        const std::string_view rest(reinterpret_cast<const char*>(run), size_t(p_ - run));
        ++p_;
        if (!escaped) {
          view = rest;
          return true;
        }
        s.append(rest);
        view = s;
        return true;
      }
      if (c == '\\') {
        escaped = true;
        s.append(reinterpret_cast<const char*>(run), size_t(p_ - run));
        ++p_;
        if (!escape(s)) return invalid();
        run = p_;
        continue;
      }
      if (c < 0x80) return invalid();  // a control byte
      const int n = utf8Length(p_, end_);
      if (n == 0) return invalid();
      p_ += n;
    }
  }

  // The escape after a backslash.
  bool escape(std::string& s) {
    if (p_ == end_) return false;
    const unsigned char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        s += char(c);
        return true;
      case 'b':
        s += '\b';
        return true;
      case 'f':
        s += '\f';
        return true;
      case 'n':
        s += '\n';
        return true;
      case 'r':
        s += '\r';
        return true;
      case 't':
        s += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    uint32_t cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // the second half of a pair, alone
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(s, cp);
    return true;
  }
  bool hex4(uint32_t& cp) {
    if (end_ - p_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const int h = hexDigit(char(*p_++));
      if (h < 0) return false;
      cp = cp * 16 + uint32_t(h);
    }
    return true;
  }

  const unsigned char* p_;
  const unsigned char* const end_;
  const SharedObject::Shape& shape_;
  Read out_;
  int depth_ = 0;
  int others_ = 0;
  bool reserved_ = false;
  // The last value of each named field, in the shape's order.
  std::vector<std::optional<TextList>> lists_ =
      std::vector<std::optional<TextList>>(shape_.textLists.size());
  std::vector<std::optional<bool>> flags_ = std::vector<std::optional<bool>>(shape_.flags.size());
};

}  // namespace

size_t utf8LengthAt(std::string_view text, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  return size_t(utf8Length(p + i, p + text.size()));
}

Read readShaped(std::string_view text, const SharedObject::Shape& shape) {
  return Reader(text, shape).run();
}

}  // namespace rt::saves
