// A program a test starts as a user would (a shell command line, so redirections and variables
// work), in a process whose id is the program's own. Whatever way the test ends, a process still
// running is killed and reaped, held still or not; a test program that is itself killed takes it
// with it.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

class Process {
 public:
  explicit Process(const std::string& command) {
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Process() {
    if (status_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::kill(pid_, SIGCONT);
    wait();
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool signal(int sig) const { return !status_ && ::kill(pid_, sig) == 0; }

  // The exit status, or -1 for a process ended by a signal.
  int wait() {
    while (!status_) {
      int raw = 0;
      const pid_t got = ::waitpid(pid_, &raw, 0);
      if (got < 0 && errno == EINTR) continue;
      status_ = got == pid_ && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return *status_;
  }
  // The exit status once it has ended; nothing while it runs.
  std::optional<int> poll() {
    if (status_) return status_;
    int raw = 0;
    const pid_t got = ::waitpid(pid_, &raw, WNOHANG);
    if (got == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (got < 0 && errno != EINTR) status_ = -1;
    return status_;
  }
  // Waits at most `limit` for the end; nothing if it still runs then.
  std::optional<int> waitFor(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!poll() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace testsupport
