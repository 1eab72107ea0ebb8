/*
 * Collects a clip definition in def_: the constructor sets name, length and scripts, each adding
 * call appends a placement, and build() hands out the result. showing() acts on the newest
 * placement, so it must directly follow the add it belongs to. pieceRuns() flattens its runs to
 * one key and one sheet frame per clip frame and passes them to sheetFrames(), which adds a single
 * child and a callback that changes its picture.
 */
#include "clips/ClipBuilder.h"

#include <stdexcept>

#include "clipart/Sheets.h"
#include "clips/FrameScripts.h"

namespace clips {

rt::Keyframe at(int frame, double x, double y, double scale, double rotation, double alpha,
                bool tween) {
  rt::Keyframe k;
  k.frame = frame;
  k.x = x;
  k.y = y;
  k.scaleX = k.scaleY = scale;
  k.rotation = rotation;
  k.alpha = alpha;
  k.tween = tween;
  return k;
}

rt::Keyframe tweenFrom(int frame, double x, double y, double scale, double rotation, double alpha) {
  return at(frame, x, y, scale, rotation, alpha, true);
}

ClipBuilder::ClipBuilder(std::string className, int totalFrames) {
  def_.className = std::move(className);
  def_.totalFrames = totalFrames;
  // Reads the name from def_ because className has been moved from. A name absent from the script
  // table gets no scripts.
  def_.scripts = scriptsOf(def_.className);
}

ClipBuilder& ClipBuilder::label(int frame, std::string name) {
  def_.labels.emplace_back(frame, std::move(name));
  return *this;
}

rt::Placement& ClipBuilder::place(std::string name, std::vector<rt::Keyframe> keys, int first,
                                  int last) {
  rt::Placement& p = def_.placements.emplace_back();
  p.name = std::move(name);
  // Depth is the index in the order added: 0 for the first child, 1 for the next.
  p.depth = static_cast<int>(def_.placements.size()) - 1;
  p.first = first;
  p.last = last;
  p.keys = std::move(keys);
  return p;
}

ClipBuilder& ClipBuilder::add(std::string name,
                              std::function<std::shared_ptr<rt::DisplayObject>()> make,
                              std::vector<rt::Keyframe> keys, int first, int last) {
  place(std::move(name), std::move(keys), first, last).make = std::move(make);
  return *this;
}

ClipBuilder& ClipBuilder::addClass(std::string name, std::string className,
                                   std::vector<rt::Keyframe> keys, int first, int last) {
  place(std::move(name), std::move(keys), first, last).symbol = std::move(className);
  return *this;
}

ClipBuilder& ClipBuilder::sheetFrames(const std::string& name, const Art& art,
                                      const std::string& sheet, std::function<int(int frame)> look,
                                      int first, int last, std::vector<rt::Keyframe> keys) {
  const clipart::Sheet* s = &clipart::sheet(sheet);
  for (rt::Keyframe& key : keys) key.tween = false;
  // Frames before the first key show the piece as made.
  if (!keys.empty() && keys.front().frame > first) keys.insert(keys.begin(), at(first, 0, 0));
  // The piece is made with the picture of the first frame. The lambda holds its own copy of art,
  // as it can run after the caller's is gone.
  add(
      name, [art, sheet, look, first] { return art.piece(sheet, look(first)); }, std::move(keys),
      first, last);
  return showing(
      [s, look](rt::DisplayObject& piece, int frame) { Art::showFrame(piece, *s, look(frame)); });
}

ClipBuilder& ClipBuilder::pieceRuns(const std::string& name, const Art& art,
                                    const std::string& sheet, const std::vector<PieceRun>& runs) {
  if (runs.empty()) throw std::logic_error(name + ": no runs");
  const int first = runs.front().first;
  std::vector<rt::Keyframe> keys;
  std::vector<int> looks;
  for (const PieceRun& r : runs) {
    // Each run must start right after the last: once run 1..39 is in, looks has 39 entries, so the
    // next must start at 1 + 39 = 40. The lookup by f - first below needs this.
    if (r.first != first + static_cast<int>(looks.size()) || r.last < r.first)
      throw std::logic_error(name + ": runs must follow each other");
    for (int f = r.first; f <= r.last; ++f) {
      // Tweens are worked out here for each frame, because sheetFrames() turns tweening off in the
      // keys it gets.
      keys.push_back(r.keys.empty() ? at(f, 0, 0) : rt::transformAt(r.keys, f));
      looks.push_back(r.frame);
    }
  }
  return sheetFrames(
      name, art, sheet, [first, looks](int f) { return looks[size_t(f - first)]; }, first,
      runs.back().last, std::move(keys));
}

ClipBuilder& ClipBuilder::showing(std::function<void(rt::DisplayObject&, int frame)> show) {
  // Needs at least one child, and replaces a callback that child already had.
  def_.placements.back().show = std::move(show);
  return *this;
}

rt::ClipDef ClipBuilder::build() const {
  // Returns a copy, so adding more to the builder later does not change a definition already
  // handed out.
  return def_;
}

std::shared_ptr<rt::MovieClip> instance(std::shared_ptr<const rt::ClipDef> def) {
  return std::make_shared<rt::MovieClip>(std::move(def));
}

}  // namespace clips
