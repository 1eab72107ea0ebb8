/*
 * Keeps a table of extensions by id, creates contexts from it and runs their named functions on
 * variant values. createExtensionContext finds the entry, pairs a new context with its native half
 * and fills the function table from the initializer; callWith looks names up in that table until
 * dispose empties it. Status events travel the other way: the native half may queue them from any
 * thread, and drainStatusEvents delivers them later on the thread that calls it. The registry and
 * the observer have no lock, while the queue and the native half each have a mutex.
 */
#include "rt/extension.h"

#include <cmath>
#include <deque>
#include <map>

#include "rt/numbers.h"

namespace rt {

namespace {

struct Registered {
  ContextInitializer initializer;
  ContextFinalizer finalizer;
  // Weak, so the registry does not keep a context alive; it serves only to refuse a second context
  // while this one is undisposed.
  std::weak_ptr<ExtensionContext> live;
};

std::map<std::string, Registered>& registry() {
  static std::map<std::string, Registered> r;
  return r;
}

ExtensionContext::CallObserver& observer() {
  static ExtensionContext::CallObserver o;
  return o;
}

// Status events from every context, in the order they were sent; fed from any thread.
struct StatusQueue {
  struct Item {
    std::weak_ptr<EventDispatcher> target;
    std::string code, level;
  };
  std::mutex mutex;
  std::deque<Item> items;
};
StatusQueue& statusQueue() {
  static StatusQueue q;
  return q;
}

}  // namespace

std::string toString(const ExtValue& v) {
  struct {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(uint32_t u) const { return std::to_string(u); }
    std::string operator()(double d) const { return numberToString(d); }
    // The quotes set the string "true" apart from the boolean; nothing inside them is escaped.
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
  } visit;
  return std::visit(visit, v);
}

void registerExtension(const std::string& id, ContextInitializer initializer,
                       ContextFinalizer finalizer) {
  // Registering an id again replaces both callbacks but leaves `live` in place, so a context still
  // open goes on blocking a new one.
  auto& r = registry()[id];
  r.initializer = std::move(initializer);
  r.finalizer = std::move(finalizer);
}

void unregisterExtension(const std::string& id) {
  // Contexts already open are not disposed by this: they hold their own finalizer and function
  // table.
  registry().erase(id);
}

void clearExtensions() {
  registry().clear();
}

bool readUint32(const ExtValue& v, uint32_t& out) {
  if (auto u = std::get_if<uint32_t>(&v)) {
    out = *u;
    return true;
  }
  if (auto i = std::get_if<int32_t>(&v)) {
    if (*i < 0) return false;
    out = static_cast<uint32_t>(*i);
    return true;
  }
  if (auto d = std::get_if<double>(&v)) {
    // The range test is negated so that NaN, which fails both comparisons, is refused too. 3.0
    // reads as 3, while 3.5 and 4294967296.0 return false and leave `out` as it was.
    if (!(*d >= 0 && *d <= 4294967295.0) || std::floor(*d) != *d) return false;
    out = static_cast<uint32_t>(*d);
    return true;
  }
  return false;
}

ExtValue newBool(bool b) {
  return ExtValue(b);
}

// --- NativeContext ---

void NativeContext::dispatchStatusEventAsync(const std::string& code, const std::string& level) {
  std::weak_ptr<EventDispatcher> target;
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return;
    // Copied here so that mutex_ is released before the queue's mutex is taken; the two are not
    // held together.
    target = target_;
  }
  auto& q = statusQueue();
  std::lock_guard lock(q.mutex);
  q.items.push_back({std::move(target), code, level});
}

bool NativeContext::disposed() const {
  std::lock_guard lock(mutex_);
  return disposed_;
}

// --- ExtensionContext ---

ExtensionContext::ExtensionContext(Key, std::string id, std::shared_ptr<NativeContext> native)
    : id_(std::move(id)), native_(std::move(native)) {}

ExtensionContext::~ExtensionContext() {
  // A context dropped without dispose() still gets its finalizer run.
  dispose();
}

