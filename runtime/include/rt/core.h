// Services every part of the game reaches as globals: the millisecond timer,
// one-shot timeouts, the random generator and the log. They live in one Runtime (see runtime.h)
// that a host installs; the free functions below route to the installed one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace rt {

// --- errors: one hierarchy, so guarded callers can catch `rt::Error` ---
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what, int errorID = 0)
      : std::runtime_error(what), errorID_(errorID) {}
  int errorID() const { return errorID_; }

 private:
  int errorID_;
};
// A bad argument: unknown frame label, unknown extension function, removing a non-child.
class ArgumentError : public Error {
 public:
  using Error::Error;
};
// Use of an absent object (the scripting language's null-object error).
class TypeError : public Error {
 public:
  using Error::Error;
};

// A file of the program's installed content (the art pack) that fails when the program needs it:
// a picture whose data will not decode, a sound the mixer cannot take. Play cannot go on without
// it, so no guard of the runtime holds it: it ends the frame, and the host ends the program with
// exit status 1 and this one line. `file` is the file's name in the content.
class ContentFault : public Error {
 public:
  ContentFault(std::string file, std::string fault)
      : Error(file + ": " + fault), file_(std::move(file)), fault_(std::move(fault)) {}
  const std::string& file() const { return file_; }
  const std::string& fault() const { return fault_; }

 private:
  std::string file_, fault_;
};
// Raises a ContentFault, first noted on the installed runtime so that it ends the tick even if
// something on the way holds it.
[[noreturn]] void failContent(std::string file, std::string fault);

// --- clock ---
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the clock started.
  virtual double nowMs() const = 0;
};

// Virtual time for tests, tools and benchmarks.
class ManualClock : public Clock {
 public:
  double nowMs() const override { return now_; }
  void advance(double ms) { now_ += ms; }
  void set(double ms) { now_ = ms; }

 private:
  double now_ = 0;
};

class SteadyClock : public Clock {
 public:
  SteadyClock();
  double nowMs() const override;

 private:
  int64_t start_;
};

// --- random: uniform in [0, 1), never 1 ---
class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  double next();
  // A test can script the draws; once the script runs out the generator takes over again.
  void script(std::vector<double> values);

 private:
  uint64_t s_[4]{};
  std::vector<double> scripted_;
  size_t scriptPos_ = 0;
};

// --- one-shot timeouts, fired between ticks in (due time, creation order) ---

// What a timeout runs: a callable moved in and run once. One that captures a few handles (an
// object held weakly, a number) is kept inside, so setting a timeout in the middle of play makes
// no heap allocation; a larger one is kept on the heap.
class TimeoutFn {
 public:
  static constexpr size_t kInline = 48;

  TimeoutFn() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TimeoutFn>>>
  TimeoutFn(F&& f) {  // NOLINT: made from any callable, as std::function is
    using Fn = std::decay_t<F>;
    if constexpr (std::is_constructible_v<bool, const Fn&>) {
      if (!static_cast<bool>(f)) return;  // an empty std::function or a null pointer
    }
    if constexpr (sizeof(Fn) <= kInline && alignof(Fn) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<Fn>) {
      ::new (static_cast<void*>(buf_)) Fn(std::forward<F>(f));
      ops_ = &inlineOps<Fn>;
    } else {
      using Held = std::unique_ptr<Fn>;
      ::new (static_cast<void*>(buf_)) Held(std::make_unique<Fn>(std::forward<F>(f)));
      ops_ = &heldOps<Fn>;
    }
  }
  TimeoutFn(TimeoutFn&& other) noexcept { take(other); }
  TimeoutFn& operator=(TimeoutFn&& other) noexcept {
    if (this != &other) {
      reset();
      take(other);
    }
    return *this;
  }
  TimeoutFn(const TimeoutFn&) = delete;
  TimeoutFn& operator=(const TimeoutFn&) = delete;
  ~TimeoutFn() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()() { ops_->run(buf_); }

 private:
  struct Ops {
    void (*run)(void*);
    void (*moveTo)(void* from, void* to);  // constructs at `to` and ends `from`
    void (*end)(void*);
  };
  template <class Fn>
  static constexpr Ops inlineOps{[](void* p) { (*static_cast<Fn*>(p))(); },
                                 [](void* from, void* to) {
                                   ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
                                   static_cast<Fn*>(from)->~Fn();
                                 },
                                 [](void* p) { static_cast<Fn*>(p)->~Fn(); }};
  template <class Fn>
  static constexpr Ops heldOps{
      [](void* p) { (**static_cast<std::unique_ptr<Fn>*>(p))(); },
      [](void* from, void* to) {
        using Held = std::unique_ptr<Fn>;
        ::new (to) Held(std::move(*static_cast<Held*>(from)));
        static_cast<Held*>(from)->~Held();
      },
      [](void* p) { static_cast<std::unique_ptr<Fn>*>(p)->~unique_ptr(); }};

  void take(TimeoutFn& other) noexcept {
    if (!other.ops_) return;
    other.ops_->moveTo(other.buf_, buf_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }
  void reset() noexcept {
    if (ops_) ops_->end(buf_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[kInline];
  const Ops* ops_ = nullptr;
};

class Scheduler {
 public:
  uint32_t setTimeout(TimeoutFn fn, double delayMs, int32_t nowMs);
  void clearTimeout(uint32_t id);
  // Runs every timeout due at or before nowMs. Timeouts scheduled by callbacks with a due time
  // inside this window run in the same call.
  void runDue(int32_t nowMs);
  size_t pending() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    int64_t due;
    uint32_t id;
    TimeoutFn fn;
  };
  std::vector<Entry> entries_;
  uint32_t nextId_ = 1;
};

// --- log ---
class Log {
 public:
  void write(std::string_view line);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  // Echo to stderr as well (the real host does; tests keep quiet).
  bool echo = false;

 private:
  std::vector<std::string> lines_;
};

// --- the game's globals, routed to the installed Runtime ---
int32_t getTimer();
uint32_t setTimeout(TimeoutFn fn, double delayMs);
double random();
void trace(std::string_view line);

// Errors the runtime caught and logged so that the frame could go on (a listener, frame script,
// timeline, timeout or input handler that threw), counted over the whole process. Nothing in the
// game reads them; a test or a headless run fails when the count moved.
struct CaughtErrors {
  uint64_t count = 0;
  std::string last;  // the last one's log line
};
const CaughtErrors& caughtErrors();

}  // namespace rt
