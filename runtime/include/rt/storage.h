// Saved state: a named object whose data persists as one JSON file,
// <root>/<localPath>/<name>.json. Writes are atomic (temporary file, fsync, rename, fsync of the
// folder), so a crash leaves the old file or the new one, never a broken one. A missing file
// reads as empty data; an unreadable one is kept aside as <name>.corrupt, logged once, and reads
// as empty data too.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace rt {

class SharedObject {
  struct Key {};

 public:
  SharedObject(Key, std::filesystem::path file, std::string name);

  // The same (name, localPath) answers the same object. Names and path segments are plain file
  // names (no "..", no separators); anything else raises Error.
  static std::shared_ptr<SharedObject> getLocal(const std::string& name,
                                                const std::string& localPath = "/",
                                                bool secure = false);

  // Where saves live. The real host sets the user's data folder, tests a folder of their own.
  // Changing it forgets the objects already handed out. Without a root, data is kept in memory.
  static void setRoot(const std::filesystem::path& root);
  static const std::filesystem::path& root();

  // Always a JSON object.
  nlohmann::json& data() { return data_; }
  const nlohmann::json& data() const { return data_; }

  // Writes the data now. Answers "flushed", or "failed" (after logging why) when it could not.
  std::string flush(int minDiskSpace = 0);
  // Empties the data and removes the file.
  void clear();

  const std::filesystem::path& file() const { return file_; }

  // Tests: runs between writing the temporary file and renaming it over the old one, to stand
  // for a crash at that point (by throwing).
  static void setBeforeRenameHook(std::function<void()> hook);

 private:
  void load();
  std::filesystem::path file_;
  std::string name_;
  nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace rt
