#include "rt/events.h"

#include <deque>
#include <exception>

#include "detail.h"
#include "rt/core.h"

namespace rt {

void EventDispatcher::addEventListener(const std::string& type, Listener listener, bool useCapture,
                                       int priority, bool /*useWeakReference*/) {
  std::erase_if(listeners_, [](const std::shared_ptr<Entry>& e) {
    if (!e->listener.dead()) return false;
    e->removed = true;
    return true;
  });
  for (const auto& e : listeners_)
    if (e->capture == useCapture && e->listener.id == listener.id && e->type == type) return;
  // Higher priority first; equal priority keeps registration order.
  auto pos = listeners_.end();
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if ((*it)->priority < priority) {
      pos = it;
      break;
    }
  }
  Entry made{type, std::move(listener), useCapture, priority, nextOrder_++, false};
  std::shared_ptr<Entry> entry;
  if (!spareEntries_.empty()) {
    entry = std::move(spareEntries_.back());
    spareEntries_.pop_back();
    *entry = std::move(made);
  } else {
    entry = std::make_shared<Entry>(std::move(made));
  }
  listeners_.insert(pos, std::move(entry));
}

void EventDispatcher::forgetListeners() {
  for (auto& e : listeners_) {
    e->removed = true;
    // An entry a dispatch in progress still holds is left to it.
    if (e.use_count() == 1) spareEntries_.push_back(std::move(e));
  }
  listeners_.clear();
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id, bool useCapture) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    const Entry& e = **it;
    if (e.capture == useCapture && e.listener.id == id && e.type == type) {
      (*it)->removed = true;
      listeners_.erase(it);
      return;
    }
  }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  for (const auto& e : listeners_)
    if (e->type == type) return true;
  return false;
}

bool EventDispatcher::hasEventListener(const std::string& type, ListenerId id,
                                       bool useCapture) const {
  for (const auto& e : listeners_)
    if (e->capture == useCapture && e->listener.id == id && e->type == type && !e->listener.dead())
      return true;
  return false;
}

void EventDispatcher::invokeListeners(Event& event, bool capturePhase) {
  if (listeners_.empty()) return;
  // The node's list as it is when the event reaches it: listeners added now wait for the next
  // event, and one removed now still gets this call. The snapshot buffers are reused so a steady
  // frame allocates nothing; a deque keeps outer buffers in place during nested dispatches.
  thread_local std::deque<std::vector<std::shared_ptr<Entry>>> buffers;
  thread_local size_t depth = 0;
  if (buffers.size() <= depth) buffers.emplace_back();
  auto& snap = buffers[depth];
  for (const auto& e : listeners_)
    if (e->capture == capturePhase && e->type == event.type()) snap.push_back(e);
  if (snap.empty()) return;

  struct Level {
    std::vector<std::shared_ptr<Entry>>& snap;
    size_t& depth;
    ~Level() {
      snap.clear();
      --depth;
    }
  } level{snap, ++depth};

  for (const auto& e : snap) {
    if (event.stoppedImmediate_) break;
    event.currentTarget_ = this;
    try {
      // A tracked owner is held for the call; once it is gone its listener does nothing.
      std::shared_ptr<const void> owner;
      if (e->listener.ownerTracked && !(owner = e->listener.owner.lock())) continue;
      if (e->listener.call) e->listener.call(event);
    } catch (const ContentFault&) {
      throw;
    } catch (const std::exception& ex) {
      detail::reportError(event.type() + " listener", ex.what());
    } catch (...) {
      detail::reportError(event.type() + " listener", "unknown exception");
    }
  }
}

void EventDispatcher::broadcastEvent(Event& event) {
  event.target_ = this;
  event.stopped_ = event.stoppedImmediate_ = false;
  event.defaultPrevented_ = false;
  event.phase_ = EventPhase::AtTarget;
  std::shared_ptr<EventDispatcher> self = keepAlive();
  invokeListeners(event, false);
  event.currentTarget_ = nullptr;
}

bool EventDispatcher::dispatchEvent(Event& event) {
  event.target_ = this;
  event.stopped_ = event.stoppedImmediate_ = false;
  event.defaultPrevented_ = false;
  std::shared_ptr<EventDispatcher> self = keepAlive();

  // The propagation path is fixed now and held strongly: a handler that removes a node (or
  // destroys its own screen) does not change where this event goes.
  struct Node {
    EventDispatcher* node;
    std::shared_ptr<EventDispatcher> hold;
  };
  // The lists are kept between dispatches, one for each depth of a dispatch made inside a
  // handler (a deque does not move them as it grows): a press, a release or a click allocates
  // nothing.
  thread_local std::deque<std::vector<Node>> paths;
  thread_local size_t depth = 0;
  if (paths.size() == depth) paths.emplace_back();
  std::vector<Node>& ancestors = paths[depth++];  // parent first, root last
  struct Done {
    std::vector<Node>& path;
    ~Done() {
      path.clear();
      --depth;
    }
  } done{ancestors};
  for (EventDispatcher* p = propagationParent(); p; p = p->propagationParent())
    ancestors.push_back(Node{p, p->keepAlive()});

  event.phase_ = EventPhase::Capturing;
  for (auto it = ancestors.rbegin(); it != ancestors.rend() && !event.stopped_; ++it)
    it->node->invokeListeners(event, true);

  if (!event.stopped_) {
    event.phase_ = EventPhase::AtTarget;
    invokeListeners(event, false);
  }

  if (event.bubbles()) {
    event.phase_ = EventPhase::Bubbling;
    for (auto it = ancestors.begin(); it != ancestors.end() && !event.stopped_; ++it)
      it->node->invokeListeners(event, false);
  }
  event.currentTarget_ = nullptr;
  return !event.defaultPrevented_;
}

}  // namespace rt
