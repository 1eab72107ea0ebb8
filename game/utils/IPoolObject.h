// What a pooled object may want to hear from its pool: made, handed out, taken back, dropped.
#pragma once

namespace utils {

class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  virtual void onAcquire() = 0;
  virtual void onRelease() = 0;
  virtual void onCreate() = 0;
  virtual void onDestroy() = 0;
};

}  // namespace utils
