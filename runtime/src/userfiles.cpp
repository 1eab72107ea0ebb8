#include "rt/userfiles.h"

#include <algorithm>
#include <cstdlib>

namespace rt {

std::string textPlace(std::string_view text, size_t byte) {
  byte = std::min(byte, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < byte; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart + 1);
}

std::optional<std::filesystem::path> userConfigFolder(std::string_view app) {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / app;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".config" / app;
  return std::nullopt;
}

}  // namespace rt
