#include "entities/Patron.h"

namespace entities {

Patron::Patron(int32_t index) : index(index) {}

void Patron::update() {}
void Patron::add(std::shared_ptr<dataAccessors::daCritic>) {}
void Patron::addSpeech(int32_t) {}
void Patron::shutUp() {}
void Patron::_removeSpeech() {}
void Patron::remove() {}
void Patron::startEat() {}
void Patron::stopEat() {}
void Patron::deliver(std::shared_ptr<Dish>) {}
std::string Patron::_addSpaces(std::string text, int32_t) {
  return text;
}
void Patron::_feedCritic(const std::shared_ptr<Dish>&) {}
void Patron::reactionAudio() {}
void Patron::_feedPatron(const std::shared_ptr<Dish>&) {}
void Patron::_tipToChute() {}
void Patron::judge(double, int32_t, int32_t) {}
int32_t Patron::reactionLevel(int32_t) {
  return 0;
}
double Patron::amountFor(double, int32_t, int32_t, int32_t) {
  return 0;
}
double Patron::toleranceFor(int32_t) {
  return 0;
}

}  // namespace entities
