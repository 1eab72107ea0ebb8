// The round: the cook, the restaurant and the belt, rebuilt every round. Its update also decides,
// from the buzz meter, when the food critic or the health inspector is called and when the round
// is over.
#pragma once

#include <memory>
#include <vector>

#include "entities/Conveyor.h"
#include "entities/Diner.h"
#include "entities/Player.h"
#include "states/GameState.h"

namespace data {
class ImageAssetClass;
}

namespace states {

class QuelmarrowState : public GameState {
 public:
  QuelmarrowState();
  ~QuelmarrowState() override;

  void update() override;
  virtual void init();
  virtual void endRound();

  std::shared_ptr<entities::Player> player;
  std::shared_ptr<entities::Diner> diner;
  std::shared_ptr<entities::Conveyor> conveyor;
  // Every picture the round's orders can show is decoded (see preparePicture in the source).
  bool picturesPrepared() const { return _prepared >= _unprepared.size(); }

 private:
  // The visitor announced this round. Once announced, its branch keeps running whatever the buzz
  // does afterwards: otherwise a buzz drifting back into the safe band before the belt empties
  // would leave the round waiting for a visitor nobody sends.
  enum class Visitor { None, Critic, Inspector };
  Visitor _announced = Visitor::None;
  // Pictures the round can show for its orders, decoded one a frame from its start (see
  // preparePicture in the source).
  std::vector<const data::ImageAssetClass*> _unprepared;
  size_t _prepared = 0;
  void listPictures();
  void preparePicture();
};

}  // namespace states
