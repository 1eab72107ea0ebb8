// A temporary folder for one test, made under the system's temporary directory (or the folder
// given) and removed with everything in it however the test ends (an assertion that returns early
// included).
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "qm-test",
                   const std::filesystem::path& under = std::filesystem::temp_directory_path()) {
    std::string t = (under / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(t.data())) {
      throw std::runtime_error("cannot make a temporary folder " + t + ": " + std::strerror(errno));
    }
    path_ = t;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
  operator const std::filesystem::path&() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
