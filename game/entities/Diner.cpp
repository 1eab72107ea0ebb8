#include "entities/Diner.h"

#include "entities/Patron.h"

namespace entities {

Diner::Diner() {}
Diner::~Diner() = default;

void Diner::update() {}
void Diner::impAppear() {}
void Diner::sendCritic() {}
void Diner::sendInspector() {}
void Diner::showShift() {}
void Diner::_criticMusic() {}
void Diner::_inspectorMusic() {}
void Diner::clearPatrons() {}
int32_t Diner::_patronCount() const {
  return 0;
}
void Diner::vo(const std::string&) {}
void Diner::endTutorial() {}
void Diner::firstDelivery() {}
void Diner::addPatron(std::shared_ptr<dataAccessors::daCritic>) {}
void Diner::addMoney() {}
int32_t Diner::getEmptySeat() {
  return -1;
}
void Diner::tutorialStep(int32_t) {}

}  // namespace entities
