/*
 * Converts between doubles and text, and from UTF-8 to UTF-16, in the manner of ECMAScript. The
 * two parsers first trim white space by decoded code point and then work on single bytes, since
 * their grammar is ASCII. toFixed hands very large values to numberToString, and toInt32 builds on
 * toUint32. There is no shared state.
 */
#include "rt/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace rt {

namespace {

constexpr double kTwo32 = 4294967296.0;

// Decodes one UTF-8 sequence at s[i]; malformed bytes count as one replacement character each.
char32_t decodeUtf8(std::string_view s, size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  // The bounds check comes first, so a sequence cut off by the end of the text counts as
  // malformed.
  auto cont = [&](size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  auto bits = [&](size_t k) { return static_cast<char32_t>(s[i + k] & 0x3F); };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // Lead bytes 0xC0 and 0xC1 are left out: they could only encode values that fit in one byte.
  if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | bits(1);
    i += 2;
    return c;
  }
  if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
    if (c >= 0x800) {
      i += 3;
      return c;
    }
  }
  if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
    char32_t c =
        (static_cast<char32_t>(b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
    // Refuses overlong forms and values past the last code point: F4 90 80 80 would give 0x110000.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      i += 4;
      return c;
    }
  }
  // Only one byte is skipped, so the next is tried as a start of its own: E2 41 gives a
  // replacement character and then "A".
  ++i;
  return 0xFFFD;
}

bool isJsSpace(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The text without the language's white space at either end.
std::string_view trim(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    size_t next = start;
    if (!isJsSpace(decodeUtf8(s, next))) break;
    start = next;
  }
  size_t end = start;
  // Scans forward, moving `end` past each character that is not a space. Inner spaces therefore
  // stay and trailing ones fall off: " a b " gives "a b".
  for (size_t i = start; i < s.size();) {
    bool space = isJsSpace(decodeUtf8(s, i));
    if (!space) end = i;
  }
  return s.substr(start, end - start);
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Larger than the highest radix, 36, so a single comparison with the radix also rejects
  // non-digits.
  return 99;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int32_t toInt32(double v) {
  // Values from 2^31 up wrap to negative: 2147483648.0 gives -2147483648.
  return static_cast<int32_t>(toUint32(v));
}

uint32_t toUint32(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), kTwo32);
  // fmod keeps the sign of its first argument, and converting a negative double to unsigned is
  // undefined. -1.5 truncates to -1 and becomes 4294967295.
  if (m < 0) m += kTwo32;
  return static_cast<uint32_t>(m);
}

double round(double v) {
  if (!std::isfinite(v)) return v;
  // Ties go up: 2.5 gives 3 and -2.5 gives -2. Flooring v + 0.5 instead would turn
  // 0.49999999999999994 into 1, because the sum itself rounds.
  double f = std::floor(v);
  // v - f is exact for every finite double.
  double r = (v - f >= 0.5) ? f + 1 : f;
  // Keeps the sign of a negative value that rounds to zero, such as -0.2.
  if (r == 0 && std::signbit(v)) return -0.0;
  return r;
}

