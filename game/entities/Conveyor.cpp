#include "entities/Conveyor.h"

#include "entities/Dish.h"

namespace entities {

Conveyor::Conveyor() = default;
Conveyor::~Conveyor() = default;

void Conveyor::update() {}
void Conveyor::addDish(int32_t orderId, std::shared_ptr<Patron> orderer, double tip, bool) {
  _dishesQ.push_back(std::make_shared<Dish>(orderId, std::move(orderer), tip));
}
void Conveyor::clearDishes() {}
bool Conveyor::allClear() const {
  return _dishes.empty();
}
void Conveyor::grillPunched(int32_t) {}

}  // namespace entities
