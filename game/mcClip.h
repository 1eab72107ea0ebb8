// The web score clip: hands a finished game's score to the page hosting the game, signed with an
// MD5 digest. It is never shown. Without a hosting page the submission ends at its first step and
// nothing happens; an address that is not https is never used.
#pragma once

#include <cstdint>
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

  mcClip();

  // The game's identifier at the score service (0 until the settings are read).
  static int32_t gameId() { return signature_ ? signature_->gameId : 0; }
  static void setGameId(int32_t id);
  static const std::optional<Signature>& signature() { return signature_; }
  static void setSignature(std::optional<Signature> s) { signature_ = s; }
  // Reads the signature from the settings file's text (a JSON object with "gameId", "windowA"
  // and "windowB", all integers; windows 3 or more). Answers false, and keeps nothing, when the
  // text is not such an object.
  static bool loadSettings(std::string_view json);

  // The submission: asks the page for the address and the server time, signs the score in
  // `local2` for the game `local1`, and opens the address with the form variable "attr1". Any
  // failure ends it silently.
  void clearListeners();
  void frame1() {}

  int32_t local1 = 0;
  int32_t local2 = 0;

 private:
  static inline std::optional<Signature> signature_;
};
