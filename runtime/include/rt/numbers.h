// Number semantics of the scripting language (ECMAScript's), in one place. Game arithmetic, money
// texts and data documents depend on these exact rules, so nothing else formats or converts
// numbers on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Truncates toward zero and wraps modulo 2^32; NaN and infinities give 0.
int32_t toInt32(double v);
// As toInt32, into 0 .. 2^32-1.
uint32_t toUint32(double v);
// Nearest integer with halves taken upward: round(4.5) == 5, round(-0.5) == -0.
double round(double v);
// Shortest decimal text that reads back as the same double: "8", "12.5", "-3.5", "NaN",
// "Infinity", "1e+21". Negative zero prints "0".
std::string numberToString(double v);
// Fixed-point text with `digits` decimals, rounded on the exact binary value, ties up
// (away from zero), as the scripting language's toFixed does: toFixed(0.125, 2) == "0.13".
std::string toFixed(double v, int digits);
// Leading integer of a text (after blanks, optional sign, in `radix`); NaN when none. Radix 0
// reads decimal, or hex after "0x"; radix 16 also skips a "0x".
double parseInt(std::string_view s, int radix = 10);
// Whole text as a number: trimmed, "" gives 0, "0x" hex, "Infinity", otherwise NaN.
double toNumber(std::string_view s);
// Length in UTF-16 code units of a UTF-8 text.
size_t utf16Length(std::string_view utf8);
// UTF-16 code units of a UTF-8 text (digests hash their low bytes).
std::u16string toUtf16(std::string_view utf8);

}  // namespace rt
