// The on-screen key pad: keys that send "KeyDownEvent" on touch down and "KeyUpEvent" on touch up
// inside, with the key code in decimal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "native/Views.h"
#include "rt/extension.h"

namespace native {

class VirtualKeyView : public View {
 public:
  static std::shared_ptr<VirtualKeyView> initVirtualKeyWithFrame(
      std::weak_ptr<rt::NativeContext> ctx, Frame frame, uint32_t keyCode, std::string picture);
  void handleKeyDownMsg();
  void handleKeyUpMsg();
  uint32_t m_keyCode = 0;
  // A touch began on the key and has not ended inside it.
  bool touched = false;
  // That touch is still down now.
  bool held() const;

 private:
  void onDown(rt::Event& e);
  void onUp(rt::Event& e);
  std::weak_ptr<rt::NativeContext> m_fctx;
  std::string picture_;
};

class VirtualKeyPad {
 public:
  static void addVirtualKey(const View& view, std::weak_ptr<rt::NativeContext> ctx,
                            const std::string& picture, uint32_t keyCode, int32_t orientation,
                            uint32_t corner, uint32_t xOffset, uint32_t yOffset,
                            uint32_t frameSize);
  static void ShowKeyPad(View& view);
  // Keys held at this moment send their key-up before they go.
  static void HideKeyPad();
  // Hides the keys first, then forgets them.
  static void Dispose();
  static const std::vector<std::shared_ptr<VirtualKeyView>>& keys();
  static bool shown();
  static void reset();
};

}  // namespace native
