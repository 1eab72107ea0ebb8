// qm-art-sounds: writes every sound of the game into <pack>/sounds as WAV files, plus a
// manifest. Usage: qm-art-sounds <sounds output folder> <General MIDI .sf2 bank>
#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "SoundTable.h"
#include "rt/options.h"

int main(int argc, char** argv) {
  std::string outFolder, soundFont;
  rt::OptionReader reader("qm-art-sounds",
                          "usage: qm-art-sounds <output folder> <soundfont.sf2>\n");
  reader.positional("the output folder", outFolder).positional("the sound font", soundFont);
  // A returned status ends the program before any folder is created.
  if (auto status = reader.readOrExit(argc, argv)) return *status;
  try {
    const std::filesystem::path out = outFolder;
    std::filesystem::create_directories(out);
    const qmsound::MusicRenderer renderer(soundFont);
    nlohmann::json manifest = nlohmann::json::array();
    for (const qmsound::SoundEntry& e : qmsound::soundTable()) {
      // The lead-in is added after the sound is finished, so its silence does not count towards
      // loudness or get folded into a loop.
      const qmsound::StereoBuffer sound = e.make(renderer).withLeadIn();
      const std::string file = e.id + ".wav";
      sound.writeWav(out / file);
      // The length includes the lead-in: one second of sound is listed as 1050 ms.
      const double ms = 1000.0 * static_cast<double>(sound.frames()) / qmsound::kSampleRate;
      manifest.push_back({{"id", e.id},
                          {"file", file},
                          {"lengthMs", std::lround(ms)},
                          {"kind", e.music ? "music" : "effect"},
                          {"loop", e.loop}});
    }
    // Written after the loop, so an exception from a sound skips the manifest, though WAV files
    // already written stay in the folder.
    std::ofstream(out / "manifest.json", std::ios::trunc) << manifest.dump(2) << '\n';
  } catch (const std::exception& ex) {
    // Exceptions from rendering or writing end here as one message and exit code 1, which lets a
    // build step notice the failure.
    std::cerr << "qm-art-sounds: " << ex.what() << '\n';
    return 1;
  }
  return 0;
}
