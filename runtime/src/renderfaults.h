// How the compositor reports cairo's errors. An error sticks to the context or surface that met
// it and turns all later drawing there into nothing, so none is kept: each is reported, once for a
// run of failing renders.
#pragma once

#include <cairo.h>

#include <string>

#include "detail.h"

namespace rt::compose {

class Faults {
 public:
  // A render begins: a failure in it is reported unless the last render failed too.
  void startRender() {
    failedLast_ = failedThis_;
    failedThis_ = false;
  }
  void fail(const char* what, cairo_status_t status) {
    if (!failedThis_ && !failedLast_)
      detail::reportError("the compositor",
                          std::string(what) + ": " + cairo_status_to_string(status));
    failedThis_ = true;
  }
  bool ok(cairo_t* c, const char* what) {
    const cairo_status_t status = cairo_status(c);
    if (status != CAIRO_STATUS_SUCCESS) fail(what, status);
    return status == CAIRO_STATUS_SUCCESS;
  }
  bool ok(cairo_surface_t* s, const char* what) {
    const cairo_status_t status = cairo_surface_status(s);
    if (status != CAIRO_STATUS_SUCCESS) fail(what, status);
    return status == CAIRO_STATUS_SUCCESS;
  }

 private:
  bool failedThis_ = false, failedLast_ = false;
};

}  // namespace rt::compose
