#include "rt/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>

#include "rt/core.h"
#include "rt/runtime.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

struct StorageState {
  fs::path root;
  std::string noSaving;  // why no save folder could be had
  std::map<fs::path, std::weak_ptr<SharedObject>> objects;
  std::function<void()> beforeRename;
  std::function<int(SharedObject::Step)> fault;
};
StorageState& state() {
  static StorageState s;
  return s;
}

constexpr int kMaxDepth = 64;

int injected(SharedObject::Step step) {
  return state().fault ? state().fault(step) : 0;
}

// A save name or path segment must stay a plain file name inside the save folder.
bool plainName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  for (unsigned char c : s)
    if (c < 0x20 || std::strchr("/\\~%&;:\"',<>?# ", c)) return false;
  return true;
}

// Answers 0 or the error number of the write that failed.
int writeAll(int fd, const std::string& bytes) {
  if (const int err = injected(SharedObject::Step::Write)) return err;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

void syncDir(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The player must hear about a save that will not be written even when the log is not shown.
void tell(const std::string& line) {
  Runtime* runtime = Runtime::current();
  if (runtime) runtime->log().write(line);
  if (!runtime || !runtime->log().echo) std::fprintf(stderr, "%s\n", line.c_str());
}

// Renames without replacing anything: answers 0, EEXIST when `to` is taken, or the error.
int renameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  // A file system without the flag: check, then rename.
  std::error_code ec;
  if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves a damaged save to <name>.<UTC time>.corrupt beside it, never over an earlier one.
// Answers 0 and the new path, or the error number.
int moveAside(const fs::path& file, const std::string& name, fs::path& aside) {
  if (const int err = injected(SharedObject::Step::SetAside)) return err;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  for (int n = 1; n < 1000; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    aside = file.parent_path() / (name + "." + stamp + suffix + ".corrupt");
    const int err = renameNoReplace(file, aside);
    if (err != EEXIST) return err;
  }
  return EEXIST;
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
  state().noSaving.clear();
  state().objects.clear();
}

void SharedObject::setNoSaving(const std::string& why) {
  setRoot({});
  state().noSaving = why;
  tell("Saved state: " + why + "; progress will not be saved this run");
}

const fs::path& SharedObject::root() {
  return state().root;
}

void SharedObject::setBeforeRenameHook(std::function<void()> hook) {
  state().beforeRename = std::move(hook);
}

void SharedObject::setFaultHook(std::function<int(Step)> hook) {
  state().fault = std::move(hook);
}

void SharedObject::stopSaving(const std::string& message) {
  savingOff_ = message;
  tell("Saved state: " + message);
}

void SharedObject::load() {
  data_ = nlohmann::json::object();
  if (file_.empty()) {
    savingOff_ = state().noSaving;  // said once already
    return;
  }
  const fs::path dir = file_.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    return stopSaving("cannot make the save folder " + dir.string() + " (" + ec.message() +
                      "); progress will not be saved this run");
  auto unreadable = [&](int err) {
    stopSaving("cannot read " + file_.string() + " (" + std::strerror(err) +
               "); saving is off this run, so it is not written over");
  };

  // Only a regular file is read; a device, a FIFO, a folder or a link to one is damaged. The
  // open never waits (a FIFO) and the descriptor is checked again, so a swap in between
  // changes nothing.
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return;  // none yet (or a dangling link, which the next save replaces)
    if (err == ELOOP) return setAside("a loop of links");
    return unreadable(err);
  }
  if (!S_ISREG(st.st_mode)) return setAside("not a regular file");
  const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return;
    return unreadable(err);
  }
  std::string text;
  int readError = 0;
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && std::uintmax_t(st.st_size) <= kMaxBytes) {
    text.reserve(size_t(st.st_size));
    char buffer[65536];
    // A file that grows while it is read still stops at the cap.
    while (text.size() <= kMaxBytes) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        readError = errno;
        break;
      }
      if (n == 0) break;
      text.append(buffer, size_t(n));
    }
  }
  ::close(fd);
  if (readError) return unreadable(readError);
  if (!regular) return setAside("not a regular file");
  if (std::uintmax_t(st.st_size) > kMaxBytes || text.size() > kMaxBytes)
    return setAside("larger than " + std::to_string(kMaxBytes >> 20) + " MB");

  // Saved state is a few levels deep. A file nested far deeper was not written by us, and the
  // next save would blow up on it (the writer recurses and indents every level): unreadable.
  bool tooDeep = false;
  auto depthCheck = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return true;
  };
  auto parsed = nlohmann::json::parse(text, depthCheck, /*allow_exceptions=*/false);
  if (tooDeep) return setAside("nested too deep");
  if (parsed.is_discarded()) return setAside("not valid JSON");
  if (!parsed.is_object()) return setAside("not a JSON object");
  data_ = std::move(parsed);
}

void SharedObject::setAside(const std::string& why) {
  data_ = nlohmann::json::object();
  if (file_.empty() || !savingOff_.empty()) return;
  fs::path aside;
  if (const int err = moveAside(file_, name_, aside))
    return stopSaving(file_.string() + " is damaged (" + why + ") and cannot be kept aside (" +
                      std::strerror(err) + "); saving is off this run, so it is not written over");
  // Expected after a crash of another program or a hand edit: the game goes on from nothing.
  trace("Saved state: " + file_.filename().string() + " is damaged (" + why + "); kept aside as " +
        aside.filename().string() + ", starting with empty data");
}

std::string SharedObject::flush(int) {
  if (!savingOff_.empty()) return "failed";
  if (file_.empty()) return "flushed";
  const fs::path dir = file_.parent_path();
  const fs::path tmp = dir / (file_.filename().string() + ".tmp");
  auto fail = [&](const std::string& why) {
    trace("Saved state: cannot save " + file_.filename().string() + ": " + why);
    return std::string("failed");
  };
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(ec.message());

  // Text that is not UTF-8 would make the writer throw: its bad bytes become U+FFFD instead.
  const std::string bytes =
      data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // The temporary file is always made new: whatever is left at its name (a crash's leftover, a
  // planted link) is removed, not written through.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return fail(std::strerror(errno));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  int err = writeAll(fd, bytes);
  if (!err && ::fsync(fd) != 0) err = errno;
  ::close(fd);
  if (err) {
    ::unlink(tmp.c_str());
    return fail(std::strerror(err));
  }
  if (state().beforeRename) state().beforeRename();
  err = injected(Step::Rename);
  if (!err && ::rename(tmp.c_str(), file_.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    return fail(std::strerror(err));
  }
  syncDir(dir);
  return "flushed";
}

void SharedObject::clear() {
  data_ = nlohmann::json::object();
  if (file_.empty() || !savingOff_.empty()) return;
  std::error_code ec;
  fs::remove(file_, ec);
  syncDir(file_.parent_path());
}

}  // namespace rt
