// The player's own files beside the program: where settings live and how a fault in one is placed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// "line L, column C" of a byte offset into a text, so a message can point at a fault without
// quoting the text around it (a settings file may hold keys).
std::string textPlace(std::string_view text, size_t byte);

// The program's folder of user settings: $XDG_CONFIG_HOME/<app>, else ~/.config/<app>; nothing
// when neither is set.
std::optional<std::filesystem::path> userConfigFolder(std::string_view app);

}  // namespace rt
