/*
 * Keeps one cairo image surface across frames and replaces it when the wanted size changes or its
 * status is an error. The class owns the surface, so a pointer from get is good only until a later
 * call replaces it or the object goes.
 */
#include "FrameSurface.h"

#include <string>

namespace rt {

FrameSurface::~FrameSurface() {
  if (surface_) cairo_surface_destroy(surface_);
}

cairo_surface_t* FrameSurface::get(int width, int height, bool& fresh) {
  fresh = false;
  const cairo_status_t was = surface_ ? cairo_surface_status(surface_) : CAIRO_STATUS_SUCCESS;
  if (surface_ && was == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(surface_) == width &&
      cairo_image_surface_get_height(surface_) == height)
    return surface_;
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo returns an error surface rather than null when creation fails, so only the status tells.
  const cairo_status_t status = cairo_surface_status(surface_);
  if ((was != CAIRO_STATUS_SUCCESS || status != CAIRO_STATUS_SUCCESS) && !reported_) {
    // Once: a surface that keeps failing would otherwise fill the log at 45 lines a second.
    std::string line = "Error in window: ";
    if (was != CAIRO_STATUS_SUCCESS)
      line += std::string("the frame's surface failed (") + cairo_status_to_string(was) + "); ";
    if (status == CAIRO_STATUS_SUCCESS)
      line += "a new one replaces it";
    else
      line += "cannot make a frame surface of " + std::to_string(width) + "x" +
              std::to_string(height) + " (" + cairo_status_to_string(status) +
              "); frames are skipped until one can be made";
    log_.write(line);
    reported_ = true;
  }
  // The failed surface stays in surface_; its bad status makes the next call try again.
  if (status != CAIRO_STATUS_SUCCESS) return nullptr;
  fresh = true;
  return surface_;
}

}  // namespace rt
