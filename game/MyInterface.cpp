/*
 * Passes the game's requests to the native extension and brings its notifications back. The single
 * object is built by the first instance() call and takes its facade objects from the Bundle; any
 * of them may be null, so the operations test their own before use. In the other direction,
 * status() changes the global volume and the two key methods dispatch events on myStage.
 */
#include "MyInterface.h"

#include "nativeas/Bundle.h"
#include "rt/core.h"
#include "rt/display.h"
#include "rt/events.h"
#include "rt/sound.h"

namespace {

[[noreturn]] void nullObject() {
  throw rt::TypeError("Cannot access a property or method of a null object reference.", 1009);
}

}  // namespace

MyInterface* MyInterface::instance() {
  if (!_instance) {
    auto made = std::make_shared<MyInterface>(Key{});
    // Stored before construct() runs, so a nested instance() call would find this object instead
    // of making a second one.
    _instance = made;
    made->construct();
  }
  return _instance.get();
}

void MyInterface::shutdown() {
  _instance.reset();
  nativeas::Bundle::reset();
}

void MyInterface::construct() {
  _extension = nativeas::Bundle::getInstance();
  _vkm = _extension->_vk;
  _gc = _extension->_gc;
  _gs = _extension->_gs;
  _uu = _extension->_umupf;
  _ad = _extension->_ad;
  // The gateway owns the facade objects, so a strong pointer stored in their listeners would form
  // a cycle. Once shutdown() has freed the gateway, lock() gives null and the notification is
  // ignored.
  std::weak_ptr<MyInterface> weak = shared_from_this();
  if (_gs) {
    _gs->SetListenGameStatus([weak](const std::string& level) {
      if (auto self = weak.lock()) self->status(level);
    });
  }
  if (_vkm) {
    _vkm->SetKeyEventListener(
        [weak](int32_t code) {
          if (auto self = weak.lock()) self->interfaceKeyUp(code);
        },
        [weak](int32_t code) {
          if (auto self = weak.lock()) self->interfaceKeyDown(code);
        });
  }
}

void MyInterface::initAd() {
  if (_ad) _ad->InitAds();
}

void MyInterface::exitAds() {
  if (_ad) _ad->ExitAds();
}

void MyInterface::setAdPos(int32_t code) {
  if (_ad) _ad->SetAdPosition(code);
}

void MyInterface::showHalfAd() {
  if (_ad) _ad->showHalfAd();
}

void MyInterface::moreGame() {
  if (!_uu) nullObject();
  _uu->GetMoreGame();
}

void MyInterface::highScore() {
  if (!_gc) nullObject();
  _gc->showLeaderboard(std::nullopt);
}

void MyInterface::submitScore(int32_t score) {
  if (!_gc) nullObject();
  // The bridge takes an unsigned score: a negative one would arrive as about four billion.
  _gc->commitScore(score < 0 ? 0u : static_cast<uint32_t>(score), std::nullopt);
}

void MyInterface::showKeyBord() {
  if (_vkm) _vkm->ShowVirKeyBoard();
}

void MyInterface::hidKeyBord() {
  if (_vkm) _vkm->HideVirKeyBoard();
}

void MyInterface::status(const std::string& level) {
  // Starting from the current transform changes nothing but the volume. Resume sets 1, whatever
  // the volume was before the pause.
  rt::SoundTransform t = rt::SoundMixer::soundTransform();
  if (level == nativeas::GameStatus::GAMESTATUS_PAUSE) {
    t.volume = 0;
    rt::SoundMixer::setSoundTransform(t);
  } else if (level == nativeas::GameStatus::GAMESTATUS_RESUME) {
    t.volume = 1;
    rt::SoundMixer::setSoundTransform(t);
  }
  // The facade defines no destroy level, so nothing else does anything.
}

void MyInterface::interfaceKeyUp(int32_t code) {
  // Without a stage the key is dropped. The event lives on this stack frame, so a listener must
  // not keep its address.
  if (!myStage) return;
  rt::KeyboardEvent e(rt::KeyboardEvent::KEY_UP, true, true, 0, 0);
  e.keyCode = static_cast<uint32_t>(code);
  myStage->dispatchEvent(e);
}

void MyInterface::interfaceKeyDown(int32_t code) {
  if (!myStage) return;
  rt::KeyboardEvent e(rt::KeyboardEvent::KEY_DOWN, true, true, 0, 0);
  e.keyCode = static_cast<uint32_t>(code);
  myStage->dispatchEvent(e);
}
