// Events and dispatch. A listener has an identity (owner + member), registering the same one
// again does nothing, same-priority listeners run in registration order, mouse and key events
// bubble, and a listener that throws is logged while the dispatch goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class DisplayObject;
class EventDispatcher;

enum class EventPhase { Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
 public:
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* SOUND_COMPLETE = "soundComplete";

  explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
      : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  bool cancelable() const { return cancelable_; }
  EventPhase eventPhase() const { return phase_; }
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }

  void preventDefault() {
    if (cancelable_) defaultPrevented_ = true;
  }
  bool isDefaultPrevented() const { return defaultPrevented_; }
  void stopPropagation() { stopped_ = true; }
  void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }

 private:
  friend class EventDispatcher;
  std::string type_;
  bool bubbles_, cancelable_;
  bool defaultPrevented_ = false, stopped_ = false, stoppedImmediate_ = false;
  EventPhase phase_ = EventPhase::AtTarget;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
};

class MouseEvent : public Event {
 public:
  static constexpr const char* CLICK = "click";
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  MouseEvent(std::string type, double stageX_ = 0, double stageY_ = 0, int32_t delta_ = 0)
      : Event(std::move(type), true, false), stageX(stageX_), stageY(stageY_), delta(delta_) {}
  double stageX, stageY;
  // Wheel events: lines to scroll, positive when the wheel turns away from the user (up).
  int32_t delta;
};

class KeyboardEvent : public Event {
 public:
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";
  KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = true,
                uint32_t charCode_ = 0, uint32_t keyCode_ = 0)
      : Event(std::move(type), bubbles, cancelable), charCode(charCode_), keyCode(keyCode_) {}
  uint32_t charCode;
  uint32_t keyCode;
  bool ctrlKey = false, altKey = false, shiftKey = false;
};

class StatusEvent : public Event {
 public:
  static constexpr const char* STATUS = "status";
  StatusEvent(std::string code_, std::string level_)
      : Event(STATUS), code(std::move(code_)), level(std::move(level_)) {}
  std::string code, level;
};

// Identity of a listener: who owns it and which member (or key) it is.
struct ListenerId {
  const void* owner = nullptr;
  const void* key = nullptr;
  bool operator==(const ListenerId&) const = default;
};

struct Listener {
  ListenerId id;
  std::function<void(Event&)> call;
  // The owner's lifetime when the listener holds it weakly: once the owner is gone the entry is
  // dead, so a new object at the same address is not taken for the old one.
  std::weak_ptr<const void> owner;
  bool ownerTracked = false;
  bool dead() const { return ownerTracked && owner.expired(); }
};

namespace detail {
template <auto M>
struct MemberTag {
  static inline const char tag = 0;
};
}  // namespace detail

// The identity listen<M>(self) gives, without making the listener.
template <auto M, class T>
ListenerId listenerId(const std::shared_ptr<T>& self) {
  return {self.get(), &detail::MemberTag<M>::tag};
}

// A listener calling member M of an object held weakly: once the object is gone the listener
// does nothing. The same (object, member) always gives the same identity.
template <auto M, class T>
Listener listen(const std::shared_ptr<T>& self) {
  // The dispatcher holds the owner alive while it calls a tracked listener (and skips a dead
  // one), so the call keeps only the plain pointer: small enough for the function to hold it
  // without an allocation, and listeners are bound as sounds start and objects are made.
  return Listener{listenerId<M>(self),
                  [s = self.get()](Event& e) {
                    if constexpr (std::is_invocable_v<decltype(M), T*, Event&>)
                      (s->*M)(e);
                    else
                      (s->*M)();
                  },
                  std::weak_ptr<const void>(self), true};
}

// A listener with an explicit identity, for functions that are not members.
inline Listener listen(const void* owner, const void* key, std::function<void(Event&)> fn) {
  return Listener{{owner, key}, std::move(fn), {}, false};
}

class EventDispatcher {
 public:
  virtual ~EventDispatcher() = default;
  // Registering the same (type, identity, capture) again does nothing. Priority and weak
  // references are accepted for fidelity; every listener here has priority order by
  // registration within the same priority.
  void addEventListener(const std::string& type, Listener listener, bool useCapture = false,
                        int priority = 0, bool useWeakReference = false);
  void removeEventListener(const std::string& type, ListenerId id, bool useCapture = false);
  bool hasEventListener(const std::string& type) const;
  // Whether a live listener of this identity is registered: code that binds every frame asks
  // first, so it does not make a listener only to have it ignored.
  bool hasEventListener(const std::string& type, ListenerId id, bool useCapture = false) const;
  // Dispatches synchronously: capture from the root down, the target, then bubbling up when the
  // event bubbles. Returns false when the default was prevented.
  bool dispatchEvent(Event& event);
  // Runs this object's own listeners only, with no capture or bubbling: the runtime's broadcast
  // events (ENTER_FRAME, ACTIVATE) reach each listening object this way.
  void broadcastEvent(Event& event);

  // Parent in the propagation chain (display objects answer their container).
  virtual EventDispatcher* propagationParent() const { return nullptr; }
  // Strong reference to self while an event passes through (display objects are shared).
  virtual std::shared_ptr<EventDispatcher> keepAlive() { return nullptr; }

 protected:
  // Runs this node's listeners for the event in its current phase.
  void invokeListeners(Event& event, bool capturePhase);
  // Forgets every listener, keeping what held them for the next ones: for an object that is
  // reused in place of a new one.
  void forgetListeners();

 private:
  struct Entry {
    std::string type;
    Listener listener;
    bool capture;
    int priority;
    uint64_t order;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> listeners_;
  std::vector<std::shared_ptr<Entry>> spareEntries_;  // forgotten, held by nothing else
  uint64_t nextOrder_ = 0;
};

}  // namespace rt
