/*
 * Turns key events from the stage into flags that game code polls. Key-downs and key-ups set the
 * held and "just" tables and note the codes in reset lists; update clears the "just" flags through
 * those lists, so it belongs after the frame's polling. A separate list of held keys outlives
 * update and lasts until the key-up, which is how auto-repeat is recognised.
 */
#include "utils/KeyInput.h"

#include <algorithm>

#include "rt/display.h"
#include "rt/events.h"

namespace utils {

void KeyInput::init(rt::Stage& stage) {
  instance = std::make_shared<KeyInput>();
  stage.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::listen<&KeyInput::keyPressed>(instance),
                         false, 0, true);
  stage.addEventListener(rt::KeyboardEvent::KEY_UP, rt::listen<&KeyInput::keyReleased>(instance),
                         false, 0, true);
}

void KeyInput::keyPressed(rt::Event& event) {
  if (auto* k = dynamic_cast<rt::KeyboardEvent*>(&event)) keyDown(k->keyCode);
}

void KeyInput::keyReleased(rt::Event& event) {
  if (auto* k = dynamic_cast<rt::KeyboardEvent*>(&event)) keyUp(k->keyCode);
}

void KeyInput::keyDown(uint32_t code) {
  // This check also protects update, which indexes the tables with the listed codes unchecked.
  if (code >= TABLE_SIZE) return;
  keys[code] = true;
  // A key still in this list is held: this key-down is the platform's auto-repeat.
  if (std::find(cannotBeJustPressed.begin(), cannotBeJustPressed.end(), code) !=
      cannotBeJustPressed.end())
    return;
  keysJustPressed[code] = true;
  keysJustPressedToReset.push_back(code);
  cannotBeJustPressed.push_back(code);
}

void KeyInput::keyUp(uint32_t code) {
  if (code >= TABLE_SIZE) return;
  keys[code] = false;
  // The just-pressed flag is left alone, so a tap that begins and ends between two updates shows
  // as both pressed and released.
  keysJustReleased[code] = true;
  keysJustReleasedToReset.push_back(code);
  auto it = std::find(cannotBeJustPressed.begin(), cannotBeJustPressed.end(), code);
  if (it != cannotBeJustPressed.end()) cannotBeJustPressed.erase(it);
}

// Clears the held flag only; the "just" flags stay until update.
void KeyInput::resetKey(int32_t code) {
  set(keys, code, false);
}

// The auto-repeat list is kept, so a key held through the reset reads as held again at its next
// repeat, but not as just pressed until it has been released.
void KeyInput::resetKeys(const std::vector<uint32_t>& codes) {
  for (uint32_t c : codes) {
    set(keys, c, false);
    set(keysJustPressed, c, false);
    set(keysJustReleased, c, false);
  }
}

void KeyInput::resetAllKeys() {
  keys.fill(false);
  keysJustPressed.fill(false);
  keysJustReleased.fill(false);
}

bool KeyInput::any(const Table& t, const std::vector<uint32_t>& codes) {
  // An empty list gives false, and codes outside the table read as false through flag.
  return std::any_of(codes.begin(), codes.end(), [&](uint32_t c) { return flag(t, c); });
}

bool KeyInput::wasAnyJustPressed(const std::vector<uint32_t>& codes) const {
  return any(keysJustPressed, codes);
}

bool KeyInput::wasAnyJustReleased(const std::vector<uint32_t>& codes) const {
  return any(keysJustReleased, codes);
}

bool KeyInput::isAnyPressed(const std::vector<uint32_t>& codes) const {
  return any(keys, codes);
}

bool KeyInput::anyKeyDown() const {
  return std::any_of(keys.begin(), keys.end(), [](bool b) { return b; });
}

void KeyInput::update() {
  // A code may be listed twice or already cleared by a reset; clearing it again changes nothing.
  for (uint32_t c : keysJustPressedToReset) keysJustPressed[c] = false;
  keysJustPressedToReset.clear();
  for (uint32_t c : keysJustReleasedToReset) keysJustReleased[c] = false;
  keysJustReleasedToReset.clear();
}

}  // namespace utils
