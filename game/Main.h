// The document object: sets up the stage, the extension gateway and the device keys, then brings
// up the services in their fixed order and shows the title screen.
#pragma once

#include <memory>

#include "rt/display.h"

namespace rt {
class Event;
class MovieClip;
}  // namespace rt

class Main : public rt::Sprite {
 public:
  // Makes the document object, puts it on the stage and runs the start-up.
  static std::shared_ptr<Main> create(rt::Stage& stage);

  void onStageKeyDown(rt::Event& event);
  void fun1(rt::Event& event);
  void fun2(rt::Event& event);
  void fun3(rt::Event& event);
  void onPsound(rt::Event& event);
  void onRsound(rt::Event& event);
  void init(rt::Event* event = nullptr);

  const std::shared_ptr<rt::MovieClip>& exitClip() const { return myend; }

 private:
  void construct();
  std::shared_ptr<Main> selfMain() { return std::static_pointer_cast<Main>(shared()); }

  double transform_main_volume = 1;
  double transform_main_pan = 0;
  std::shared_ptr<rt::MovieClip> myend;
};
