// The seam between the game and native extensions. The native side registers an extension by id
// with a context initializer (which answers the table of named functions) and a finalizer. The
// game makes a context for that id and calls functions by name, synchronously. Native code sends
// status events from any thread; they queue and reach the context's STATUS listeners on the game
// thread between ticks, one at a time, in the order they were sent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "rt/core.h"
#include "rt/events.h"

namespace rt {

// An argument or result: none, a Boolean, an integer, a number or a text.
using ExtValue = std::variant<std::monostate, bool, int32_t, uint32_t, double, std::string>;

// "none", "true", "12", "0.5", "\"text\"".
std::string toString(const ExtValue& v);

class NativeContext;

// A bridge function: gets the context, its function data and the arguments; answers a result or
// none (monostate).
using NativeFunction = std::function<ExtValue(NativeContext& ctx, const std::shared_ptr<void>& data,
                                              std::span<const ExtValue> args)>;

struct NamedFunction {
  std::string name;
  std::shared_ptr<void> data;  // the object that registered the function
  NativeFunction function;
};

// Runs when the game makes a context: sets the context up and answers its function table.
using ContextInitializer = std::function<std::vector<NamedFunction>(
    const std::string& contextType, const std::shared_ptr<NativeContext>& ctx)>;
// Runs when the context is disposed.
using ContextFinalizer = std::function<void(NativeContext& ctx)>;

void registerExtension(const std::string& id, ContextInitializer initializer,
                       ContextFinalizer finalizer = nullptr);
void unregisterExtension(const std::string& id);
void clearExtensions();

// --- the native side's services ---

// Reads a 32-bit unsigned integer: false for negatives, non-integers, texts and Booleans.
bool readUint32(const ExtValue& v, uint32_t& out);
ExtValue newBool(bool b);

// The native side's view of a context. Native code may keep it and send status events from any
// thread; after the context is disposed the events go nowhere.
class NativeContext {
 public:
  explicit NativeContext(std::string extensionId) : id_(std::move(extensionId)) {}
  const std::string& extensionId() const { return id_; }
  // Queues a status event; never delivers it before this call returns. Thread-safe.
  void dispatchStatusEventAsync(const std::string& code, const std::string& level);
  bool disposed() const;

 private:
  friend class ExtensionContext;
  std::string id_;
  mutable std::mutex mutex_;
  bool disposed_ = false;
  // Delivery target, set by the game side.
  std::weak_ptr<EventDispatcher> target_;
};

// --- the game's side ---

class ExtensionContext : public EventDispatcher,
                         public std::enable_shared_from_this<ExtensionContext> {
  struct Key {};

 public:
  ExtensionContext(Key, std::string id, std::shared_ptr<NativeContext> native);
  ~ExtensionContext() override;

  // Runs the extension's context initializer. Null when no extension has that id, or while
  // another context of that id is live (one at a time).
  static std::shared_ptr<ExtensionContext> createExtensionContext(const std::string& extensionID,
                                                                  const std::string& contextType);

  // Calls a native function and answers its result. Raises ArgumentError for a name the table
  // does not hold, and on a disposed context.
  template <class... Args>
  ExtValue call(const std::string& functionName, Args&&... args) {
    return callWith(functionName, std::vector<ExtValue>{ExtValue(std::forward<Args>(args))...});
  }
  ExtValue callWith(const std::string& functionName, const std::vector<ExtValue>& args);

  // Runs the finalizer and drops the function table; pending status events are dropped.
  void dispose();
  bool disposed() const { return disposed_; }
  const std::string& extensionId() const { return id_; }
  const std::shared_ptr<NativeContext>& native() const { return native_; }

  std::shared_ptr<EventDispatcher> keepAlive() override { return shared_from_this(); }

  // --- for hosts ---
  // Delivers the status events queued before this call, in order, one at a time to every STATUS
  // listener of their context. Hosts run it as a Runtime drain, between ticks.
  static void drainStatusEvents();
  // Sees every call: (extension id, function name, arguments, result text or "error: ...").
  using CallObserver =
      std::function<void(const std::string& id, const std::string& name,
                         const std::vector<ExtValue>& args, const std::string& outcome)>;
  static void setCallObserver(CallObserver observer);

 private:
  std::string id_;
  std::shared_ptr<NativeContext> native_;
  std::vector<NamedFunction> functions_;
  ContextFinalizer finalizer_;
  bool disposed_ = false;
};

}  // namespace rt
