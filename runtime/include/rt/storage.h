// Saved state: a named object whose data persists as one JSON file,
// <root>/<localPath>/<name>.json. Writes are atomic (a fresh temporary file, fsync, rename, fsync
// of the folder), so a crash leaves the old file or the new one, never a broken one. Writes are
// compact and never past the size cap, so whatever is written reads back.
// Reading: a missing file reads as empty data. A damaged one (not a regular file, over the size
// cap, not a JSON object, not of the object's shape, or refused by the program through setAside)
// is kept aside as <name>.<time>.corrupt, logged once, and reads as empty data too. A file that
// is there but cannot be read is never written over: saving is off for that object for the run,
// and the player is told once why (standard error and the log).
// Reading, merging and writing happen under an advisory lock on the save folder, so two programs
// saving to one folder never interleave. The wait for it is bounded: a folder that cannot be
// locked is used without the lock, and the player is told once.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {

// Texts kept end to end in one buffer: a list of millions costs a few allocations to build, copy
// or free, not one per text.
class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) push_back(t);
  }
  template <class It>
  TextList(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }

  size_t size() const { return ends_.size(); }
  // How many texts it holds room for.
  size_t capacity() const { return ends_.capacity(); }
  bool empty() const { return ends_.empty(); }
  // The bytes of all the texts together.
  size_t bytes() const { return bytes_.size(); }
  std::string_view operator[](size_t i) const {
    const size_t from = i ? ends_[i - 1] : 0;
    return std::string_view(bytes_).substr(from, ends_[i] - from);
  }
  void push_back(std::string_view text) {
    bytes_.append(text);
    ends_.push_back(bytes_.size());
  }
  void clear() {
    bytes_.clear();
    ends_.clear();
  }
  // Room for this many texts of this many bytes in all.
  void reserve(size_t texts, size_t bytes) {
    ends_.reserve(texts);
    bytes_.reserve(bytes);
  }
  bool operator==(const TextList&) const = default;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const TextList* list, size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() { return ++i_, *this; }
    const_iterator operator++(int) { return {list_, i_++}; }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const TextList* list_ = nullptr;
    size_t i_ = 0;
  };
  using iterator = const_iterator;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;  // where each text ends in bytes_
};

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
  // No folder for saves could be had: says once that progress will not be saved and why; until
  // the next setRoot every object keeps its data in memory and every flush answers "failed".
  static void setNoSaving(const std::string& why);

  // A save is never read or written past this size.
  static constexpr std::uintmax_t kMaxBytes = std::uintmax_t(64) << 20;

  // What the saves of one name hold, as the program declares it before asking for them. Such a
  // save is read in one pass over the file, in memory bounded by the file, and a file that does
  // not fit is damaged. Its text lists are held apart from data(), as TextLists. Fields not named
  // here are kept as they are, but only a few thousand values of them: a file that holds more is
  // damaged too. Every flush merges with the file as it is on disk then, since another copy of the
  // program may have written it since this one read it; so no text or flag a file holds is dropped
  // by a save.
  struct Shape {
    // A list of texts that only grows, held apart from data() (a file's null is none). A flush
    // writes this copy's list, then every text of the file's list that it lacks.
    std::vector<std::string> textLists;
    // A switch that, once on, stays on: read as the scripting language's truth of the stored
    // value (false, null, 0 and "" are off; any other number or text, any object or list is on),
    // and on after a flush when either this copy or the file has it on.
    std::vector<std::string> flags;
  };
  static void setShape(const std::string& name, Shape shape);

  // Always a JSON object. The text lists a shape names are not in it but held apart, below.
  nlohmann::json& data() { return data_; }
  const nlohmann::json& data() const { return data_; }

  // A text list the shape names, made empty when there is none yet; a flush writes it. Raises
  // Error for a name the shape does not give as a text list.
  TextList& texts(const std::string& list);
  // The text list, or null while there is none: the file held none (or null) and the program
  // has made none.
  const TextList* findTexts(const std::string& list) const;

  // Writes the data now. Answers "flushed", or "failed" when it could not (after logging why,
  // unless saving is off, which was said when it went off).
  std::string flush(int minDiskSpace = 0);
  // Empties the data and removes the file (only the data while saving is off).
  void clear();
  // The program found the data unusable (the right JSON holding the wrong things): the file is
  // kept aside like any damaged one and the data starts empty.
  void setAside(const std::string& why);

  // Why this object is not written, or empty while saving is on.
  const std::string& savingOff() const { return savingOff_; }
  const std::filesystem::path& file() const { return file_; }

  // Tests: runs between writing the temporary file and renaming it over the old one, to stand
  // for a crash at that point (by throwing).
  static void setBeforeRenameHook(std::function<void()> hook);
  // Tests: a step answers this error number instead of doing its work (0: it runs), to stand for
  // faults a test cannot cause for real.
  enum class Step { Write, Rename, SetAside, Lock };
  static void setFaultHook(std::function<int(Step)> hook);
  // Tests: how long to wait for the save folder's lock (a couple of seconds by default).
  static void setLockWait(std::chrono::milliseconds wait);

 private:
  void load();
  void stopSaving(const std::string& message);
  bool keepAside(const std::string& why);
  std::filesystem::path file_;
  std::string name_;
  std::string savingOff_;
  bool lockTold_ = false;
  nlohmann::json data_ = nlohmann::json::object();
  std::map<std::string, TextList> texts_;
};

}  // namespace rt
