/*
 * A gtest listener, appended during static initialization, compares the runtime's count of caught
 * errors at a test's start and end and fails the test if it changed.
 */
#include "CaughtErrors.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "rt/core.h"

namespace testsupport {

namespace {

class CaughtErrorCheck : public ::testing::EmptyTestEventListener {
 public:
  // Permission lasts for one test: a count going from 3 to 5 later reports 2.
  void OnTestStart(const ::testing::TestInfo&) override {
    before_ = rt::caughtErrors().count;
    allowed_ = false;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    const rt::CaughtErrors& now = rt::caughtErrors();
    if (allowed_ || now.count == before_) return;
    ADD_FAILURE() << now.count - before_
                  << " error(s) caught and logged during the test; the last: " << now.last;
  }
  bool allowed_ = false;

 private:
  uint64_t before_ = 0;
};

CaughtErrorCheck* check = nullptr;

const bool registered = [] {
  check = new CaughtErrorCheck;  // the listener list owns it
  ::testing::UnitTest::GetInstance()->listeners().Append(check);
  return true;
}();

}  // namespace

void allowCaughtErrors() {
  // Still null if called before the initializer above has run.
  if (check) check->allowed_ = true;
}

}  // namespace testsupport
