#include "entities/Dish.h"

namespace entities {

Dish::Dish(int32_t id, std::shared_ptr<Patron> orderer, double tipValue)
    : _orderer(orderer), _orderID(id), _tipValue(tipValue) {}
Dish::~Dish() = default;

void Dish::destroy() {}
void Dish::update() {}
int32_t Dish::suggestedDoneness() const {
  return 0;
}
void Dish::init() {}
void Dish::punched(int32_t) {}
void Dish::forceRemove() {
  kill = true;
}
bool Dish::remove() {
  return false;
}
std::string Dish::_parse(const std::string& text) {
  return text;
}
std::string Dish::_quickReplace(const std::string& text, const std::string&, const std::string&) {
  return text;
}
void Dish::_impSuck() {}
void Dish::_impFeedback() {}
void Dish::deliver() {}
void Dish::switchState(const std::string&) {}
void Dish::stateDROP() {}
void Dish::stateAPPROACH() {}
void Dish::stateACROSS() {}
void Dish::stateBOUNCE() {}
void Dish::stateDELIVERED() {}
void Dish::spring() {}
void Dish::moveFeedbacks() {}
std::shared_ptr<rt::MovieClip> Dish::beltContainer() {
  return nullptr;
}

}  // namespace entities