std::shared_ptr<ExtensionContext> ExtensionContext::createExtensionContext(
    const std::string& extensionID, const std::string& contextType) {
  auto it = registry().find(extensionID);
  if (it == registry().end()) return nullptr;
  auto& reg = it->second;
  if (auto live = reg.live.lock(); live && !live->disposed()) {
    // The native side keeps one context's state at a time.
    trace("extension " + extensionID + ": a context is live already");
    return nullptr;
  }
  auto native = std::make_shared<NativeContext>(extensionID);
  auto ctx = std::make_shared<ExtensionContext>(Key{}, extensionID, native);
  {
    std::lock_guard lock(native->mutex_);
    // Set before the initializer runs, so a status event sent from inside it already has a target.
    native->target_ = ctx;
  }
  // Marked live before the initializer too: one that asks for the same extension again gets null
  // instead of a nested context.
  reg.live = ctx;
  ctx->finalizer_ = reg.finalizer;
  try {
    if (reg.initializer) ctx->functions_ = reg.initializer(contextType, native);
  } catch (...) {
    // Half set up: nothing to finalize, nothing to call.
    ctx->finalizer_ = nullptr;
    // Marks both halves disposed, so the native half queues no more events and the id is free for
    // another try.
    ctx->dispose();
    throw;
  }
  return ctx;
}

ExtValue ExtensionContext::callWith(const std::string& functionName,
                                    const std::vector<ExtValue>& args) {
  auto report = [&](const std::string& outcome) {
    if (observer()) observer()(id_, functionName, args, outcome);
  };
  if (disposed_) {
    report("error: disposed");
    throw ArgumentError("The extension context has been disposed.");
  }
  const NamedFunction* fn = nullptr;
  // The first entry with the name wins; one whose function is empty is treated below like a
  // missing name.
  for (const auto& f : functions_)
    if (f.name == functionName) {
      fn = &f;
      break;
    }
  if (!fn || !fn->function) {
    report("error: unknown function");
    throw ArgumentError("The extension context does not have a method with the name " +
                        functionName + ".");
  }
  // The table may change under a function that disposes its own context: hold what we run.
  auto keep = shared_from_this();
  const NativeFunction function = fn->function;
  const std::shared_ptr<void> data = fn->data;
  ExtValue result;
  try {
    result = function(*native_, data, std::span<const ExtValue>(args));
  } catch (const std::exception& e) {
    // Only exceptions derived from std::exception reach the observer; others pass through
    // unreported.
    report(std::string("error: ") + e.what());
    throw;
  }
  report(toString(result));
  return result;
}

void ExtensionContext::dispose() {
  if (disposed_) return;
  // Raised before the finalizer runs, so a finalizer that calls dispose() again returns at once.
  disposed_ = true;
  {
    // Other threads read the native flag in dispatchStatusEventAsync, hence the lock; the
    // context's own flag is used without one.
    std::lock_guard lock(native_->mutex_);
    native_->disposed_ = true;
  }
  auto finalizer = std::move(finalizer_);
  // A moved-from callable need not be empty, so it is emptied explicitly.
  finalizer_ = nullptr;
  if (finalizer) finalizer(*native_);
  functions_.clear();
}

void ExtensionContext::drainStatusEvents() {
  auto& q = statusQueue();
  size_t n;
  {
    std::lock_guard lock(q.mutex);
    n = q.items.size();
  }
  // Only what was queued before the drain: an event sent by a listener waits for the next one.
  for (size_t i = 0; i < n; ++i) {
    StatusQueue::Item item;
    {
      // Held for the pop alone, so a listener can queue further events without deadlock.
      std::lock_guard lock(q.mutex);
      // A listener may drain the queue itself, leaving fewer than `n` items.
      if (q.items.empty()) return;
      item = std::move(q.items.front());
      q.items.pop_front();
    }
    auto target = item.target.lock();
    auto ctx = std::dynamic_pointer_cast<ExtensionContext>(target);
    // Events whose context has gone or been disposed since they were queued are dropped; otherwise
    // `ctx` keeps it alive while its listeners run.
    if (!ctx || ctx->disposed()) continue;
    StatusEvent e(item.code, item.level);
    ctx->dispatchEvent(e);
  }
}

void ExtensionContext::setCallObserver(CallObserver o) {
  observer() = std::move(o);
}

}  // namespace rt
