/*
 * Reads 16-bit PCM WAV files, starts them on an audio backend and tells listeners when they end.
 * SoundLibrary maps a class name to a file and makes a Sound from it, Sound::play starts the
 * backend and wraps its handle in a SoundChannel, and SoundMixer::deliverCompletions later takes
 * the finished handles and has their channels dispatch the event. All of these share one
 * MixerState, whose live list joins handles to channels and whose spare and stopped lists let
 * channels be used again. A channel's handle is zero once it has ended or been stopped, or if it
 * never started. NullAudioBackend plays nothing: it works out positions and endings from a clock
 * and can keep a log of the calls it gets.
 */
#include "rt/sound.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "rt/numbers.h"
#include "rt/userfiles.h"

namespace rt {

namespace {

// Built byte by byte, so the result does not depend on the machine's own byte order: 44 AC 00 00
// gives 44100. Each byte is widened before its shift, as shifting the top byte in a signed int
// could overflow.
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
  return uint16_t(p[0] | p[1] << 8);
}

// What is wrong with a WAV file, as the reader meets it.
struct BadWav {
  std::string why;
};
// SoundAsset::read catches what this throws and hands the text on as its fault. Being noreturn
// lets readHeader end on a call to it without returning a value.
[[noreturn]] void badWav(const std::string& why) {
  throw BadWav{why};
}

// Everything the game thread keeps about sound.
struct MixerState {
  std::shared_ptr<AudioBackend> backend;
  SoundTransform global;
  // Playing channels stay alive until they end or are stopped: a playing sound goes on even
  // when nobody holds its channel. A few dozen at most, in a list that keeps its capacity, so a
  // sound start allocates no entry.
  std::vector<std::pair<AudioBackend::Handle, std::shared_ptr<SoundChannel>>> live;
  // A linear search, good enough for a few dozen entries. The iterator does not outlast a change
  // to the list, so look the handle up again after running listeners.
  auto find(AudioBackend::Handle h) {
    return std::find_if(live.begin(), live.end(), [h](const auto& e) { return e.first == h; });
  }
  // The backend's finished sounds, kept between drains for its capacity.
  std::vector<AudioBackend::Handle> finished;
  // Channels that ended with nobody holding them, for the next plays: a sound start then makes
  // no channel, and its listener finds the list and entry of the last one.
  std::vector<std::shared_ptr<SoundChannel>> spare;
  static constexpr size_t kSpare = 32;
  // Channels stopped while somebody held them (a voice restarting its sound stops the last
  // play): once nobody does, they are spare too. At most kSpare are watched.
  std::vector<std::shared_ptr<SoundChannel>> stopped;
  // Moves the stopped channels nobody holds any more to the spare ones.
  void recycleStopped() {
    // The index stays put after a removal, because the last entry has just been moved into that
    // place and still has to be looked at.
    for (size_t i = 0; i < stopped.size();) {
      // A count of one means that this list is the only owner.
      if (stopped[i].use_count() != 1) {
        ++i;
        continue;
      }
      auto channel = std::move(stopped[i]);
      stopped[i] = std::move(stopped.back());
      stopped.pop_back();
      // When the spare list is full the channel is simply destroyed at the end of this pass.
      if (spare.size() < kSpare) spare.push_back(std::move(channel));  // retired when reused
    }
  }
};
MixerState& mixer() {
  static MixerState s;
  return s;
}

// The asset stays null until the first create() of the class, so defining a sound does not touch
// its file.
struct LibraryEntry {
  std::filesystem::path file;
  std::string shownAs;
  std::shared_ptr<const SoundAsset> asset;
};
std::map<std::string, LibraryEntry>& library() {
  static std::map<std::string, LibraryEntry> l;
  return l;
}

}  // namespace

// --- SoundAsset ---

std::shared_ptr<SoundAsset> SoundAsset::load(std::string name, const std::filesystem::path& file) {
  std::string fault;
  auto asset = read(std::move(name), file, fault);
  if (!asset) throw Error("sound " + file.string() + ": " + fault);
  return asset;
}

// Only a BadWav becomes a null result with its reason in fault; other exceptions, such as running
// out of memory, pass through to the caller.
std::shared_ptr<SoundAsset> SoundAsset::read(std::string name, const std::filesystem::path& file,
                                             std::string& fault) {
  try {
    return readHeader(std::move(name), file);
  } catch (const BadWav& bad) {
    fault = bad.why;
    return nullptr;
  }
}

