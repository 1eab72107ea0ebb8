// The restaurant of one round.
#pragma once

#include "entities/Entity.h"

namespace entities {

class Diner : public Entity {
 public:
  bool criticIsInspector = false;
};

}  // namespace entities
