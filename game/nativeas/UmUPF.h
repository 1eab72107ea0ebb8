// Analytics and promotion: the more-games page and the social share.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rt {
class Event;
class ExtensionContext;
}  // namespace rt

namespace nativeas {

class UmUPF : public std::enable_shared_from_this<UmUPF> {
 public:
  using Listener = std::function<void(const std::string& code, const std::string& level)>;

  static inline std::shared_ptr<rt::ExtensionContext> extContext;

  static std::shared_ptr<UmUPF> create(std::shared_ptr<rt::ExtensionContext> ctx);

  void SetListener(Listener event);
  // Every status event goes to the listener, when one is set.
  void OnStatus(rt::Event& e);
  // Opens the more-games page. Raises rt::TypeError without a context; false when the native
  // side answers nothing.
  bool GetMoreGame();
  // Forgets the context only; the status listener stays.
  void dispose();
  // Sends nothing while there is no context.
  void sharetofb();

  Listener _listener;

 private:
  UmUPF() = default;
};

}  // namespace nativeas