// Walks the chunks from the start and stops at the sample data, noting only where it lies and how
// long it is. The samples themselves are read by samples() when first asked for.
std::shared_ptr<SoundAsset> SoundAsset::readHeader(std::string name,
                                                   const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) badWav(readFault(errno));
  in.seekg(0, std::ios::end);
  const uint64_t size = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    badWav("not a RIFF/WAVE file");

  auto asset = std::shared_ptr<SoundAsset>(new SoundAsset());
  asset->name_ = std::move(name);
  asset->file_ = file;
  bool haveFormat = false;
  int blockAlign = 0;
  uint64_t pos = 12;
  // A chunk needs its eight header bytes inside the file. This also keeps body at or below size,
  // so the subtraction for the data chunk cannot wrap.
  while (pos + 8 <= size) {
    unsigned char ch[8];
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(ch), 8)) break;
    // Held in 64 bits, so that adding a length near 4 GB to the position cannot overflow.
    const uint64_t len = le32(ch + 4);
    const uint64_t body = pos + 8;
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char f[16];
      // A longer format chunk is fine: only its first 16 bytes are used, and the next seek is
      // absolute, so the unread rest does no harm.
      if (len < 16 || !in.read(reinterpret_cast<char*>(f), 16)) badWav("short format chunk");
      const uint16_t tag = le16(f);
      // 1 = PCM; 0xFFFE = extensible, whose sub-format we trust to be PCM at 16 bits.
      if (tag != 1 && tag != 0xFFFE) badWav("not PCM");
      asset->channels_ = le16(f + 2);
      asset->sampleRate_ = static_cast<int>(le32(f + 4));
      blockAlign = le16(f + 12);
      if (le16(f + 14) != 16) badWav("not 16-bit");
      // Leaves a block of 2 bytes for mono or 4 for stereo, so the frame count below never divides
      // by zero.
      if (asset->channels_ < 1 || asset->channels_ > 2 || blockAlign != 2 * asset->channels_)
        badWav("unsupported layout");
      // The message shows the unsigned value from the file, since a rate beyond the range of int
      // would read as negative in sampleRate_.
      if (asset->sampleRate_ < kMinSampleRate || asset->sampleRate_ > kMaxSampleRate)
        badWav("plays at " + std::to_string(le32(f + 4)) + " Hz; sounds must play at " +
               std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) + " Hz");
      haveFormat = true;
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (!haveFormat) badWav("data before format");
      // A header claiming more data than the file holds (a streaming writer's placeholder, or a
      // cut file) plays what is there.
      const uint64_t avail = std::min<uint64_t>(len, size - body);
      asset->dataOffset_ = body;
      // Whole frames only: the division drops a partial frame at the end.
      asset->frames_ = avail / static_cast<uint64_t>(blockAlign);
      asset->complete_ = avail == len;
      return asset;
    }
    // Chunks start at even offsets, so an odd length is followed by a padding byte: a body at 20
    // with length 5 puts the next chunk at 26.
    pos = body + len + (len & 1);
  }
  badWav(haveFormat ? "no data chunk" : "no format chunk");
}

// The samples are in place from the start, so samples() never goes to a file for this asset. They
// are interleaved, and one frame takes one value per channel.
std::shared_ptr<SoundAsset> SoundAsset::fromSamples(std::string name, int sampleRate, int channels,
                                                    std::vector<int16_t> samples) {
  auto asset = std::shared_ptr<SoundAsset>(new SoundAsset());
  asset->name_ = std::move(name);
  asset->sampleRate_ = sampleRate;
  asset->channels_ = channels;
  asset->frames_ = channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  asset->samples_ = std::move(samples);
  return asset;
}

// Reads the file on the first call and keeps the result for later ones. The samples are built in a
// local vector and stored last, so a failed read leaves nothing behind and the next call tries
// again.
const std::vector<int16_t>& SoundAsset::samples() const {
  if (!samples_) {
    std::vector<int16_t> s(frames_ * static_cast<uint64_t>(channels_));
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(dataOffset_));
    std::vector<unsigned char> raw(s.size() * 2);
    // Fails if the file has been removed or shortened since its header was read.
    if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size())))
      throw Error("cannot read its samples");
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(le16(&raw[2 * i]));
    samples_ = std::move(s);
  }
  return *samples_;
}

