#include "entities/Imp.h"

#include "G.h"
#include "rt/timeline.h"
#include "ui/DINER.h"

namespace entities {

Imp::Imp() : Imp(G::diner() ? G::diner()->gfx->path<rt::MovieClip>("player.imp") : nullptr) {}

Imp::Imp(std::shared_ptr<rt::MovieClip> clip) : gfx(std::move(clip)) {}

void Imp::appear() {}
void Imp::jump() {}
void Imp::scream() {}
void Imp::laugh() {}
void Imp::suck() {}
void Imp::endSuck() {}
void Imp::idle() {}
void Imp::speak(const std::string&) {}
void Imp::speakEnd() {}
void Imp::update() {}

}  // namespace entities
