// The key-pad module. Bridge: "vk_ShowVirKeyBoard", "vk_HideVirKeyBoard", "vk_Dispose".
#pragma once

#include <memory>
#include <string>

#include "native/ANExtension.h"

namespace native {

class VirKeyBoradANE : public ANEDelegate, public std::enable_shared_from_this<VirKeyBoradANE> {
 public:
  // May give null, in which case the context initializer adds no key-pad functions.
  static std::shared_ptr<VirKeyBoradANE> initVirKeyBoardWithContext(
      std::weak_ptr<rt::NativeContext> ctx);
  bool addVirtualKey(const std::string& picture, uint32_t keyCode, uint32_t corner,
                     uint32_t xOffset, uint32_t yOffset, uint32_t frameSize = 0);
  void ShowVirKeyBoard();
  void HideVirKeyBoard();
  void dispose();
  void registerFuncs(std::span<rt::NamedFunction> entries) override;
  // The context initializer sizes the function table by this number and hands registerFuncs a
  // slice of that length, so it must match the entries written there.
  int32_t getFunctionNum() const override { return 3; }

 private:
  VirKeyBoradANE() = default;
  // Weak, so the module does not keep the context alive.
  std::weak_ptr<rt::NativeContext> m_fctx;
};

}  // namespace native
