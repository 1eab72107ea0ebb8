// The art pack checked whole before the game starts: a missing or damaged file would otherwise
// surface much later, inside a frame, as a frozen round or an abort.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace program {

// The first fault of the pack at `root`, as "<file in the pack>: <what is wrong>" (or only what
// is wrong when `root` itself is not a folder); nothing when
// every picture of the catalogue, every clip sheet and every sound of the sound table is whole
// and of the size the game cuts it by, and the loaders accept every data document. Pictures are
// checked by their chunks and checksums, not decoded: decoding them all would cost start-up
// far more than the game's own first frame.
std::optional<std::string> checkArtPack(const std::filesystem::path& root);

}  // namespace program
