// The end-of-round screen, shown after every visit of a critic or the health inspector: the
// visitor's face and review, four dish reviews (three with a picture of the dish as cooked), the
// verdict and stars. It saves the game, counts the visit's tips into the money and leads to the
// next round; after a failed inspection it offers the score submission and leads to the title.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "ui/UIEntity.h"

namespace rt {
class Event;
}
namespace dataAccessors {
class daRoundReview;
class daReview;
}  // namespace dataAccessors

namespace ui {

class ENDROUND : public UIEntity {
 public:
  // Frames of the count-up that moves the tips into the money, and the wait before it starts.
  static constexpr int32_t TIP_STEPS = 100;
  static constexpr double TIP_DELAY_MS = 2000;

  // The review must hold at least four dish reviews (every visitor orders four or more).
  explicit ENDROUND(std::shared_ptr<dataAccessors::daRoundReview> review = nullptr,
                    bool isInspector = false);
  ~ENDROUND() override;

  void destroy() override;
  void update() override;
  void submit(rt::Event& event);
  void submit();
  void startMoneyTrans();
  void startGame();
  void backToTitle();
  void onee4(rt::Event& event);

  bool gameOver() const { return _gameOver; }
  // The reviews shown, in the order picked.
  const std::vector<std::shared_ptr<dataAccessors::daReview>>& shownReviews() const {
    return _reviews;
  }

  bool _gameOver = false;
  double totalTip = 0;
  double totalTipPer = std::numeric_limits<double>::quiet_NaN();
  int32_t tipC = 0;
  int32_t scrollC = 0;

 private:
  std::vector<std::shared_ptr<dataAccessors::daReview>> _reviews;
  // Expires with the screen, so the count-up's timeout does nothing once the screen is gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace ui
