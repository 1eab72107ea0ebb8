// Objects of one class kept for reuse: the ones handed out and the ones waiting, each in a
// linked list, and a policy for an acquire with nothing waiting. Moving an object between the
// lists moves its node, so acquire and release make nothing new.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "rt/core.h"
#include "rt/numbers.h"
#include "utils/IPoolObject.h"
#include "utils/linkedlist/LinkedList.h"

namespace utils {

template <class T>
class Pool {
 public:
  using Object = std::shared_ptr<T>;
  using List = linkedlist::LinkedList<Object>;

  static constexpr uint32_t P_Expand = 0;
  static constexpr uint32_t P_Double = 1;
  static constexpr uint32_t P_Add1 = 2;
  static constexpr uint32_t P_ReturnNull = 3;
  static constexpr uint32_t P_CyclicReuse = 4;

  explicit Pool(uint32_t size, uint32_t policy = P_Expand) : _policy(policy) { expand(size); }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  uint32_t policy() const { return _policy; }

  Object createInstance() {
    auto object = std::make_shared<T>();
    if constexpr (std::is_base_of_v<IPoolObject, T>) object->onCreate();
    return object;
  }

  // Seconds since an object was last handed out.
  double acquireTimer() const { return (rt::getTimer() - _timer) / 1000.0; }
  void setAcquireTimer(double seconds) { _timer = rt::getTimer() + rt::toInt32(seconds * 1000); }

  void shrinkFree(uint32_t n) {
    if (n > free.length()) n = free.length();
    for (uint32_t i = 0; i < n; ++i) {
      Object object = free.pop();
      if constexpr (std::is_base_of_v<IPoolObject, T>) object->onDestroy();
    }
  }

  void autoShrink(double period, uint32_t amount, uint32_t minFree) {
    if (!(acquireTimer() > period)) return;
    // Signed: fewer waiting objects than the minimum drops none.
    int64_t waiting = free.length();
    int64_t n = amount;
    if (waiting - n < minFree) n = waiting - minFree;
    if (waiting <= minFree) n = 0;
    shrinkFree(static_cast<uint32_t>(n));
    setAcquireTimer(0);
  }

  std::string getInfo() const {
    return "[total=" + std::to_string(used.length() + free.length()) +
           ", used=" + std::to_string(used.length()) + ", free=" + std::to_string(free.length()) +
           "]";
  }

  void insert(Object object) { free.push(std::move(object)); }

  void expand(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) free.push(createInstance());
  }

  // An object, or null when the policy gives none (P_ReturnNull; P_CyclicReuse with nothing
  // in use to take back).
  Object acquire() {
    if (free.empty()) {
      switch (_policy) {
        case P_Expand:
          expand(used.empty() ? 1 : static_cast<uint32_t>(std::ceil(used.length() * 0.5)));
          break;
        case P_Double:
          expand(used.empty() ? 1 : used.length());
          break;
        case P_Add1:
          expand(1);
          break;
        case P_CyclicReuse:
          if (used.empty()) return nullptr;
          release(used.last()->data);
          break;
        default:
          return nullptr;
      }
      if (free.empty()) return nullptr;
    }
    // The waiting list is last in, first out.
    auto node = free.extract(free.last());
    used.injectAfter(used.last(), node);
    if constexpr (std::is_base_of_v<IPoolObject, T>) node->data->onAcquire();
    _timer = rt::getTimer();
    return node->data;
  }

  // Takes an object back; one the pool has not handed out changes nothing.
  void release(const Object& object) {
    auto node = used.findNode(object);
    if (!node) return;
    used.extract(node);
    free.injectAfter(free.last(), node);
    if constexpr (std::is_base_of_v<IPoolObject, T>) object->onRelease();
  }

  List used;
  List free;

 private:
  uint32_t _policy;
  int32_t _timer = 0;
};

}  // namespace utils
