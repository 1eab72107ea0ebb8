/*
 * Puts the on-screen key pad behind three bridge calls, show, hide and dispose, which ignore their
 * arguments and return an empty value. The keys and the shown flag are not kept here but in the
 * single state behind VirtualKeyPad, so every instance acts on the same pad.
 */
#include "native/VirKeyBoradANE.h"

#include "native/GameConfig.h"
#include "native/VirtualKeyPad.h"

namespace native {

namespace {
rt::ExtValue showFn(VirKeyBoradANE& m, std::span<const rt::ExtValue>) {
  m.ShowVirKeyBoard();
  return {};
}
rt::ExtValue hideFn(VirKeyBoradANE& m, std::span<const rt::ExtValue>) {
  m.HideVirKeyBoard();
  return {};
}
rt::ExtValue disposeFn(VirKeyBoradANE& m, std::span<const rt::ExtValue>) {
  m.dispose();
  return {};
}
}  // namespace

// Gives null without a platform or a screen; addVirtualKey and ShowVirKeyBoard rely on that, as
// they use the screen directly.
std::shared_ptr<VirKeyBoradANE> VirKeyBoradANE::initVirKeyBoardWithContext(
    std::weak_ptr<rt::NativeContext> ctx) {
  if (!ANExtension::hasPlatform() || !ANExtension::platform().screen) return nullptr;
  std::shared_ptr<VirKeyBoradANE> m(new VirKeyBoradANE());
  m->m_fctx = std::move(ctx);
  return m;
}

bool VirKeyBoradANE::addVirtualKey(const std::string& picture, uint32_t keyCode, uint32_t corner,
                                   uint32_t xOffset, uint32_t yOffset, uint32_t frameSize) {
  // The root view only lends its size here; ShowVirKeyBoard attaches the keys.
  auto root = ANExtension::platform().screen->rootView();
  VirtualKeyPad::addVirtualKey(*root, m_fctx, picture, keyCode,
                               GameConfig::getGameScreenOrientation(), corner, xOffset, yOffset,
                               frameSize);
  return true;
}

void VirKeyBoradANE::ShowVirKeyBoard() {
  VirtualKeyPad::ShowKeyPad(*ANExtension::platform().screen->rootView());
}

void VirKeyBoradANE::HideVirKeyBoard() {
  VirtualKeyPad::HideKeyPad();
}

void VirKeyBoradANE::dispose() {
  VirtualKeyPad::Dispose();
}

// Needs room for three entries and an object already owned by a shared_ptr, as the factory
// returns.
void VirKeyBoradANE::registerFuncs(std::span<rt::NamedFunction> entries) {
  auto self = shared_from_this();
  entries[0] = bridge<VirKeyBoradANE>("vk_ShowVirKeyBoard", self, &showFn);
  entries[1] = bridge<VirKeyBoradANE>("vk_HideVirKeyBoard", self, &hideFn);
  entries[2] = bridge<VirKeyBoradANE>("vk_Dispose", self, &disposeFn);
}

}  // namespace native
