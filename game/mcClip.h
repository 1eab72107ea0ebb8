// The web score clip: hands a finished game's score to the page hosting the game, signed with an
// MD5 digest. It is never shown. Without a hosting page the submission ends at its first step and
// nothing happens; an address that is not https is never used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "rt/timeline.h"

class mcClip : public rt::MovieClip {
 public:
  // The constants of the score signature, agreed with the score service. They come from the
  // settings file read at start and are never logged.
  struct Signature {
    int32_t gameId = 0;
    // Where the two three-digit windows start in the server time's text, counted from its end.
    int32_t windowA = 0;
    int32_t windowB = 0;
  };

  // The settings file, inside the user's configuration folder and inside the art pack.
  static constexpr const char* SETTINGS_FILE = "settings/score.json";

  mcClip();

  // The game's identifier at the score service (0 until the settings are read).
  static int32_t gameId() { return signature_ ? signature_->gameId : 0; }
  static const std::optional<Signature>& signature() { return signature_; }
  static void setSignature(std::optional<Signature> s) { signature_ = s; }
  // Reads the signature from the settings file's text: a JSON object with the integers "gameId",
  // "windowA" and "windowB" (windows at least 3). Answers false, and forgets any signature, when
  // the text is not such an object; `why` then says where and what was wrong (no value quoted).
  static bool loadSettings(std::string_view json, std::string* why = nullptr);
  // Reads the first settings file found: the user's own (under $XDG_CONFIG_HOME or
  // ~/.config, in "quelmarrow"), else the art pack's. Answers whether a signature was read; a
  // file that is there but unusable is logged once (file, place or key, fault) and leaves none.
  static bool readSettings(const std::filesystem::path& packRoot);

  // The submission: asks the page for the address and the server time, signs the score in
  // `local2` for the game `local1`, and opens the address with the form variable "attr1". Any
  // failure ends it silently; without a signature nothing is asked of the page.
  void clearListeners();
  void frame1() {}

  int32_t local1 = 0;
  int32_t local2 = 0;

  // The server time's text cut at a window: three characters starting `fromEnd` characters
  // before its end (fewer when the text is shorter).
  static std::string window(const std::string& timeText, int32_t fromEnd);

 private:
  static inline std::optional<Signature> signature_;
};
