// The restaurant of one round: five seats and their patrons, customer arrivals, bonus money on
// the belt, the first-time player's tutorial, and the visits of the critic and the inspector.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entities/Entity.h"

namespace dataAccessors {
class daCritic;
}

namespace entities {

class Patron;

class Diner : public Entity {
 public:
  static constexpr int32_t MAX_PATRONS = 5;
  static constexpr int32_t MAX_TICKS_BETWEEN_PATRONS = 400;
  static constexpr int32_t MIN_TICKS_BETWEEN_PATRONS = 60;

  Diner();
  ~Diner() override;

  void update() override;

  const std::vector<std::shared_ptr<Patron>>& patrons() const { return _patrons; }
  int32_t patronCount() const { return _patronCount(); }
  bool inTutorialMode() const { return _tutorialC > 0; }

  void impAppear();
  void sendCritic();
  void sendInspector();
  void showShift();
  void _criticMusic();
  void _inspectorMusic();
  void clearPatrons();
  int32_t _patronCount() const;
  void vo(const std::string& event = "");
  void endTutorial();
  void firstDelivery();
  void addPatron(std::shared_ptr<dataAccessors::daCritic> critic = nullptr);
  void addMoney();
  int32_t getEmptySeat();

  std::vector<std::shared_ptr<Patron>> _patrons;
  int32_t _newPatronCoolDown = 0;
  int32_t _newPatronMaxSpacingC = 0;
  double _chanceToSpawnPatron = 0.0025;
  int32_t _tutorialC = 0;
  bool criticNeeded = false;
  bool criticAppeared = false;
  bool criticExists = false;
  bool criticIsInspector = false;
  int32_t voc = -1;

 private:
  // One tutorial step, by the counter's value before the frame's increment.
  void tutorialStep(int32_t k);
  // Timeouts set before the diner is shared (in its constructor) hold this token weakly.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace entities
