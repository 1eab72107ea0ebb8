// Tells the native side that the application came to the front.
#pragma once

#include <memory>

namespace rt {
class ExtensionContext;
}

namespace nativeas {

class ActivateInterface {
 public:
  static inline std::shared_ptr<rt::ExtensionContext> extCtx;

  explicit ActivateInterface(std::shared_ptr<rt::ExtensionContext> ctx);
  // Sends nothing while there is no context.
  void handleActivate();
};

}  // namespace nativeas