// --- SoundChannel ---

SoundChannel::SoundChannel(Key, std::weak_ptr<AudioBackend> backend, AudioBackend::Handle handle,
                           SoundTransform transform)
    : backend_(std::move(backend)), handle_(handle), transform_(transform) {}

// Does nothing on a channel that has already ended, so it may be called repeatedly. No completion
// event is sent for a stopped sound.
void SoundChannel::stop() {
  if (!handle_) return;
  const auto h = handle_;
  if (auto b = backend_.lock()) {
    // Asked before the stop, because a backend may forget the handle then: NullAudioBackend
    // answers 0 for one it does not know.
    lastPosition_ = b->positionMs(h);
    b->stop(h);
  }
  handle_ = 0;
  // Erase last: the map may hold the only reference to this channel.
  auto keep = shared_from_this();
  auto& m = mixer();
  // Nothing is found when stopAll() is the caller, as it has already emptied the list.
  if (auto it = m.find(h); it != m.live.end()) m.live.erase(it);
  // Makes room in the stopped list before this channel joins it. If the list is still full the
  // channel is just not watched, and goes away with its last holder.
  m.recycleStopped();
  if (m.stopped.size() < MixerState::kSpare) m.stopped.push_back(std::move(keep));
}

// After the sound ends, or if the backend is gone, this is the position noted at the end or stop,
// or 0 if none was noted.
double SoundChannel::position() const {
  if (handle_)
    if (auto b = backend_.lock()) return b->positionMs(handle_);
  return lastPosition_;
}

double SoundChannel::leftPeak() const {
  double l = 0, r = 0;
  if (handle_)
    if (auto b = backend_.lock()) b->peaks(handle_, l, r);
  return l;
}

double SoundChannel::rightPeak() const {
  double l = 0, r = 0;
  if (handle_)
    if (auto b = backend_.lock()) b->peaks(handle_, l, r);
  return r;
}

void SoundChannel::setSoundTransform(const SoundTransform& t) {
  transform_ = t;
  if (handle_)
    if (auto b = backend_.lock()) b->setVolume(handle_, t.volume, t.pan);
}

void SoundChannel::reuse(std::weak_ptr<AudioBackend> backend, AudioBackend::Handle handle,
                         const SoundTransform& transform) {
  backend_ = std::move(backend);
  handle_ = handle;
  transform_ = transform;
  lastPosition_ = 0;
}

// Called by deliverCompletions() once the channel is out of the live list. The handle is cleared
// before the event goes out, so a listener that calls stop() on this channel changes nothing.
void SoundChannel::finished() {
  if (auto b = backend_.lock()) lastPosition_ = b->positionMs(handle_);
  handle_ = 0;
  Event e(Event::SOUND_COMPLETE);
  dispatchEvent(e);
}

// --- Sound ---

Sound::Sound(std::shared_ptr<const SoundAsset> asset) : asset_(std::move(asset)) {}

// Returns a channel in every case. With no backend or no asset its handle is 0: it is silent, is
// not put in the live list and never completes. A negative start time counts as 0, and a loop
// count below 1 plays once.
std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops,
                                          const SoundTransform& transform) {
  auto& m = mixer();
  AudioBackend::Handle h = 0;
  if (m.backend && asset_)
    h = m.backend->start(asset_, std::max(0.0, startTime), std::max(1, loops), transform.volume,
                         transform.pan);
  std::shared_ptr<SoundChannel> channel;
  // The stopped channels are scanned only when no spare one is at hand, which keeps the usual
  // start short.
  if (m.spare.empty()) m.recycleStopped();
  if (!m.spare.empty()) {
    channel = std::move(m.spare.back());
    m.spare.pop_back();
    channel->retire();
    channel->reuse(m.backend, h, transform);
  } else {
    channel = std::make_shared<SoundChannel>(SoundChannel::Key{}, m.backend, h, transform);
  }
  if (h) {
    // If the backend gives out a handle that is still listed, the new channel takes over that
    // entry, so one handle never has two.
    if (auto it = m.find(h); it != m.live.end())
      it->second = channel;
    else
      m.live.emplace_back(h, channel);
  }
  return channel;
}

// --- SoundMixer ---

SoundTransform SoundMixer::soundTransform() {
  return mixer().global;
}

