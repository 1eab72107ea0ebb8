// Base of every game object and screen: an identifier, a kill flag, and the per-frame and
// clean-up hooks. An object that is done sets `kill`; its owner destroys and drops it.
#pragma once

#include <memory>
#include <string>

namespace entities {

class Entity : public std::enable_shared_from_this<Entity> {
 public:
  Entity() = default;
  virtual ~Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  virtual void destroy() {}
  virtual void update() {}

  std::string id;
  bool kill = false;

 protected:
  // This object as its own class, for listeners and timeouts that must hold it weakly.
  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  template <class T>
  std::weak_ptr<T> weakSelf() {
    return self<T>();
  }
};

}  // namespace entities
