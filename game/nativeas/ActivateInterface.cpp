/*
 * Forwards activation through a static context, so constructing another object replaces it for
 * all.
 */
#include "nativeas/ActivateInterface.h"

#include "rt/extension.h"

namespace nativeas {

ActivateInterface::ActivateInterface(std::shared_ptr<rt::ExtensionContext> ctx) {
  extCtx = std::move(ctx);
}

void ActivateInterface::handleActivate() {
  if (extCtx) extCtx->call("handleActivate");
}

}  // namespace nativeas
