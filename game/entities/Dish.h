// One order on its way from the chute to whoever ordered it: it drops, slides onto the belt,
// crosses the grill, is cooked by the punches that hit it, flies to its patron and is eaten.
// Order id 999 makes a money item instead: a payment or a bonus that is cashed by punching it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entities/Entity.h"
#include "rt/display.h"
#include "rt/geom.h"
#include "rt/timeline.h"

namespace dataAccessors {
class daDish;
}

namespace entities {

class Patron;

class Dish : public Entity {
 public:
  static constexpr int32_t MONEY_ID = 999;
  static constexpr double SCALE_START = 0.45;
  static constexpr double GRAVITY = 0.5;
  // Money kinds and the most a punch of each can pay.
  static inline const std::vector<std::string> _moneyIDS{"BAG",   "SILVER1", "SILVER2",
                                                         "GOLD1", "GOLD2",   "PINATA"};
  static inline const std::vector<double> _moneyMax{5, 10, 20, 50, 100, 500};

  explicit Dish(int32_t id, std::shared_ptr<Patron> orderer = nullptr, double tipValue = 0);
  ~Dish() override;
  // A money item made ahead of its first order, done and reusable: the conveyor keeps a few, so
  // a payment in the middle of a round builds nothing.
  static std::shared_ptr<Dish> spareMoney();

  // A dish or money item that is done keeps its clip, so the conveyor can give it a later order
  // of its kind instead of building one anew.
  bool reusable() const { return !gfx && _keptGfx; }
  // The next order of the same kind (food, or money), in a reusable dish: it starts as one made
  // for it would.
  void reuse(int32_t id, std::shared_ptr<Patron> orderer, double tipValue = 0);

  void destroy() override;
  void update() override;

  const std::shared_ptr<dataAccessors::daDish>& dishData() const { return _dishData; }
  std::shared_ptr<Patron> orderer() const { return _orderer.lock(); }
  void setOrderer(std::shared_ptr<Patron> p) { _orderer = p; }
  int32_t orderID() const { return _orderID; }
  void setOrderID(int32_t v) { _orderID = v; }
  int32_t actualDoneness() const { return _actualDoneness; }
  int32_t suggestedDoneness() const;

  // The release from the chute onto the belt.
  void init();
  void punched(int32_t power);
  // Marks the dish done; the conveyor drops it in its next pass.
  void forceRemove();
  // Clearing the belt: a food dish goes up in smoke and is destroyed (true); money stays (false).
  bool remove();

  // Voice-line key of a remark.
  static std::string _parse(const std::string& text);
  static std::string _quickReplace(const std::string& text, const std::string& find,
                                   const std::string& replacement);

  // What the money branch and the tests read.
  const std::string& moneyID() const { return _moneyID; }
  double tipValue() const { return _tipValue; }
  bool multiPunch() const { return _multiPunch; }
  int32_t punchedTotal() const { return _punchedTotal; }
  const rt::Point& velocity() const { return _velocity; }
  int32_t floorY() const { return _floor; }
  int32_t smokeC() const { return _smokeC; }
  const rt::ColorTransform& tint() const { return _ct; }
  bool redTrans() const { return _redTrans; }
  const std::shared_ptr<rt::Bitmap>& foodBMP() const { return _foodBMP; }
  const std::vector<std::shared_ptr<rt::MovieClip>>& feedbacks() const { return _feedbacks; }
  double stateCompletion() const { return _stateCompletion; }

  int32_t c = 0;  // frames of eating left
  std::shared_ptr<rt::MovieClip> gfx;
  std::string state;
  rt::Point pos;
  rt::Rectangle rect{0, 0, 150, 150};

 private:
  // The order's own part of making a dish: its look, its picture and its data.
  void fill(int32_t id, std::shared_ptr<Patron> orderer, double tipValue);
  void _impSuck();
  void _impFeedback();
  void deliver();
  void switchState(const std::string& s);
  void stateDROP();
  void stateAPPROACH();
  void stateACROSS();
  void stateBOUNCE();
  void stateDELIVERED();
  void spring();
  void moveFeedbacks();
  // The belt container: the cook clip's `conveyor` child on the in-round display.
  static std::shared_ptr<rt::MovieClip> beltContainer();

  double _stateCompletion = 0;
  double _speedMod = 1;
  double _speed = 0;
  double _scale = 0;
  std::shared_ptr<rt::Bitmap> _foodBMP;
  std::shared_ptr<rt::MovieClip> _keptGfx;  // a done dish's clip, for reuse
  std::vector<std::shared_ptr<rt::MovieClip>> _feedbacks;
  std::shared_ptr<dataAccessors::daDish> _dishData;
  // Held weakly: the patron owns the dish it eats, and the round owns the patron.
  std::weak_ptr<Patron> _orderer;
  int32_t _orderID = 0;
  std::string _moneyID;  // empty for food
  double _tipValue = 0;
  bool _redTrans = false;
  rt::Point _velocity;
  int32_t _floor = 0;
  int32_t _smokeC = 0;
  bool _multiPunch = false;
  bool _punched = false;
  int32_t _punchedTotal = 0;
  rt::ColorTransform _ct{1, 1, 1, 1, 100, 0, 0, 0};
  int32_t _actualDoneness = 0;
};

}  // namespace entities
