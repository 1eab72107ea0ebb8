/*
 * Sends the key pad's commands to the native side and turns its status events into integer key
 * codes for two listeners. The commands use the static context that create() stores.
 */
#include "nativeas/VirKeyManager.h"

#include "rt/extension.h"
#include "rt/numbers.h"

namespace nativeas {

std::shared_ptr<VirKeyManager> VirKeyManager::create(std::shared_ptr<rt::ExtensionContext> ctx) {
  std::shared_ptr<VirKeyManager> vk(new VirKeyManager());
  extCtx = std::move(ctx);
  if (extCtx)
    extCtx->addEventListener(rt::StatusEvent::STATUS, rt::listen<&VirKeyManager::OnStatus>(vk));
  return vk;
}

// Replaces both listeners at once; an empty one silences its event.
void VirKeyManager::SetKeyEventListener(KeyListener KeyUp, KeyListener KeyDown) {
  _KeyUpListener = std::move(KeyUp);
  _KeyDownListener = std::move(KeyDown);
}

void VirKeyManager::OnStatus(rt::Event& e) {
  auto* status = dynamic_cast<rt::StatusEvent*>(&e);
  if (!status) return;
  // The level is the key code in decimal; anything else reads as 0.
  if (status->code == "KeyDownEvent") {
    if (_KeyDownListener) _KeyDownListener(rt::toInt32(rt::toNumber(status->level)));
  } else if (status->code == "KeyUpEvent") {
    if (_KeyUpListener) _KeyUpListener(rt::toInt32(rt::toNumber(status->level)));
  }
}

// Only the native side is told: the context, the subscription and both listeners stay in place.
void VirKeyManager::dispose() {
  if (extCtx) extCtx->call("vk_Dispose");
}

void VirKeyManager::ShowVirKeyBoard() {
  if (extCtx) extCtx->call("vk_ShowVirKeyBoard");
}

void VirKeyManager::HideVirKeyBoard() {
  if (extCtx) extCtx->call("vk_HideVirKeyBoard");
}

}  // namespace nativeas
