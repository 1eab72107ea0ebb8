// The money and buzz ledger and the round's review record.
#pragma once

#include <memory>

namespace dataAccessors {
class daRoundReview;
}

namespace workers {

class performanceLog {
 public:
  static void init() { instance = std::make_shared<performanceLog>(); }
  static performanceLog* _getInstance() { return instance.get(); }
  static void shutdown() { instance.reset(); }

  std::shared_ptr<dataAccessors::daRoundReview> roundReview;

 private:
  static inline std::shared_ptr<performanceLog> instance;
};

}  // namespace workers