void SoundMixer::setSoundTransform(const SoundTransform& t) {
  auto& m = mixer();
  m.global = t;
  if (m.backend) m.backend->setGlobalVolume(t.volume);
}

void SoundMixer::stopAll() {
  // The list is taken out first because stop() erases from the live list, which would upset a loop
  // running over it.
  auto live = std::move(mixer().live);
  mixer().live.clear();
  for (auto& [h, ch] : live) ch->stop();
}

void SoundMixer::setBackend(std::shared_ptr<AudioBackend> backend) {
  // Must come before the backend is replaced: channels hold it only weakly, so if the mixer had
  // the last reference they could no longer reach it to stop their sounds.
  stopAll();
  auto& m = mixer();
  m.backend = std::move(backend);
  m.global = SoundTransform();
  if (m.backend) m.backend->setGlobalVolume(1);
}

const std::shared_ptr<AudioBackend>& SoundMixer::backend() {
  return mixer().backend;
}

void SoundMixer::deliverCompletions() {
  auto& m = mixer();
  if (!m.backend) return;
  // Taken out while the listeners run: one of them may drain again.
  std::vector<AudioBackend::Handle> done = std::move(m.finished);
  // Drops the handles of the previous drain but keeps the storage they used.
  done.clear();
  m.backend->collectFinished(done);
  // Each handle is looked up afresh, since the listeners of an earlier one may have started or
  // stopped sounds and so changed the live list.
  for (auto h : done) {
    auto it = m.find(h);
    if (it == m.live.end()) continue;  // stopped meanwhile, or from an earlier backend
    // This local reference keeps the channel alive through its own listeners after the entry is
    // erased.
    auto channel = std::move(it->second);
    m.live.erase(it);
    channel->finished();
    // Held by nobody now (its listeners have let it go): kept for a later play.
    if (channel.use_count() == 1 && m.spare.size() < MixerState::kSpare) {
      channel->retire();
      m.spare.push_back(std::move(channel));
    }
  }
  // Gives the storage back for the next drain.
  m.finished = std::move(done);
}

// --- SoundLibrary ---

void SoundLibrary::define(const std::string& className, const std::filesystem::path& file,
                          const std::string& shownAs) {
  // Defining a name again replaces its entry and forgets the loaded asset. Sounds already made
  // keep the asset they hold.
  library()[className] = LibraryEntry{file, shownAs.empty() ? file.string() : shownAs, nullptr};
}

void SoundLibrary::defineFromPack(const std::filesystem::path& root,
                                  const std::vector<std::string>& classNames) {
  for (const auto& n : classNames)
    define(n, root / "sounds" / (n + ".wav"), "sounds/" + n + ".wav");
}

bool SoundLibrary::has(const std::string& className) {
  return library().count(className) != 0;
}

// An unknown name gives null, while a file that cannot be read is reported through failContent
// under its shownAs name. The asset is loaded once and shared by every Sound made from the entry.
std::shared_ptr<Sound> SoundLibrary::create(const std::string& className) {
  auto it = library().find(className);
  if (it == library().end()) return nullptr;
  auto& entry = it->second;
  if (!entry.asset) {
    std::string fault;
    auto asset = SoundAsset::read(className, entry.file, fault);
    if (!asset) failContent(entry.shownAs, fault);
    if (auto& b = mixer().backend) {
      try {
        b->prepare(asset);
      } catch (const std::exception& e) {
        failContent(entry.shownAs, e.what());
      }
    }
    entry.asset = std::move(asset);
  }
  return std::make_shared<Sound>(entry.asset);
}

void SoundLibrary::clear() {
  library().clear();
}

// --- NullAudioBackend ---

NullAudioBackend::NullAudioBackend(std::shared_ptr<const Clock> clock, bool keepCalls)
    : clock_(std::move(clock)), keepCalls_(keepCalls) {}

// The end is fixed here, and each repeat begins again at startMs. A sound of 1000 ms started at
// 200 with 3 plays ends 3 * 800 = 2400 ms from now. A start at or past the end gives a length of
// 0, so the next collectFinished() reports it.
AudioBackend::Handle NullAudioBackend::start(const std::shared_ptr<const SoundAsset>& asset,
                                             double startMs, int plays, double volume, double pan) {
  const double now = clock_->nowMs();
  const Handle h = next_++;
  const double length = asset->lengthMs();
  const double once = std::max(0.0, length - startMs);
  playing_.emplace_back(h,
                        Playing{asset->name(), now, startMs, length, now + once * plays, volume});
  if (keepCalls_) calls_.push_back({now, "start", h, asset->name(), startMs, plays, volume, pan});
  return h;
}