std::string numberToString(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Both zeros print alike; the sign of -0.0 is dropped.
  if (v == 0) return "0";

  // Shortest round-trip digits, then the language's layout around the decimal exponent.
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
  std::string_view sci(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
  std::string out;
  if (sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits.push_back(c);
  int exp10 = 0;
  std::string_view expText = sci.substr(ePos + 1);
  // from_chars does not accept a leading plus.
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp10);

  int k = static_cast<int>(digits.size());
  int n = exp10 + 1;  // the value is 0.digits * 10^n
  // 1500 has digits "15" and n = 4, so two zeros are appended. 123.45 has n = 3 and is split after
  // "123". 0.00015 has n = -3, giving three zeros after the point. 1e21 (n = 22) and 1e-7 (n = -6)
  // fall just outside and take the exponent form.
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<size_t>(n));
    out.push_back('.');
    out += digits.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (k > 1) {
      out.push_back('.');
      out += digits.substr(1);
    }
    out.push_back('e');
    out.push_back(n - 1 >= 0 ? '+' : '-');
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

std::string toFixed(double v, int digits) {
  if (digits < 0) digits = 0;
  if (digits > 100) digits = 100;
  if (std::isnan(v)) return "NaN";
  // Infinities leave here as well. What remains has at most 21 integer digits, so the buffer below
  // is large enough.
  if (std::fabs(v) >= 1e21) return numberToString(v);

  // Taken from the input and not the result: -0.001 to two digits gives "-0.00", while -0.0 has no
  // sign.
  std::string sign = v < 0 ? "-" : "";
  double a = std::fabs(v);
  // The exact decimal expansion of the binary value (at most 1074 fraction digits), rounded by
  // hand so that an exact tie goes up rather than to even.
  std::array<char, 1200> buf{};
  int len = std::snprintf(buf.data(), buf.size(), "%.1080f", a);
  std::string exact(buf.data(), static_cast<size_t>(len));
  size_t point = exact.find('.');
  std::string intPart = exact.substr(0, point);
  std::string frac = exact.substr(point + 1);
  std::string kept = intPart + frac.substr(0, static_cast<size_t>(digits));
  // One digit decides, since the expansion is exact. 2.5 to no digits gives "3", but 1.005 to two
  // gives "1.00" because the stored value lies just below 1.005.
  if (frac[static_cast<size_t>(digits)] >= '5') {
    // Carries through nines: 9.99 to one digit keeps "99", which turns to "00" and gains a leading
    // 1.
    size_t i = kept.size();
    while (i > 0) {
      --i;
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
      if (i == 0) kept.insert(kept.begin(), '1');
    }
  }
  // Measured after the carry, which may have lengthened the integer part: "100" with one digit
  // splits into "10" and "0".
  size_t intLen = kept.size() - static_cast<size_t>(digits);
  std::string out = sign + kept.substr(0, intLen);
  if (digits > 0) out += "." + kept.substr(intLen);
  return out;
}

double parseInt(std::string_view s, int radix) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  s = trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Radix 0 reads decimal, or hex after "0x"; radix 16 also skips a "0x".
  bool stripHex = radix == 0 || radix == 16;
  if (radix == 0) radix = 10;
  if (radix < 2 || radix > 36) return nan;
  if (stripHex && s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  }
  // Takes the longest run of valid digits and ignores the rest: "12px" gives 12. A bare "0x" has
  // nothing left after the prefix and gives NaN.
  size_t end = 0;
  while (end < s.size() && digitValue(s[end]) < radix) ++end;
  if (end == 0) return nan;
  double value = 0;
  if (radix == 10) {
    // Decimal digits go through the correctly rounded reader.
    std::from_chars(s.data(), s.data() + end, value);
  } else {
    for (size_t i = 0; i < end; ++i) value = value * radix + digitValue(s[i]);
  }
  return negative ? -value : value;
}

double toNumber(std::string_view s) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  s = trim(s);
  // Blank text is zero here, whereas parseInt gives NaN for it.
  if (s.empty()) return 0;
  // A signed hex string misses this branch and ends as NaN in the decimal check, as does a bare
  // "0x".
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    double value = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      int d = digitValue(s[i]);
      if (d >= 16) return nan;
      value = value * 16 + d;
    }
    return value;
  }
  bool negative = false;
  std::string_view body = s;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity")
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  // digits [. digits] [e [sign] digits], with at least one mantissa digit.
  size_t i = 0, mantissaDigits = 0;
  while (i < body.size() && isDigit(body[i])) ++i, ++mantissaDigits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && isDigit(body[i])) ++i, ++mantissaDigits;
  }
  // Also stops words such as "inf" and "nan", which from_chars would accept.
  if (mantissaDigits == 0) return nan;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t expStart = i;
    while (i < body.size() && isDigit(body[i])) ++i;
    if (i == expStart) return nan;
  }
  // The whole text must match, unlike in parseInt: "12px" is NaN.
  if (i != body.size()) return nan;
  // from_chars takes neither a leading '+' nor a bare trailing '.', so hand it a clean copy.
  std::string clean(body);
  if (clean.front() == '.') clean.insert(clean.begin(), '0');
  double value = 0;
  auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity and underflow zero, as ToNumber rounds out-of-range decimals.
    bool tiny = clean.find("e-") != std::string::npos || clean.find("E-") != std::string::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

size_t utf16Length(std::string_view utf8) {
  size_t n = 0;
  // Decodes just as toUtf16 does, so the count equals the length of its result, replacement
  // characters included.
  for (size_t i = 0; i < utf8.size();) n += decodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
  return n;
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for the whole result: one to three bytes give one unit, and four give two.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = decodeUtf8(utf8, i);
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600: its top ten bits, 0x3D, give 0xD83D and its low ten, 0x200, give
      // 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace rt
