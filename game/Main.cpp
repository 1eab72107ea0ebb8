/*
 * Starts the game on a stage, then answers device keys and changes of activation. Construction
 * wires the gateway and the listeners, and init() brings up the services and opens the first
 * screen. After that control arrives through events: the back key shows the exit clip, whose three
 * buttons call fun1, fun2 and fun3, and activation changes rewrite the global sound volume.
 */
#include "Main.h"

#include "G.h"
#include "Game.h"
#include "MyInterface.h"
#include "audio/Audio.h"
#include "rt/keyboard.h"
#include "rt/runtime.h"
#include "rt/sound.h"
#include "ui/TITLE.h"
#include "ui/UI.h"
#include "utils/KeyInput.h"
#include "workers/performanceLog.h"

std::shared_ptr<Main> Main::create(rt::Stage& stage) {
  auto main = std::make_shared<Main>();
  // The runtime makes the document object as the stage's root child before its own code runs.
  stage.addChild(main);
  // Must follow addChild(): construct() and init() dereference stage() without a check.
  main->construct();
  return main;
}

void Main::construct() {
  auto mixer = rt::SoundMixer::soundTransform();
  transform_main_volume = mixer.volume;
  transform_main_pan = mixer.pan;
  myend = rt::createClip("mc_end");
  rt::Stage& s = *stage();
  s.align = rt::StageAlign::Top;
  s.displayState = rt::StageDisplayState::FullScreen;
  s.scaleMode = rt::StageScaleMode::ExactFit;
  // The gateway keeps a plain pointer that it does not own, and drops keys relayed before it is
  // set.
  MyInterface::instance()->myStage = &s;
  MyInterface::instance()->initAd();
  MyInterface::instance()->setAdPos(MyInterface::CT);
  auto self = selfMain();
  rt::NativeApplication::nativeApplication().addEventListener(
      rt::KeyboardEvent::KEY_DOWN, rt::listen<&Main::onStageKeyDown>(self));
  s.addEventListener(rt::Event::ACTIVATE, rt::listen<&Main::onPsound>(self), false, 0, true);
  s.addEventListener(rt::Event::DEACTIVATE, rt::listen<&Main::onRsound>(self), false, 0, true);
  init(nullptr);
}

// The event is not read, so construct() can pass null.
void Main::init(rt::Event*) {
  rt::Stage& s = *stage();
  G::load();
  audio::Audio::init();
  utils::KeyInput::init(s);
  Game::init(s);
  workers::performanceLog::init();
  ui::UI::init(s);
  ui::UI::_getInstance()->changeUI(std::make_shared<ui::TITLE>(), false);
}

void Main::onStageKeyDown(rt::Event& event) {
  auto* key = dynamic_cast<rt::KeyboardEvent*>(&event);
  if (!key) return;
  if (key->keyCode == rt::Keyboard::BACK) {
    // Comes before the stage test, so the key's default action is cancelled even when this object
    // is off the stage.
    event.preventDefault();
    rt::Stage* s = stage();
    if (!s) return;
    s->addChild(myend);
    myend->setX(0);
    myend->setY(0);
    auto self = selfMain();
    myend->child<rt::DisplayObject>("btn_y")->addEventListener(rt::MouseEvent::CLICK,
                                                               rt::listen<&Main::fun1>(self));
    myend->child<rt::DisplayObject>("btn_n")->addEventListener(rt::MouseEvent::CLICK,
                                                               rt::listen<&Main::fun2>(self));
    myend->child<rt::DisplayObject>("btn_m")->addEventListener(rt::MouseEvent::CLICK,
                                                               rt::listen<&Main::fun3>(self));
  } else if (key->keyCode == rt::Keyboard::MENU) {
    event.preventDefault();
    MyInterface::instance()->showHalfAd();
    rt::trace("showHalfAd");
  }
}

void Main::fun1(rt::Event&) {
  MyInterface::instance()->exitAds();
  rt::trace("exitAds");
}

void Main::fun2(rt::Event&) {
  if (rt::Stage* s = stage(); s && s->contains(myend.get())) s->removeChild(myend);
}

void Main::fun3(rt::Event&) {
  // moreGame() throws when the extension has no object for it; the catch turns that click into a
  // log line.
  try {
    MyInterface::instance()->moreGame();
  } catch (const rt::Error&) {
    rt::trace("more");
  }
}

void Main::onPsound(rt::Event&) {
  // Goes to full volume, not to the level read at start-up, while the pan read then is written
  // back.
  transform_main_volume = 1;
  rt::SoundMixer::setSoundTransform(rt::SoundTransform(transform_main_volume, transform_main_pan));
}

void Main::onRsound(rt::Event&) {
  transform_main_volume = 0;
  rt::SoundMixer::setSoundTransform(rt::SoundTransform(transform_main_volume, transform_main_pan));
}
