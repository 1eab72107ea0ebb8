#include "native/Platform.h"

namespace native {

void MainThread::pump() {
  std::vector<std::function<void()>> now;
  now.swap(queue_);
  for (auto& fn : now) fn();
}

bool UrlOpener::allowed(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  if (!(starts("http://") || starts("https://"))) return false;
  // No control characters or blanks: the address goes to another program as one argument.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return url.size() <= 2048;
}

bool UrlOpener::open(const std::string& url) {
  if (!allowed(url)) return false;
  return launch(url);
}

uint64_t AnalyticsClient::observe(std::function<void()> fn) {
  observers_[nextId_] = std::move(fn);
  return nextId_++;
}

void AnalyticsClient::unobserve(uint64_t id) {
  observers_.erase(id);
}

void AnalyticsClient::notifyArrived() {
  // Observers may remove themselves (or others) while this runs.
  std::vector<uint64_t> ids;
  for (const auto& [id, fn] : observers_) ids.push_back(id);
  for (uint64_t id : ids) {
    auto it = observers_.find(id);
    if (it == observers_.end()) continue;
    auto fn = it->second;
    fn();
  }
}

}  // namespace native
