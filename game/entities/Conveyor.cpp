/*
 * Moves dishes from order to finish: addDish puts them in a queue, update releases the front one
 * at a fixed spacing and moves those on the belt, and a dish that sets kill is destroyed and
 * dropped. Finished dishes can go to a pool of spares, which addDish searches before it makes a
 * new one. Constructing a Conveyor also sets G::speedMod for the current round.
 */
#include "entities/Conveyor.h"

#include <algorithm>

#include "G.h"
#include "audio/Audio.h"
#include "entities/Dish.h"
#include "rt/numbers.h"
#include "rt/timeline.h"
#include "ui/DINER.h"
#include "utils/Math2.h"

using utils::Math2;

namespace entities {

Conveyor::Conveyor() {
  int32_t r = G::round;
  // From round 39 on the spacing formula reaches 0 and below; a dish still leaves the chute at
  // least every frame so the round goes on.
  _interval = std::max(1, rt::toInt32(Math2::translate(r, 1, 20, 60, 30)));
  // Round 1 runs at 0.66 and round 10 at 1. The mapping goes on past its end points, so round 19
  // gives 1.34.
  G::speedMod = Math2::translate(r, 1, 10, 0.66, 1);
  // Room for a busy belt from the start, so the lists do not grow in the middle of the round.
  _dishes.reserve(32);
  _dishesQ.reserve(16);
  _spareDishes.reserve(kSpareDishes + kSpareMoney);
}

void Conveyor::makeSpareMoney() {
  for (size_t i = 0; i < kSpareMoney; ++i) _spareDishes.push_back(Dish::spareMoney());
}

Conveyor::~Conveyor() = default;

void Conveyor::update() {
  // A pause also freezes the release counter, so the wait for the next dish resumes where it
  // stopped.
  if (paused) return;
  _convFrame += G::speedMod * CONVEYOR_MAGIC_NUM;
  // The position stays fractional and only the displayed frame is rounded. At speed factor 1 it
  // grows by 2.2 an update and wraps from 148.4 to 1 on the 68th.
  if (_convFrame > CONVEYOR_FRAMES) _convFrame = 1;
  if (auto* d = G::diner())
    d->gfx->path<rt::MovieClip>("bg.conveyor")->gotoAndStop(rt::toInt32(rt::round(_convFrame)));

  _c += 1;
  // The counter runs on while the queue is empty. With an interval of 60, a dish queued at count
  // 130 leaves at 180.
  if (_c % _interval == 0 && !_dishesQ.empty()) {
    auto dish = _dishesQ.front();
    _dishesQ.erase(_dishesQ.begin());
    dish->init();
    _dishes.push_back(dish);
  }

  // The index advances only past a dish that stays, because erasing one shifts its successor into
  // the same slot.
  for (size_t i = 0; i < _dishes.size();) {
    auto dish = _dishes[i];
    dish->update();
    if (dish->kill) {
      dish->destroy();
      // The list may have moved under the update; drop this dish wherever it now sits.
      auto it = std::find(_dishes.begin(), _dishes.end(), dish);
      if (it != _dishes.end()) _dishes.erase(it);
      keepSpare(dish);
    } else {
      ++i;
    }
  }
}

void Conveyor::addDish(int32_t orderId, std::shared_ptr<Patron> orderer, double tip, bool) {
  const bool money = orderId == Dish::MONEY_ID;
  for (auto& spare : _spareDishes) {
    if (spare.use_count() != 1 || (spare->orderID() == Dish::MONEY_ID) != money) continue;
    // Swapping with the last entry avoids shifting the pool, whose order does not matter.
    std::swap(spare, _spareDishes.back());
    auto dish = std::move(_spareDishes.back());
    _spareDishes.pop_back();
    dish->reuse(orderId, std::move(orderer), tip);
    _dishesQ.push_back(std::move(dish));
    return;
  }
  _dishesQ.push_back(std::make_shared<Dish>(orderId, std::move(orderer), tip));
}

void Conveyor::keepSpare(const std::shared_ptr<Dish>& dish) {
  if (!dish->reusable()) return;
  const bool money = dish->orderID() == Dish::MONEY_ID;
  const auto kept = std::count_if(_spareDishes.begin(), _spareDishes.end(), [money](const auto& d) {
    return (d->orderID() == Dish::MONEY_ID) == money;
  });
  // Each kind has its own limit, so finished dishes cannot crowd out the money items; beyond it
  // the item is not kept.
  if (static_cast<size_t>(kept) < (money ? kSpareMoney : kSpareDishes))
    _spareDishes.push_back(dish);
}

void Conveyor::clearDishes() {
  if (auto* a = G::audio()) a->playFX("spring", 1);
  for (size_t i = 0; i < _dishes.size();) {
    if (_dishes[i]->remove()) {
      keepSpare(_dishes[i]);
      _dishes.erase(_dishes.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Queued items are dropped without going to the spares, money items included.
  _dishesQ.clear();
}

bool Conveyor::allClear() const {
  return _dishes.empty();
}

void Conveyor::grillPunched(int32_t power) {
  auto* d = G::diner();
  if (d) {
    auto glow = d->gfx->path<rt::MovieClip>("player.hotConv");
    glow->gotoAndPlay(2);
    glow->setAlpha(Math2::translate(power, 0, 100, 0, 1));
  }
  size_t count = _dishes.size();
  // The count is taken before the first punch, so a dish added meanwhile is not hit; the second
  // test covers a list that shrinks.
  for (size_t i = 0; i < count && i < _dishes.size(); ++i) {
    auto dish = _dishes[i];
    if (dish->state == "DELIVERED" || !dish->gfx) continue;
    double x = dish->gfx->x();
    // Both bounds are exclusive: with the sweet spot at 400 and a leeway of 100, x must lie
    // between 300 and 500.
    if (x > SWEET_SPOT - PUNCH_LEEWAY && x < SWEET_SPOT + PUNCH_LEEWAY) dish->punched(power);
  }
  if (d) d->shake(rt::toInt32(power * 0.25));
}

}  // namespace entities
