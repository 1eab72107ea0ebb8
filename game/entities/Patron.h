// One seat of the diner and whoever sits on it: a customer who orders one dish and pays or asks
// for a refund, or a critic or the health inspector who orders several dishes and reviews each.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entities/Entity.h"

namespace rt {
class MovieClip;
}
namespace dataAccessors {
class daCritic;
class daReview;
}  // namespace dataAccessors

namespace entities {

class Dish;
class Diner;

class Patron : public Entity {
 public:
  static constexpr int32_t Y = 468;
  static constexpr std::array<int32_t, 5> patronXPOS{39, 179, 319, 459, 599};
  static constexpr int32_t FACE_Y = 50;

  explicit Patron(int32_t index);

  void update() override;
  virtual void add(std::shared_ptr<dataAccessors::daCritic> critic = nullptr);
  virtual void addSpeech(int32_t dishId);
  virtual void shutUp();
  virtual void _removeSpeech();
  virtual void remove();
  virtual void startEat();
  virtual void stopEat();
  virtual void deliver(std::shared_ptr<Dish> dish);
  virtual std::string _addSpaces(std::string text, int32_t length);
  virtual void _feedCritic(const std::shared_ptr<Dish>& dish);
  virtual void reactionAudio();
  virtual void _feedPatron(const std::shared_ptr<Dish>& dish);
  virtual void _tipToChute();

  // The customer's judgement of a dish of that price and doneness, as _feedPatron makes it: the
  // refund flag, the streak, the banner, the wage, the money and the buzz alert.
  void judge(double price, int32_t actualDoneness, int32_t suggestedDoneness);
  // The reaction level (0..4) for a doneness error: errors past the table's end take its last
  // entry.
  static int32_t reactionLevel(int32_t variance);
  // Money for a dish judged in `round` with the streak already moved (negative: a refund).
  static double amountFor(double price, int32_t variance, int32_t round, int32_t streak);
  static double toleranceFor(int32_t round);

  bool _needsRefund = false;
  int32_t index = 0;
  int32_t orderC = 0;
  int32_t nomC = 0;
  int32_t _orderId = 0;
  bool isCritic = false;
  int32_t numOrders = 1;
  int32_t ordersToBeDelivered = 0;
  int32_t orderSpacing = 30;
  std::shared_ptr<Dish> currentDish;
  std::shared_ptr<dataAccessors::daCritic> _critic;
  std::shared_ptr<rt::MovieClip> gfx;
  bool exists = false;
  std::string gender;
  double hoverC = 0;
  double hoverFactor = 0;
  double hoverInc = 0;
  std::vector<std::string> reactions;
  int32_t variance = 0;
  std::map<std::string, int32_t> maxes;
  std::string _alertLevelPrev;
  double _tipAmount = 0;
  // The diner whose seat this is (it owns the patron); a leaving visitor tells it.
  Diner* _diner = nullptr;
};

}  // namespace entities
