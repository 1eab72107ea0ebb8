// Per-key state polled once per frame: held keys, and keys that went down or up since the
// previous frame, with auto-repeat filtered out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt {
class Stage;
class Event;
}  // namespace rt

namespace utils {

class KeyInput : public std::enable_shared_from_this<KeyInput> {
 public:
  // The flag tables cover codes 0..254; other codes are ignored and read as false.
  static constexpr size_t TABLE_SIZE = 255;

  static void init(rt::Stage& stage);
  static KeyInput* _getInstance() { return instance.get(); }
  static void shutdown() { instance.reset(); }

  void keyPressed(rt::Event& event);
  void keyReleased(rt::Event& event);
  void resetKey(int32_t code);
  void resetKeys(const std::vector<uint32_t>& codes);
  void resetAllKeys();
  bool isPressed(int32_t code) const { return flag(keys, code); }
  bool wasAnyJustPressed(const std::vector<uint32_t>& codes) const;
  bool wasAnyJustReleased(const std::vector<uint32_t>& codes) const;
  bool wasJustPressed(int32_t code) const { return flag(keysJustPressed, code); }
  bool wasJustReleased(int32_t code) const { return flag(keysJustReleased, code); }
  bool isAnyPressed(const std::vector<uint32_t>& codes) const;
  bool anyKeyDown() const;
  void update();

  // Tests and start-up make the instance through init; this is the raw handling.
  void keyDown(uint32_t code);
  void keyUp(uint32_t code);

 private:
  using Table = std::array<bool, TABLE_SIZE>;
  static bool flag(const Table& t, int64_t code) {
    return code >= 0 && code < static_cast<int64_t>(TABLE_SIZE) && t[code];
  }
  static void set(Table& t, int64_t code, bool v) {
    if (code >= 0 && code < static_cast<int64_t>(TABLE_SIZE)) t[code] = v;
  }
  static bool any(const Table& t, const std::vector<uint32_t>& codes);

  static inline std::shared_ptr<KeyInput> instance;

  Table keys{}, keysJustPressed{}, keysJustReleased{};
  std::vector<uint32_t> keysJustPressedToReset, keysJustReleasedToReset, cannotBeJustPressed;
};

}  // namespace utils
