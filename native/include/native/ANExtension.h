// The native extension's entry points: the extension initializer and finalizer, and per context
// the initializer that makes the modules and their function table, and the finalizer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "native/Platform.h"
#include "rt/extension.h"

namespace native {

// The protocol every module adopts: it writes its bridge functions into consecutive entries.
class ANEDelegate {
 public:
  virtual ~ANEDelegate() = default;
  virtual void registerFuncs(std::span<rt::NamedFunction> entries) = 0;
  virtual int32_t getFunctionNum() const = 0;
};

// A bridge entry whose function data is the module; absent data does nothing.
template <class Module>
rt::NamedFunction bridge(std::string name, const std::shared_ptr<Module>& module,
                         rt::ExtValue (*fn)(Module&, std::span<const rt::ExtValue>)) {
  return rt::NamedFunction{std::move(name), module,
                           [fn](rt::NativeContext&, const std::shared_ptr<void>& data,
                                std::span<const rt::ExtValue> args) -> rt::ExtValue {
                             if (!data) return {};
                             return fn(*static_cast<Module*>(data.get()), args);
                           }};
}

namespace ANExtension {

struct ExtensionEntry {
  void* extData = nullptr;
  rt::ContextInitializer contextInitializer;
  rt::ContextFinalizer contextFinalizer;
};
ExtensionEntry ExtInitializer();
void ExtFinalizer(void* extData);

// The platform this run's modules use; set by registerExtension.
Platform& platform();
bool hasPlatform();

// The live context's modules, count and table (tests read them).
const std::vector<std::shared_ptr<ANEDelegate>>& modules();
int32_t functionCount();
const std::vector<rt::NamedFunction>& functionTable();
// The native side of the live context, or null.
std::shared_ptr<rt::NativeContext> liveContext();

}  // namespace ANExtension

// Registers "com.air.native" with the runtime over `platform`. Hosts call it before the game
// makes its document object.
void registerExtension(std::shared_ptr<Platform> platform);
void unregisterExtension();

}  // namespace native
