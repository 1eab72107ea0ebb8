/*
 * Relays status events to one listener without filtering them by code, and sends two requests to
 * the native side. The context is static, so dispose() on one object takes it from the others too.
 */
#include "nativeas/UmUPF.h"

#include "rt/extension.h"

namespace nativeas {

std::shared_ptr<UmUPF> UmUPF::create(std::shared_ptr<rt::ExtensionContext> ctx) {
  std::shared_ptr<UmUPF> u(new UmUPF());
  extContext = std::move(ctx);
  if (extContext)
    extContext->addEventListener(rt::StatusEvent::STATUS, rt::listen<&UmUPF::OnStatus>(u));
  return u;
}

void UmUPF::SetListener(Listener event) {
  _listener = std::move(event);
}

void UmUPF::OnStatus(rt::Event& e) {
  auto* status = dynamic_cast<rt::StatusEvent*>(&e);
  if (status && _listener) _listener(status->code, status->level);
}

bool UmUPF::GetMoreGame() {
  if (!extContext)
    throw rt::TypeError("Cannot access a property or method of a null object reference.", 1009);
  rt::ExtValue answer = extContext->call("ShowFeaturedGame");
  // Only a bool answer of true counts as success; an answer of another type gives false.
  const bool* b = std::get_if<bool>(&answer);
  return b && *b;
}

void UmUPF::dispose() {
  extContext.reset();
}

void UmUPF::sharetofb() {
  if (extContext) extContext->call("sharetofb");
}

}  // namespace nativeas
