#include "entities/Player.h"

namespace entities {

Player::Player() = default;
Player::~Player() = default;

void Player::update() {}
void Player::onee2(rt::Event&) {}
void Player::onee3(rt::Event&) {}
void Player::forcePunch() {}
void Player::onpause(rt::Event&) {}
void Player::checkKeys() {}
void Player::chargeFist() {}
void Player::punching() {}
void Player::_fizzleSizzle() {}
void Player::updateClip() {}

}  // namespace entities
