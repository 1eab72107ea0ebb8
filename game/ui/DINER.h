// The in-round display: score and wage readouts, the performance meter, the charge bar and the
// doneness meter with its word, the pause overlay and the screen shake. It only shows; the
// round's objects call it and drive further children of its clip themselves.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ui/UIEntity.h"

namespace ui {

class DINER : public UIEntity {
 public:
  DINER();

  void update() override;
  virtual void gameOver(bool flag = false);
  virtual void showPause();
  virtual void hidePause();
  virtual void updateScore();
  virtual void updatePerformance();
  virtual void updateWage();
  virtual void shake(int32_t strength);
  virtual void updateAll();
  virtual std::string convertToClock(int32_t seconds);
  virtual void showCharge(double power);
  virtual void endCharge();
  virtual void adjustPointer(double actualDoneness, double suggestedDoneness);

  int32_t shakeC = 0;
  int32_t impC = 0;
  bool _showFeedback = false;
  bool _fadeFeedback = false;
  double _pointerX = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::string> _fText;
  std::vector<std::string> _fGreatVars;
};

}  // namespace ui
