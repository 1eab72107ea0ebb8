// The share module: the system share sheet for Facebook with a fixed invitation. Bridge:
// "sharetofb".
#pragma once

#include <memory>

#include "native/ANExtension.h"

namespace native {

class FaceBookAne : public ANEDelegate, public std::enable_shared_from_this<FaceBookAne> {
 public:
  static std::shared_ptr<FaceBookAne> make();
  void sharetoFaceBook();
  void registerFuncs(std::span<rt::NamedFunction> entries) override;
  int32_t getFunctionNum() const override { return 1; }
  // Sheets made so far (the last is the one that may be showing).
  int sheets = 0;

 private:
  FaceBookAne() = default;
};

}  // namespace native
