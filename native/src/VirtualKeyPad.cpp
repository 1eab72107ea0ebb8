/*
 * Builds touch keys that report presses as KeyDownEvent and KeyUpEvent status events, and keeps
 * them in one pad for the whole process. A key is placed when it is added but reaches the screen
 * only when the pad is shown. Hiding takes the keys off and keeps them for the next show;
 * disposing also forgets them. Touch listeners maintain each key's touched flag, which hiding
 * reads to release a key still held.
 */
#include "native/VirtualKeyPad.h"

#include "native/ANExtension.h"
#include "rt/core.h"
#include "rt/runtime.h"

namespace native {

namespace {
struct PadState {
  std::optional<std::vector<std::shared_ptr<VirtualKeyView>>> keys;
  bool shown = false;
};
PadState& pad() {
  static PadState s;
  return s;
}
}  // namespace

// --- VirtualKeyView ---

std::shared_ptr<VirtualKeyView> VirtualKeyView::initVirtualKeyWithFrame(
    std::weak_ptr<rt::NativeContext> ctx, Frame frame, uint32_t keyCode, std::string picture) {
  auto k = std::make_shared<VirtualKeyView>();
  k->m_fctx = std::move(ctx);
  k->m_keyCode = keyCode;
  k->picture_ = picture;
  k->setFrame(frame);
  auto image = ImageView::make({0, 0, frame.width, frame.height}, picture);
  image->setUserInteraction(false);
  k->addSubview(image);
  k->setCatchesTouches(true);
  static const char down = 0, up = 0;
  // A strong capture would make the key own a listener that owns the key, so it would never be
  // freed.
  std::weak_ptr<VirtualKeyView> weak = k;
  k->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::listen(k.get(), &down, [weak](rt::Event& e) {
                        if (auto s = weak.lock()) s->onDown(e);
                      }));
  k->addEventListener(rt::MouseEvent::MOUSE_UP, rt::listen(k.get(), &up, [weak](rt::Event& e) {
                        if (auto s = weak.lock()) s->onUp(e);
                      }));
  return k;
}

void VirtualKeyView::onDown(rt::Event&) {
  touched = true;
  handleKeyDownMsg();
}

void VirtualKeyView::onUp(rt::Event&) {
  // Only a touch that ends inside the key releases it.
  if (!touched) return;
  touched = false;
  handleKeyUpMsg();
}

bool VirtualKeyView::held() const {
  // A touch that began on the key and has not ended: one that ended elsewhere sent no key-up,
  // but it holds nothing either.
  if (!touched) return false;
  auto* runtime = rt::Runtime::current();
  auto press = runtime ? runtime->pressTarget() : nullptr;
  // The press may have landed on something inside the key, hence contains.
  return press && (press.get() == this || contains(press.get()));
}

void VirtualKeyView::handleKeyDownMsg() {
  if (auto ctx = m_fctx.lock())
    ctx->dispatchStatusEventAsync("KeyDownEvent", std::to_string(m_keyCode));
  rt::trace("handleKeyDownMsg keyCode : " + std::to_string(m_keyCode));
}

void VirtualKeyView::handleKeyUpMsg() {
  rt::trace("handleKeyUpMsg keyCode : " + std::to_string(m_keyCode));
  if (auto ctx = m_fctx.lock())
    ctx->dispatchStatusEventAsync("KeyUpEvent", std::to_string(m_keyCode));
}

// --- VirtualKeyPad ---

void VirtualKeyPad::addVirtualKey(const View& view, std::weak_ptr<rt::NativeContext> ctx,
                                  const std::string& picture, uint32_t keyCode, int32_t orientation,
                                  uint32_t corner, uint32_t xOffset, uint32_t yOffset,
                                  uint32_t frameSize) {
  const bool tablet =
      ANExtension::hasPlatform() && ANExtension::platform().settings.device.idiom == Idiom::Pad;
  const double size = tablet ? 128 : 64;
  auto key =
      VirtualKeyView::initVirtualKeyWithFrame(std::move(ctx), {0, 0, size, size}, keyCode, picture);
  Frame f = key->frame();
  if (frameSize != 0) f = {0, 0, double(frameSize), double(frameSize)};
  const Frame vf = view.frame();
  // The view may be measured either way round, so the orientation decides which side is the width:
  // a 600 by 1024 view with orientation 0 gives W 1024 and H 600.
  const float longer = float(std::max(vf.width, vf.height));
  const float shorter = float(std::min(vf.width, vf.height));
  double W = 0, H = 0;
  bool placed = true;
  if (orientation == 0) {
    W = longer;
    H = shorter;
  } else if (orientation == 1) {
    W = shorter;
    H = longer;
  } else {
    placed = false;
  }
  // Corner 0 measures from the left and bottom edges, corner 1 from the right and bottom. With W
  // 1024, H 600, a key of 64 and offsets 20 and 10, corner 1 gives x 940 and y 526.
  if (placed && corner == 0) {
    f.x = xOffset;
    f.y = H - f.height - yOffset;
  } else if (placed && corner == 1) {
    f.x = W - f.width - xOffset;
    f.y = H - f.height - yOffset;
  } else {
    // Any other corner or orientation puts the key at the origin; it still joins the pad.
    f.x = 0;
    f.y = 0;
  }
  key->setFrame(f);
  if (!pad().keys) pad().keys.emplace();
  pad().keys->push_back(key);
}

// A key added while the pad is shown waits for a hide and another show, since a repeated show
// returns at once.
void VirtualKeyPad::ShowKeyPad(View& view) {
  if (!pad().keys || pad().shown) return;
  for (const auto& k : *pad().keys) {
    view.addSubview(k);
    view.bringSubviewToFront(k);
  }
  pad().shown = true;
}

void VirtualKeyPad::HideKeyPad() {
  if (!pad().shown) return;
  if (pad().keys) {
    for (const auto& k : *pad().keys) {
      // held reads touched, so it must be asked before the flag is cleared. The key-up tells the
      // receiver that the key is no longer down.
      if (k->held()) k->handleKeyUpMsg();
      k->touched = false;
      k->removeFromSuperview();
    }
  }
  pad().shown = false;
}

void VirtualKeyPad::Dispose() {
  // Shown keys would stay on screen, live, with nothing left to hide them.
  HideKeyPad();
  pad().keys.reset();
}

const std::vector<std::shared_ptr<VirtualKeyView>>& VirtualKeyPad::keys() {
  static const std::vector<std::shared_ptr<VirtualKeyView>> none;
  return pad().keys ? *pad().keys : none;
}

bool VirtualKeyPad::shown() {
  return pad().shown;
}

// Unlike Dispose, this sends no key-up and does not detach the views.
void VirtualKeyPad::reset() {
  pad().keys.reset();
  pad().shown = false;
}

}  // namespace native
