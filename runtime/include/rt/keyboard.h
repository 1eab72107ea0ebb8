// Key codes as the game reads them from key events. Letters and digits use their upper-case
// ASCII codes.
#pragma once

#include <cstdint>

namespace rt::Keyboard {
constexpr uint32_t BACKSPACE = 8;
constexpr uint32_t TAB = 9;
constexpr uint32_t ENTER = 13;
constexpr uint32_t SHIFT = 16;
constexpr uint32_t CONTROL = 17;
constexpr uint32_t ESCAPE = 27;
constexpr uint32_t SPACE = 32;
constexpr uint32_t LEFT = 37;
constexpr uint32_t UP = 38;
constexpr uint32_t RIGHT = 39;
constexpr uint32_t DOWN = 40;
constexpr uint32_t A = 65;
constexpr uint32_t M = 77;
constexpr uint32_t R = 82;
constexpr uint32_t Z = 90;
constexpr uint32_t F10 = 121;
constexpr uint32_t F11 = 122;
// Device keys: far outside the 0..254 range of ordinary keys.
constexpr uint32_t BACK = 0x01000016;
constexpr uint32_t MENU = 0x01000012;
}  // namespace rt::Keyboard
