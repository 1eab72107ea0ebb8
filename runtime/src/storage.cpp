#include "rt/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "rt/core.h"
#include "rt/runtime.h"
#include "shapedsave.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

struct StorageState {
  fs::path root;
  std::string noSaving;  // why no save folder could be had
  std::map<fs::path, std::weak_ptr<SharedObject>> objects;
  std::function<void()> beforeRename;
  std::function<int(SharedObject::Step)> fault;
  std::map<std::string, SharedObject::Shape> shapes;  // by save name; kept across roots
  std::chrono::milliseconds lockWait{2000};
};
StorageState& state() {
  static StorageState s;
  return s;
}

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

// The advisory lock on a save folder, held while a save is read, merged and written. Another
// copy of the program holds it only for as long as a save takes, so the wait is bounded: past
// it, or on a file system without locks, the folder is used without it (held() is false and
// problem() says why).
class FolderLock {
 public:
  explicit FolderLock(const fs::path& dir) {
    int err = injected(SharedObject::Step::Lock);
    if (!err) {
      fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd_ < 0) err = errno;
    }
    const auto deadline = std::chrono::steady_clock::now() + state().lockWait;
    while (!err) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      err = errno;
      if (err == EINTR) {
        err = 0;
      } else if (err == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        err = 0;
      }
    }
    problem_ = err == EWOULDBLOCK ? "another program held it for longer than " +
                                        std::to_string(state().lockWait.count()) + " ms"
                                  : std::strerror(err);
    release();
  }
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }
  const std::string& problem() const { return problem_; }

 private:
  void release() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    fd_ = -1;
  }
  int fd_ = -1;
  std::string problem_;
};

// The scripting language's truth of a stored value.
bool truth(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return !v.get_ref<const std::string&>().empty();
  return v.is_object() || v.is_array();
}

// Counts nesting only, so that a file of any other shape is refused before it is built when it
// is deeper than saved state ever is (the writer recurses on every level).
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool tooDeep = false;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_object() override { return --depth_, true; }
  bool end_array() override { return --depth_, true; }
  bool key(string_t&) override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool enter() {
    tooDeep = ++depth_ > saves::kMaxDepth;
    return !tooDeep;
  }
  int depth_ = 0;
};

// What is on disk at a save's place.
struct OnDisk {
  enum class Kind { Missing, Read, Damaged, Unreadable } kind = Kind::Missing;
  nlohmann::json data;                    // Read: always an object
  std::map<std::string, TextList> lists;  // Read: the shape's text lists it holds
  std::string why;                        // Damaged: what is wrong with it
  int error = 0;                          // Unreadable: the error number
};

OnDisk readSave(const fs::path& file, const SharedObject::Shape* shape) {
  OnDisk out;
  auto damaged = [&out](std::string why) {
    out.kind = OnDisk::Kind::Damaged;
    out.why = std::move(why);
    return out;
  };
  auto unreadable = [&out](int err) {
    out.kind = OnDisk::Kind::Unreadable;
    out.error = err;
    return out;
  };
  // Only a regular file is read; a device, a FIFO, a folder or a link to one is damaged. The
  // open never waits (a FIFO) and the descriptor is checked again, so a swap in between
  // changes nothing.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return out;  // none yet (or a dangling link, which the next save replaces)
    if (err == ELOOP) return damaged("a loop of links");
    return unreadable(err);
  }
  if (!S_ISREG(st.st_mode)) return damaged("not a regular file");
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return out;
    return unreadable(err);
  }
  // Read straight into place, into bytes not cleared first. A file that grows while it is read
  // still stops just past the cap, one byte being enough to tell.
  std::unique_ptr<char[]> bytes;
  size_t room = 0, have = 0;
  int readError = 0;
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && std::uintmax_t(st.st_size) <= SharedObject::kMaxBytes) {
    room = size_t(st.st_size) + 1;
    bytes = std::make_unique_for_overwrite<char[]>(room);
    for (;;) {
      if (have == room) {
        if (have > SharedObject::kMaxBytes) break;
        room = std::min<size_t>(have * 2, SharedObject::kMaxBytes + 1);
        auto more = std::make_unique_for_overwrite<char[]>(room);
        std::memcpy(more.get(), bytes.get(), have);
        bytes = std::move(more);
      }
      const ssize_t n = ::read(fd, bytes.get() + have, room - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        readError = errno;
        break;
      }
      if (n == 0) break;
      have += size_t(n);
    }
  }
  const std::string_view text(bytes.get(), have);
  ::close(fd);
  if (readError) return unreadable(readError);
  if (!regular) return damaged("not a regular file");
  if (std::uintmax_t(st.st_size) > SharedObject::kMaxBytes || text.size() > SharedObject::kMaxBytes)
    return damaged("larger than " + std::to_string(SharedObject::kMaxBytes >> 20) + " MB");

  if (shape) {
    saves::Read read = saves::readShaped(text, *shape);
    if (!read.fits()) return damaged(std::move(read.why));
    out.data = std::move(read.data);
    out.lists = std::move(read.lists);
  } else {
    DepthCheck depth;
    const bool valid = nlohmann::json::sax_parse(text, &depth);
    if (depth.tooDeep) return damaged("nested too deep");
    if (!valid) return damaged("not valid JSON");
    out.data = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!out.data.is_object()) return damaged("not a JSON object");
  }
  out.kind = OnDisk::Kind::Read;
  return out;
}

