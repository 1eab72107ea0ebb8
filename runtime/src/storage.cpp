#include "rt/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "rt/core.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

struct StorageState {
  fs::path root;
  std::map<fs::path, std::weak_ptr<SharedObject>> objects;
  std::function<void()> beforeRename;
};
StorageState& state() {
  static StorageState s;
  return s;
}

constexpr int kMaxDepth = 64;

// A save name or path segment must stay a plain file name inside the save folder.
bool plainName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (unsigned char c : s)
    if (c < 0x20 || std::strchr("/\\~%&;:\"',<>?# ", c)) return false;
  return true;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void syncDir(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

SharedObject::SharedObject(Key, fs::path file, std::string name)
    : file_(std::move(file)), name_(std::move(name)) {}

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name,
                                                     const std::string& localPath, bool) {
  if (!plainName(name)) throw Error("SharedObject: invalid name \"" + name + "\"");
  fs::path dir = state().root;
  std::stringstream segments(localPath);
  for (std::string seg; std::getline(segments, seg, '/');) {
    if (seg.empty()) continue;
    if (!plainName(seg)) throw Error("SharedObject: invalid path \"" + localPath + "\"");
    dir /= seg;
  }
  fs::path file = state().root.empty() ? fs::path() : dir / (name + ".json");
  const fs::path key = state().root.empty() ? fs::path(localPath) / name : file;

  auto& slot = state().objects[key];
  if (auto existing = slot.lock()) return existing;
  auto so = std::make_shared<SharedObject>(Key{}, file, name);
  so->load();
  slot = so;
  return so;
}

void SharedObject::setRoot(const fs::path& root) {
  state().root = root;
  state().objects.clear();
}

const fs::path& SharedObject::root() {
  return state().root;
}

void SharedObject::setBeforeRenameHook(std::function<void()> hook) {
  state().beforeRename = std::move(hook);
}

void SharedObject::load() {
  data_ = nlohmann::json::object();
  if (file_.empty()) return;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    trace("SharedObject: cannot open " + file_.filename().string() + ", starting with empty data");
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Saved state is a few levels deep. A file nested far deeper was not written by us, and the
  // next save would blow up on it (the writer recurses and indents every level): unreadable.
  bool tooDeep = false;
  auto depthCheck = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return true;
  };
  auto parsed = nlohmann::json::parse(text.str(), depthCheck, /*allow_exceptions=*/false);
  if (!tooDeep && !parsed.is_discarded() && parsed.is_object()) {
    data_ = std::move(parsed);
    return;
  }
  // Unreadable: keep it for a human to look at, start from nothing, say so once.
  fs::path aside = file_.parent_path() / (name_ + ".corrupt");
  fs::rename(file_, aside, ec);
  trace("SharedObject: " + file_.filename().string() + " is unreadable; kept aside as " +
        aside.filename().string() + ", starting with empty data");
}

std::string SharedObject::flush(int) {
  if (file_.empty()) return "flushed";
  const fs::path dir = file_.parent_path();
  const fs::path tmp = dir / (file_.filename().string() + ".tmp");
  auto fail = [&](const std::string& why) {
    trace("SharedObject: cannot save " + file_.filename().string() + ": " + why);
    return std::string("failed");
  };
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(ec.message());

  // Text that is not UTF-8 would make the writer throw: its bad bytes become U+FFFD instead.
  const std::string bytes =
      data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) {
    fs::remove(tmp, ec);
    return fail(std::strerror(err));
  }
  if (state().beforeRename) state().beforeRename();
  fs::rename(tmp, file_, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return fail(ec.message());
  }
  syncDir(dir);
  return "flushed";
}

void SharedObject::clear() {
  data_ = nlohmann::json::object();
  if (file_.empty()) return;
  std::error_code ec;
  fs::remove(file_, ec);
  syncDir(file_.parent_path());
}

}  // namespace rt
