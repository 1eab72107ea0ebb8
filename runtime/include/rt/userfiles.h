// The player's own files beside the program: where settings live and how a fault in one is placed,
// and how a file that may be anything is read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// "line L, column C" of a byte offset into a text, so a message can point at a fault without
// quoting the text around it (a settings file may hold keys).
std::string textPlace(std::string_view text, size_t byte);

// Settings files are a few hundred bytes; anything past this is not one.
constexpr size_t kSettingsFileCap = 1 << 20;

// What is wrong with a file whose open or read failed with `err`: "missing" when it is not there,
// else "cannot be read (<the system's reason>)".
std::string readFault(int err);

// The whole of a file that may be anything: a regular file (links followed) of at most `cap`
// bytes, opened so that a pipe or a device can neither block nor stream for ever, and read
// without taking more memory than the cap. Nothing when it cannot be used, and `why` says what is
// wrong ("missing", "not a regular file", "larger than N KiB", "cannot be read (...)"), never
// what it holds.
std::optional<std::string> readCappedFile(const std::filesystem::path& file, size_t cap,
                                          std::string& why);

// Writes `bytes` as the whole of `file`, made or replaced; nothing when all of it was written,
// else why not (the system's reason; a full disk shows only when the last bytes are flushed).
std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          std::string_view bytes);

// The whole text of a settings file, at most kSettingsFileCap bytes, as readCappedFile reads it.
std::optional<std::string> readSettingsFile(const std::filesystem::path& file, std::string& why);

// A settings text as JSON. Nothing for a text that is not JSON or holds a number out of range,
// and `why` places the fault ("line L, column C: ...") without quoting the text: the values are
// secrets.
std::optional<nlohmann::json> parseSettingsJson(std::string_view text, std::string& why);

// A key read from a settings file, fit for a message: control bytes and quotes escaped, cut
// to a short length.
std::string printableKey(std::string_view key);

// The program's folder of user settings: $XDG_CONFIG_HOME/<app>, else ~/.config/<app>; nothing
// when neither is set. An XDG variable that is not an absolute path counts as not set.
std::optional<std::filesystem::path> userConfigFolder(std::string_view app);

// Where programs keep the user's data: $XDG_DATA_HOME, else ~/.local/share; nothing when neither
// is set. A variable set to nothing, or XDG_DATA_HOME not an absolute path, counts as not set.
std::optional<std::filesystem::path> userDataHome();

}  // namespace rt
