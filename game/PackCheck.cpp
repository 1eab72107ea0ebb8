#include "PackCheck.h"

#include <string_view>

#include "audio/AudioData.h"
#include "clipart/Sheets.h"
#include "data/ImageAssets.h"
#include "dataAccessors/daCritics.h"
#include "dataAccessors/daDishTypes.h"
#include "dataAccessors/daDishes.h"
#include "rt/core.h"
#include "rt/pngcheck.h"
#include "rt/runtime.h"
#include "rt/sound.h"
#include "rt/userfiles.h"

namespace program {

namespace {

using Fault = std::optional<std::string>;

std::string size(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// How the game cuts a catalogue picture: frame size and the frames it shows.
struct Layout {
  int frameWidth, frameHeight, frames;
  bool oneRow;
};

Layout layoutOf(std::string_view key) {
  if (key == "SMOKE") return {60, 60, 16, false};  // a puff plays frames 0-15
  if (key == "COINS") return {42, 42, 56, false};  // eight frames for each of seven coin kinds
  if (key.starts_with("BITS_")) return {30, 30, 9, false};  // a food bit shows one of 0-8
  return {150, 150, 6, true};                               // a dish: six doneness stages
}

// What stands at a pack file's place when it is not a file the game can read: a folder, a pipe
// or a device reads as something else entirely, and "missing" would send the player looking
// for a file that is there.
Fault fileKind(const std::filesystem::path& root, const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status target = fs::status(root / file, ec);
  switch (target.type()) {
    case fs::file_type::regular:
      return {};
    case fs::file_type::not_found:
      if (fs::is_symlink(fs::symlink_status(root / file, ec)))
        return file + ": a link to nothing (the file it names is missing)";
      return file + ": missing";
    case fs::file_type::directory:
      return file + ": a folder, not a file";
    case fs::file_type::fifo:
      return file + ": a named pipe, not a file";
    case fs::file_type::character:
    case fs::file_type::block:
      return file + ": a device, not a file";
    case fs::file_type::socket:
      return file + ": a socket, not a file";
    default:
      return file + ": cannot be read (" + (ec ? ec.message() : "not a file") + ")";
  }
}

Fault checkPicture(const std::filesystem::path& root, const data::ImageAssetClass& picture) {
  const std::string file = picture.file();
  if (auto fault = fileKind(root, file)) return fault;
  rt::PngInfo png;
  try {
    png = rt::inspectPng(root / file);
  } catch (const rt::Error& e) {
    return file + ": " + e.what();
  }
  const Layout l = layoutOf(picture.key());
  if (l.oneRow) {
    const int w = l.frameWidth * l.frames;
    if (png.width == w && png.height == l.frameHeight) return {};
    return file + ": is " + size(png.width, png.height) + ", the game needs " +
           size(w, l.frameHeight) + " (" + std::to_string(l.frames) + " frames of " +
           size(l.frameWidth, l.frameHeight) + " in a row)";
  }
  const int frames = (png.width / l.frameWidth) * (png.height / l.frameHeight);
  if (frames >= l.frames) return {};
  return file + ": is " + size(png.width, png.height) + ", too small for the " +
         std::to_string(l.frames) + " frames of " + size(l.frameWidth, l.frameHeight) +
         " the game shows";
}

Fault checkSheet(const std::filesystem::path& root, const clipart::Sheet& sheet) {
  const std::string file = clipart::packPath(sheet);
  if (auto fault = fileKind(root, file)) return fault;
  rt::PngInfo png;
  try {
    png = rt::inspectPng(root / file);
  } catch (const rt::Error& e) {
    return file + ": " + e.what();
  }
  const int w = clipart::imageWidth(sheet), h = clipart::imageHeight(sheet);
  if (png.width == w && png.height == h) return {};
  return file + ": is " + size(png.width, png.height) + ", the clips cut it as " + size(w, h);
}

Fault checkSound(const std::filesystem::path& root, const std::string& id) {
  const std::string file = "sounds/" + id + ".wav";
  if (auto fault = fileKind(root, file)) return fault;
  std::string fault;
  auto sound = rt::SoundAsset::read(id, root / file, fault);
  if (!sound) return file + ": " + fault;
  if (!sound->complete())
    return file + ": cut short (its header promises more samples than it holds)";
  return {};
}

// Loads a document with the game's own loader, so the pack is refused for what a round start
// would refuse.
template <class Loader>
Fault checkDocument(const std::filesystem::path& root) {
  const std::string file = Loader::DOCUMENT;
  if (auto fault = fileKind(root, file)) return fault;
  std::string why;
  const auto text = rt::readCappedFile(root / file, rt::Assets::kMaxTextBytes, why);
  if (!text) return file + ": " + why;
  try {
    Loader loaded(*text, file);
  } catch (const std::exception& e) {
    // The loaders' messages name the document, its line and the record.
    return std::string(e.what());
  }
  return {};
}

}  // namespace

std::optional<std::string> checkArtPack(const std::filesystem::path& root) {
  // A wrong folder is one fault, not the first of a hundred missing files.
  std::error_code ec;
  const auto kind = std::filesystem::status(root, ec).type();
  if (kind == std::filesystem::file_type::not_found) return "no such folder";
  if (kind == std::filesystem::file_type::none) return "cannot be read (" + ec.message() + ")";
  if (kind != std::filesystem::file_type::directory) return "not a folder";
  for (const data::ImageAssetClass* picture : data::ImageAssets::all())
    if (auto fault = checkPicture(root, *picture)) return fault;
  for (const clipart::Sheet& sheet : clipart::sheets())
    if (auto fault = checkSheet(root, sheet)) return fault;
  for (const auto& [id, volume] : audio::AudioData::DATA)
    if (auto fault = checkSound(root, id)) return fault;
  // Dish types first: the dishes loader looks every dish's type up.
  if (auto fault = checkDocument<dataAccessors::daDishTypes>(root)) return fault;
  if (auto fault = checkDocument<dataAccessors::daDishes>(root)) return fault;
  if (auto fault = checkDocument<dataAccessors::daCritics>(root)) return fault;
  return {};
}

}  // namespace program
