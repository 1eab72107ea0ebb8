/*
 * Provides the services content reaches through free functions: error reports, clock, random
 * numbers, timeouts and log. Those functions look up the installed runtime and forward to its
 * parts. Without one, getTimer gives 0, random draws from a fallback generator, trace writes to
 * stderr and setTimeout throws. An exception escaping a timeout is counted and traced, except a
 * ContentFault, which passes on to the caller.
 */
#include "rt/core.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "detail.h"
#include "rt/runtime.h"

namespace rt {

namespace detail {
// The installed runtime. Kept here, not with the tick, so the services below work in programs
// that never compose a frame.
Runtime* installedRuntime = nullptr;

namespace {
CaughtErrors tally;
}  // namespace

void reportError(std::string_view where, std::string_view what) {
  std::string line = "Error in ";
  line.append(where).append(": ").append(what);
  ++tally.count;
  tally.last = line;
  trace(line);
}

// Rounds down, so 16.9 gives 16 and -0.5 gives -1. NaN and infinities pass through floor unchanged
// and give 0.
int32_t timerFromMs(double ms) {
  double f = std::floor(ms);
  return std::isfinite(f) ? static_cast<int32_t>(f) : 0;
}
}  // namespace detail

Runtime* Runtime::current() {
  return detail::installedRuntime;
}

// The runtime hears of the fault before the stack unwinds. runDue and the event dispatcher let
// this type through where they report others.
void failContent(std::string file, std::string fault) {
  ContentFault f(std::move(file), std::move(fault));
  if (Runtime* rt = Runtime::current()) rt->noteContentFault(f);
  throw f;
}

// --- clock ---

SteadyClock::SteadyClock()
    : start_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
                 .count()) {}

double SteadyClock::nowMs() const {
  int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
  return static_cast<double>(now - start_) / 1e6;
}

// --- random: xoshiro256** seeded through splitmix64 ---

void Random::setSeed(uint64_t seed) {
  // The mixing is one-to-one and z differs at each step, so the words differ from one another. The
  // state is therefore never all zero, which the generator could not leave, even for seed 0.
  uint64_t z = seed;
  for (auto& s : s_) {
    z += 0x9E3779B97F4A7C15ULL;
    uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    s = x ^ (x >> 31);
  }
  scripted_.clear();
  scriptPos_ = 0;
}

double Random::next() {
  // Scripted values come first and do not advance the generator, which resumes where it stood once
  // they run out.
  if (scriptPos_ < scripted_.size()) return scripted_[scriptPos_++];
  auto rotl = [](uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  // The top 53 bits: uniform in [0, 1), never 1.
  return static_cast<double>(result >> 11) * 0x1.0p-53;
}

void Random::script(std::vector<double> values) {
  scripted_ = std::move(values);
  scriptPos_ = 0;
}

// --- timeouts ---

uint32_t Scheduler::setTimeout(TimeoutFn fn, double delayMs, int32_t nowMs) {
  // Fractions are cut off (0.9 becomes 0); negative, NaN and infinite delays count as 0. The sum
  // below is 64-bit, so a long delay does not wrap the 32-bit clock.
  double d = std::trunc(delayMs);
  int64_t delay = (std::isfinite(d) && d > 0) ? static_cast<int64_t>(d) : 0;
  uint32_t id = nextId_++;
  entries_.push_back(Entry{static_cast<int64_t>(nowMs) + delay, id, std::move(fn)});
  return id;
}

// An id that has already run or was never given out is ignored.
void Scheduler::clearTimeout(uint32_t id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->id == id) {
      entries_.erase(it);
      return;
    }
  }
}

// An entry a callback adds also runs in this call if it is due by nowMs.
void Scheduler::runDue(int32_t nowMs) {
  for (;;) {
    // Earliest due entry, ties by creation; callbacks may add or clear entries, so look again
    // each time.
    size_t best = entries_.size();
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.due > nowMs) continue;
      if (best == entries_.size() || e.due < entries_[best].due ||
          (e.due == entries_[best].due && e.id < entries_[best].id))
        best = i;
    }
    if (best == entries_.size()) return;
    // Taken out before the call: the callback may grow or shrink entries_, and a callback that
    // throws must not run again.
    TimeoutFn fn = std::move(entries_[best].fn);
    entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(best));
    try {
      if (fn) fn();
    } catch (const ContentFault&) {
      // Entries still due stay queued for the next call.
      throw;
    } catch (const std::exception& e) {
      detail::reportError("timeout", e.what());
    } catch (...) {
      detail::reportError("timeout", "unknown exception");
    }
  }
}

// --- log ---

void Log::write(std::string_view line) {
  lines_.emplace_back(line);
  if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// --- globals ---

const CaughtErrors& caughtErrors() {
  return detail::tally;
}

int32_t getTimer() {
  Runtime* rt = Runtime::current();
  return rt ? detail::timerFromMs(rt->clock().nowMs()) : 0;
}

uint32_t setTimeout(TimeoutFn fn, double delayMs) {
  Runtime* rt = Runtime::current();
  if (!rt) throw Error("setTimeout without a runtime");
  return rt->timers().setTimeout(std::move(fn), delayMs, getTimer());
}

double random() {
  Runtime* rt = Runtime::current();
  if (rt) return rt->random().next();
  static Random fallback;
  return fallback.next();
}

void trace(std::string_view line) {
  if (Runtime* rt = Runtime::current()) {
    rt->log().write(line);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

}  // namespace rt
