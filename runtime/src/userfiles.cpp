#include "rt/userfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rt {

std::string textPlace(std::string_view text, size_t byte) {
  byte = std::min(byte, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < byte; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart + 1);
}

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Builds the document as the library does, and keeps where a fault was found instead of the
// library's message, which quotes the text.
class PlacedDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit PlacedDomParser(nlohmann::json& result)
      : nlohmann::detail::json_sax_dom_parser<nlohmann::json>(result, false) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string&, const Exception& e) {
    fault = position;
    outOfRange = e.id == 406;
    return false;
  }
  std::optional<size_t> fault;
  bool outOfRange = false;
};

}  // namespace

std::string readFault(int err) {
  return err == ENOENT ? "missing" : std::string("cannot be read (") + std::strerror(err) + ")";
}

std::optional<std::string> writeWholeFile(const std::filesystem::path& file,
                                          std::string_view bytes) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return std::string(std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  int error = written ? 0 : errno;
  if (std::fclose(out) != 0 && error == 0) error = errno;
  if (written && error == 0) return std::nullopt;
  return std::string(error ? std::strerror(error) : "a write failed");
}

std::optional<std::string> readCappedFile(const std::filesystem::path& file, size_t cap,
                                          std::string& why) {
  // Non-blocking: opening a pipe with no writer returns at once instead of waiting for one.
  Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) {
    why = readFault(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) {
    why = readFault(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return std::nullopt;
  }
  const std::string tooLarge = "larger than " + std::to_string(cap / 1024) + " KiB";
  if (static_cast<uint64_t>(st.st_size) > cap) {
    why = tooLarge;
    return std::nullopt;
  }
  // Read to one byte past the cap: the file may have grown since it was measured.
  std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (got > cap) break;
      text.resize(std::min(cap + 1, got * 2));
    }
    const ssize_t n = ::read(in.fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = readFault(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > cap) {
    why = tooLarge;
    return std::nullopt;
  }
  text.resize(got);
  return text;
}

std::optional<std::string> readSettingsFile(const std::filesystem::path& file, std::string& why) {
  return readCappedFile(file, kSettingsFileCap, why);
}

std::optional<nlohmann::json> parseSettingsJson(std::string_view text, std::string& why) {
  nlohmann::json result;
  PlacedDomParser sax(result);
  if (nlohmann::json::sax_parse(text, &sax) && !sax.fault) return result;
  // The parser counts the bytes it has read, the fault's own byte included.
  size_t at = sax.fault.value_or(text.size());
  at = at ? at - 1 : 0;
  // A number out of range is found once it is read whole: point at its first character.
  if (sax.outOfRange)
    while (at > 0 && at <= text.size() &&
           std::string_view("0123456789+-.eE").find(text[at - 1]) != std::string_view::npos)
      --at;
  why = textPlace(text, at) + (sax.outOfRange ? ": a number out of range" : ": not valid JSON");
  return std::nullopt;
}

std::string printableKey(std::string_view key) {
  constexpr size_t kShown = 40;
  std::string out;
  for (size_t i = 0; i < key.size(); ++i) {
    if (out.size() >= kShown) {
      // Never cut inside a character.
      while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
        out.pop_back();
      if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
      return out + "...";
    }
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {

// A base folder named by an XDG variable counts only when it is an absolute path: a relative
// one would put the user's files wherever the program was started from.
std::optional<std::filesystem::path> xdgFolder(const char* variable) {
  const char* v = std::getenv(variable);
  if (!v || *v != '/') return std::nullopt;
  return std::filesystem::path(v);
}

std::optional<std::filesystem::path> underHome(const char* inside) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  return std::filesystem::path(home) / inside;
}

}  // namespace

std::optional<std::filesystem::path> userConfigFolder(std::string_view app) {
  auto base = xdgFolder("XDG_CONFIG_HOME");
  if (!base) base = underHome(".config");
  if (!base) return std::nullopt;
  return *base / app;
}

std::optional<std::filesystem::path> userDataHome() {
  if (auto base = xdgFolder("XDG_DATA_HOME")) return base;
  return underHome(".local/share");
}

}  // namespace rt
