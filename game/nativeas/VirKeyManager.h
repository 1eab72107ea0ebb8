// The on-screen key pad: show, hide and dispose it, and relay its key events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace rt {
class Event;
class ExtensionContext;
}  // namespace rt

namespace nativeas {

class VirKeyManager : public std::enable_shared_from_this<VirKeyManager> {
 public:
  using KeyListener = std::function<void(int32_t)>;

  static inline std::shared_ptr<rt::ExtensionContext> extCtx;

  static std::shared_ptr<VirKeyManager> create(std::shared_ptr<rt::ExtensionContext> ctx);

  // The key-up listener comes first.
  void SetKeyEventListener(KeyListener KeyUp, KeyListener KeyDown);
  // "KeyDownEvent" / "KeyUpEvent": the matching listener gets the level as an integer.
  void OnStatus(rt::Event& e);
  // Each sends nothing while there is no context.
  void dispose();
  void ShowVirKeyBoard();
  void HideVirKeyBoard();

  KeyListener _KeyDownListener;
  KeyListener _KeyUpListener;

 private:
  VirKeyManager() = default;
};

}  // namespace nativeas