// Adds to `mine` each text of `theirs` it lacks, once, in their order. A list saved by this copy
// is usually where the other begins, so only what follows the common start is looked up.
void mergeTexts(TextList& mine, const TextList& theirs) {
  size_t common = 0;
  while (common < std::min(mine.size(), theirs.size()) && mine[common] == theirs[common]) ++common;
  if (common == theirs.size()) return;
  std::unordered_set<std::string_view> missing;
  std::vector<std::string_view> order;
  for (size_t i = common; i < theirs.size(); ++i)
    if (missing.insert(theirs[i]).second) order.push_back(theirs[i]);
  for (size_t i = 0; i < mine.size() && !missing.empty(); ++i) missing.erase(mine[i]);
  for (std::string_view text : order)
    if (missing.count(text)) mine.push_back(text);
}

// Brings into `mine` what the file holds and this copy lacks: the texts of each text list, and
// each flag that is on.
void merge(nlohmann::json& mine, std::map<std::string, TextList>& myLists, const OnDisk& disk,
           const SharedObject::Shape& shape) {
  for (const auto& name : shape.textLists) {
    auto theirs = disk.lists.find(name);
    if (theirs != disk.lists.end() && !theirs->second.empty())
      mergeTexts(myLists[name], theirs->second);
  }
  for (const auto& name : shape.flags) {
    auto theirs = disk.data.find(name);
    auto it = mine.find(name);
    const bool on =
        (it != mine.end() && truth(*it)) || (theirs != disk.data.end() && truth(*theirs));
    if (it != mine.end() || on) mine[name] = on;
  }
}

// JSON text for `text`, written as the JSON writer writes it.
void appendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  const size_t start = out.size();
  out += '"';
  size_t run = 0;  // where the bytes not yet copied begin
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const size_t n = saves::utf8LengthAt(text, i);
      if (n == 0) {
        // Not UTF-8: the JSON writer puts U+FFFD for its bad bytes.
        out.resize(start);
        out += nlohmann::json(std::string(text))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
      }
      i += n;
      continue;
    }
    out.append(text.substr(run, i - run));
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    run = ++i;
  }
  out.append(text.substr(run));
  out += '"';
}

// The file's bytes: compact, the data's fields, then the text lists.
std::string written(const nlohmann::json& data, const std::map<std::string, TextList>& lists) {
  const nlohmann::json* fields = &data;
  nlohmann::json rest;
  if (!lists.empty()) {
    // A list's name is taken by the list, whatever data() holds there.
    rest = data;
    for (const auto& entry : lists) rest.erase(entry.first);
    fields = &rest;
  }
  std::string out = fields->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (const auto& [name, list] : lists) {
    out.pop_back();  // the closing brace
    out.reserve(out.size() + name.size() + list.bytes() + 3 * list.size() + 8);
    if (out.size() > 1) out += ',';
    appendQuoted(out, name);
    out += ":[";
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      appendQuoted(out, list[i]);
    }
    out += "]}";
  }
  out += '\n';
  return out;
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

void SharedObject::setShape(const std::string& name, Shape shape) {
  state().shapes[name] = std::move(shape);
}

void SharedObject::setLockWait(std::chrono::milliseconds wait) {
  state().lockWait = wait;
}

namespace {

const SharedObject::Shape* shapeOf(const std::string& name) {
  auto it = state().shapes.find(name);
  return it == state().shapes.end() ? nullptr : &it->second;
}

std::string cannotRead(const fs::path& file, int err) {
  return "cannot read " + file.string() + " (" + std::strerror(err) +
         "); saving is off this run, so it is not written over";
}

}  // namespace

void SharedObject::load() {
  data_ = nlohmann::json::object();
  texts_.clear();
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
  // Without the lock a damaged file might be set aside just as another copy renames a good one
  // into its place; the first save says so when the lock cannot be had.
  FolderLock lock(dir);
  OnDisk disk = readSave(file_, shapeOf(name_));
  switch (disk.kind) {
    case OnDisk::Kind::Missing:
      return;
    case OnDisk::Kind::Unreadable:
      return stopSaving(cannotRead(file_, disk.error));
    case OnDisk::Kind::Damaged:
      keepAside(disk.why);
      return;
    case OnDisk::Kind::Read:
      data_ = std::move(disk.data);
      texts_ = std::move(disk.lists);
      return;
  }
}

