/*
 * Lets a script open a share sheet with a fixed message and reports the outcome in an alert. The
 * call goes from the registered function to sharetoFaceBook, which first checks that a sheet and
 * then Facebook are available, and stops with an alert and a trace line if not.
 */
#include "native/FaceBookAne.h"

#include "rt/core.h"

namespace native {

namespace {
rt::ExtValue sharetoFaceBookFn(FaceBookAne& m, std::span<const rt::ExtValue>) {
  m.sharetoFaceBook();
  return {};
}
}  // namespace

std::shared_ptr<FaceBookAne> FaceBookAne::make() {
  return std::shared_ptr<FaceBookAne>(new FaceBookAne());
}

void FaceBookAne::sharetoFaceBook() {
  auto& p = ANExtension::platform();
  // Captures by reference, which is fine because it is called only while sharetoFaceBook is
  // running.
  auto alert = [&](const std::string& title, const std::string& message, const std::string& b) {
    if (p.alerts) p.alerts->show(title, message, b);
  };
  if (!p.share || !p.share->sheetAvailable()) {
    alert("Warning", "Your iOS version is below iOS 6.", "OK");
    rt::trace("Your iOS version is below iOS6");
    return;
  }
  if (!p.share->facebookAvailable()) {
    alert("Warning", "Facebook is not available now.", "OK");
    rt::trace("Facebook is not available");
    return;
  }
  // Counts the requests that passed both checks and reached compose.
  ++sheets;
  // The answer comes after this function has returned, so the callback holds the presenter weakly
  // and not the local references.
  std::weak_ptr<AlertPresenter> alerts = p.alerts;
  p.share->compose("Hey! Play Tamberlook with me now!", "Default.png",
                   p.settings.shareLink.value_or(""), [alerts](bool posted) {
                     if (auto a = alerts.lock())
                       a->show("Facebook Message", posted ? "Post Successfull" : "Action Cancelled",
                               "Ok");
                   });
}

void FaceBookAne::registerFuncs(std::span<rt::NamedFunction> entries) {
  // Needs an object owned by a shared_ptr, as make() returns, and a span with at least one entry.
  entries[0] = bridge<FaceBookAne>("sharetofb", shared_from_this(), &sharetoFaceBookFn);
}

}  // namespace native
