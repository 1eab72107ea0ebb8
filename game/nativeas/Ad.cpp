/*
 * Passes each advertising request to the native extension by name, through one static context that
 * the latest constructor call sets.
 */
#include "nativeas/Ad.h"

#include "rt/extension.h"

namespace nativeas {

Ad::Ad(std::shared_ptr<rt::ExtensionContext> ctx) {
  extCtx = std::move(ctx);
}

void Ad::SetAdPosition(int32_t pos) {
  if (extCtx) extCtx->call("ad_SetAdPosition", pos);
}

void Ad::showFullAd() {
  if (extCtx) extCtx->call("ad_showFullAd");
}

void Ad::showHalfAd() {
  if (extCtx) extCtx->call("ad_showHalfAd");
}

}  // namespace nativeas