// A stopped sound leaves the list at once, so collectFinished() will not report it.
void NullAudioBackend::stop(Handle h) {
  auto it = find(h);
  if (it == playing_.end()) return;
  if (keepCalls_) calls_.push_back({clock_->nowMs(), "stop", h, it->second.sound, 0, 0, 0, 0});
  playing_.erase(it);
}

void NullAudioBackend::setVolume(Handle h, double volume, double pan) {
  auto it = find(h);
  if (it == playing_.end()) return;
  it->second.volume = volume;
  if (keepCalls_)
    calls_.push_back({clock_->nowMs(), "volume", h, it->second.sound, 0, 0, volume, pan});
}

void NullAudioBackend::setGlobalVolume(double volume) {
  global_ = volume;
  if (keepCalls_) calls_.push_back({clock_->nowMs(), "global", 0, "", 0, 0, volume, 0});
}

double NullAudioBackend::positionMs(Handle h) const {
  auto it = find(h);
  if (it == playing_.end()) return 0;
  const auto& p = it->second;
  const double once = p.lengthMs - p.startMs;
  // Without this, a start at or past the end would make fmod divide by zero and return NaN.
  if (once <= 0) return p.startMs;
  // Wraps within the repeated part: for a 1000 ms sound started at 200, 1000 ms later the position
  // is 200 + (1000 mod 800) = 400.
  return p.startMs + std::fmod(clock_->nowMs() - p.startedAt, once);
}

void NullAudioBackend::peaks(Handle, double& left, double& right) const {
  left = right = 0;
}

// Endings are gathered first and erased afterwards, as erasing would break the loop over the
// playing sounds. Sorting puts them in order of end time, then of handle, however rarely this is
// called.
void NullAudioBackend::collectFinished(std::vector<Handle>& out) {
  const double now = clock_->nowMs();
  ended_.clear();
  for (auto& [h, p] : playing_)
    if (p.endsAt <= now) ended_.emplace_back(p.endsAt, h);
  std::sort(ended_.begin(), ended_.end());
  for (auto& [at, h] : ended_) {
    auto it = find(h);
    // Logged at the time the sound ended, not the time of this call, so a line may carry an
    // earlier time than the one before it. The name can be moved out because the entry is erased
    // next.
    if (keepCalls_) calls_.push_back({at, "end", h, std::move(it->second.sound), 0, 0, 0, 0});
    playing_.erase(it);
    out.push_back(h);
  }
}

std::vector<std::pair<AudioBackend::Handle, NullAudioBackend::Playing>>::iterator
NullAudioBackend::find(Handle h) {
  return std::find_if(playing_.begin(), playing_.end(),
                      [h](const auto& e) { return e.first == h; });
}

std::vector<std::pair<AudioBackend::Handle, NullAudioBackend::Playing>>::const_iterator
NullAudioBackend::find(Handle h) const {
  return std::find_if(playing_.begin(), playing_.end(),
                      [h](const auto& e) { return e.first == h; });
}

// The sound's own volume times the global one: 0.5 under a global 0.5 gives 0.25. A sound that is
// not playing gives 0.
double NullAudioBackend::effectiveVolume(Handle h) const {
  auto it = find(h);
  return it == playing_.end() ? 0 : it->second.volume * global_;
}

// One line per kept call, with its time rounded down to a whole millisecond. It is empty when the
// backend was made without keepCalls.
std::vector<std::string> NullAudioBackend::lines() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) {
    std::string s = numberToString(std::floor(c.atMs)) + " " + c.op;
    // A global volume call is logged with handle 0, so its line names no sound.
    if (c.handle) s += " #" + std::to_string(c.handle) + " " + c.sound;
    if (c.op == "start")
      s += " from=" + numberToString(c.startMs) + " plays=" + std::to_string(c.plays) +
           " volume=" + numberToString(c.volume) + " pan=" + numberToString(c.pan);
    else if (c.op == "volume")
      s += " " + numberToString(c.volume) + " pan=" + numberToString(c.pan);
    else if (c.op == "global")
      s += " " + numberToString(c.volume);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace rt