TextList& SharedObject::texts(const std::string& list) {
  const Shape* shape = shapeOf(name_);
  if (!shape ||
      std::find(shape->textLists.begin(), shape->textLists.end(), list) == shape->textLists.end())
    throw Error("SharedObject: \"" + list + "\" is not a text list of " + name_);
  return texts_[list];
}

const TextList* SharedObject::findTexts(const std::string& list) const {
  auto it = texts_.find(list);
  return it == texts_.end() ? nullptr : &it->second;
}

bool SharedObject::keepAside(const std::string& why) {
  fs::path aside;
  if (const int err = moveAside(file_, name_, aside)) {
    stopSaving(file_.string() + " is damaged (" + why + ") and cannot be kept aside (" +
               std::strerror(err) + "); saving is off this run, so it is not written over");
    return false;
  }
  // Expected after a crash of another program or a hand edit: the game goes on from nothing.
  trace("Saved state: " + file_.filename().string() + " is damaged (" + why + "); kept aside as " +
        aside.filename().string() + ", starting with empty data");
  return true;
}

void SharedObject::setAside(const std::string& why) {
  data_ = nlohmann::json::object();
  texts_.clear();
  if (file_.empty() || !savingOff_.empty()) return;
  FolderLock lock(file_.parent_path());
  keepAside(why);
}

namespace {

// A file made new for writing: never one already there, nor through a link.
int createNew(const fs::path& file) {
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Under the folder's lock no other copy writes the temporary file, so it has one name and is
// always made new: whatever is left there (a crash's leftover, a planted link) is removed, not
// written through.
int newTemporaryFile(const fs::path& tmp) {
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return -1;
  return createNew(tmp);
}

// Without the lock, copies saving at the same moment would remove and rename each other's
// temporary file, half written: each save writes one of its own, at a name no other file has.
int newUnsharedTemporaryFile(fs::path& tmp) {
  static unsigned serial = 0;
  const std::string base = tmp.string() + "." + std::to_string(::getpid()) + "-";
  for (int tries = 0; tries < 100; ++tries) {
    const fs::path name = base + std::to_string(serial++);
    const int fd = createNew(name);
    if (fd >= 0 || errno != EEXIST) {
      tmp = name;
      return fd;
    }
  }
  return -1;  // errno is EEXIST
}

}  // namespace

std::string SharedObject::flush(int) {
  if (!savingOff_.empty()) return "failed";
  if (file_.empty()) return "flushed";
  const fs::path dir = file_.parent_path();
  fs::path tmp = dir / (file_.filename().string() + ".tmp");
  auto fail = [&](const std::string& why) {
    trace("Saved state: cannot save " + file_.filename().string() + ": " + why);
    return std::string("failed");
  };
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(ec.message());

  FolderLock lock(dir);
  if (!lock.held() && !lockTold_) {
    lockTold_ = true;
    tell("Saved state: cannot lock the save folder " + dir.string() + " (" + lock.problem() +
         "); saving without the lock, so a save another copy of the game makes at the same "
         "moment may miss this one's");
  }
  // Another copy may have saved since this one read the file: what it holds is merged in. A file
  // damaged since is kept aside, as at a start, rather than written over.
  if (const Shape* shape = shapeOf(name_)) {
    OnDisk disk = readSave(file_, shape);
    if (disk.kind == OnDisk::Kind::Unreadable) {
      stopSaving(cannotRead(file_, disk.error));
      return "failed";
    }
    if (disk.kind == OnDisk::Kind::Damaged && !keepAside(disk.why)) return "failed";
    if (disk.kind == OnDisk::Kind::Read) merge(data_, texts_, disk, *shape);
  }

  // Compact, and never past the cap: whatever is written reads back. Text that is not UTF-8
  // would make the writer throw: its bad bytes become U+FFFD instead.
  const std::string bytes = written(data_, texts_);
  if (bytes.size() > kMaxBytes)
    return fail("the data would take " + std::to_string(bytes.size()) + " bytes, more than the " +
                std::to_string(kMaxBytes >> 20) +
                " MB a save may hold; the file on disk is kept as it was");
  const int fd = lock.held() ? newTemporaryFile(tmp) : newUnsharedTemporaryFile(tmp);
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
  texts_.clear();
  if (file_.empty() || !savingOff_.empty()) return;
  FolderLock lock(file_.parent_path());
  std::error_code ec;
  fs::remove(file_, ec);
  syncDir(file_.parent_path());
}

}  // namespace rt
