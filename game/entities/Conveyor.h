// The belt: orders wait in a queue for the chute and are released one every `_interval` frames;
// the dishes on the belt move each frame, take the player's punch inside the punch zone and are
// dropped when done. Also fixes the round's speed factor and holds the three paths a dish follows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "entities/Entity.h"
#include "rt/geom.h"

namespace entities {

class Dish;
class Patron;

class Conveyor : public Entity {
 public:
  Conveyor();
  ~Conveyor() override;

  void update() override;
  // Makes the money items a round keeps spare, while the round is set up: a payment in the
  // middle of play then builds nothing.
  void makeSpareMoney();
  // Queues a new dish (order id 999: a money item). The last argument is not used.
  virtual void addDish(int32_t orderId, std::shared_ptr<Patron> orderer = nullptr, double tip = 0,
                       bool flag = false);
  // Removes every food dish from the belt in a puff of smoke and empties the queue; money items
  // ride on.
  virtual void clearDishes();
  // No dish on the belt (queued ones do not count).
  virtual bool allClear() const;
  virtual void grillPunched(int32_t power);

  const int32_t CONVEYOR_FRAMES = 149;
  const double CONVEYOR_MAGIC_NUM = 2.2;
  const double PUNCH_LEEWAY = 100;
  const double SWEET_SPOT = 400;

  // Paths in the coordinates of the cook clip's belt container.
  static inline const rt::Point DROP_PT_A{125, 123};
  static inline const rt::Point DROP_PT_B{125, 243};
  static inline const rt::Point APPROACH_PT_A{125, 243};
  static inline const rt::Point APPROACH_PT_B{0, 388};
  static inline const rt::Point ACROSS_PT_A{0, 388};
  static inline const rt::Point ACROSS_PT_B{769, 388};

  bool paused = false;

  const std::vector<std::shared_ptr<Dish>>& dishes() const { return _dishes; }
  const std::vector<std::shared_ptr<Dish>>& dishesQ() const { return _dishesQ; }
  int32_t interval() const { return _interval; }
  double convFrame() const { return _convFrame; }

 private:
  std::vector<std::shared_ptr<Dish>> _dishes;
  std::vector<std::shared_ptr<Dish>> _dishesQ;
  // Dishes and money items that are done, kept to carry later orders of their kind. One is taken
  // only once nothing else (the patron who ate it, a remark's or the imp's timeout) holds it.
  static constexpr size_t kSpareDishes = 8;
  // Money items ride the belt until punched, so several can be out at once: that many are kept
  // besides the dishes.
  static constexpr size_t kSpareMoney = 4;
  std::vector<std::shared_ptr<Dish>> _spareDishes;
  void keepSpare(const std::shared_ptr<Dish>& dish);
  int32_t _interval = 60;
  int32_t _c = 0;
  double _convFrame = 1;
};

}  // namespace entities
