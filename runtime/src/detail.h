// Internals shared between the runtime's source files; not part of the public interface.
#pragma once

#include <cstdint>
#include <string_view>

namespace rt {

class Runtime;
class DisplayObject;
struct Point;

namespace detail {

extern Runtime* installedRuntime;

// Logs an exception that escaped a listener, script or timeout; the frame goes on.
void reportError(std::string_view where, std::string_view what);

// getTimer's integer milliseconds from the clock's reading.
int32_t timerFromMs(double ms);

// Does the visible content of `obj` cover `p`, given in obj's parent's coordinates (the point in
// stage coordinates is needed for masks)? Pure geometry: mouse flags are not consulted.
bool covers(const DisplayObject& obj, const Point& p, const Point& stagePoint);

}  // namespace detail
}  // namespace rt
