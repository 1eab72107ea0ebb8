// Builds one clip definition: frame count, labels, placed children (bottom to top, in the order
// added) and the class's frame scripts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clips/Art.h"
#include "rt/timeline.h"

namespace clips {

// Transform keyframe shorthand: position, uniform or separate scale, rotation, alpha.
rt::Keyframe at(int frame, double x, double y, double scale = 1, double rotation = 0,
                double alpha = 1, bool tween = false);
rt::Keyframe tweenFrom(int frame, double x, double y, double scale = 1, double rotation = 0,
                       double alpha = 1);

// A run of frames showing one frame of a sheet, moved by keys of its own.
struct PieceRun {
  int first = 1, last = 1;
  int frame = 1;
  std::vector<rt::Keyframe> keys;  // none: the piece as made
};

class ClipBuilder {
 public:
  ClipBuilder(std::string className, int totalFrames);

  ClipBuilder& label(int frame, std::string name);
  // A child made by `make` over frames first..last (0: to the end).
  ClipBuilder& add(std::string name, std::function<std::shared_ptr<rt::DisplayObject>()> make,
                   std::vector<rt::Keyframe> keys = {}, int first = 1, int last = 0);
  // A child of a registered class.
  ClipBuilder& addClass(std::string name, std::string className,
                        std::vector<rt::Keyframe> keys = {}, int first = 1, int last = 0);
  // The child added last is kept over its whole span and told each frame the clip enters, to
  // change its look with the frame.
  ClipBuilder& showing(std::function<void(rt::DisplayObject&, int frame)> show);
  // Shows frame look(f) of a sheet on each frame f of first..last. One piece serves the whole
  // span and is turned to each frame's picture as the clip enters it: a new piece per frame
  // would cost allocations on every frame the clip plays. Each frame takes the transform of the
  // last key at or before it, without tweening.
  ClipBuilder& sheetFrames(const std::string& name, const Art& art, const std::string& sheet,
                           std::function<int(int frame)> look, int first, int last,
                           std::vector<rt::Keyframe> keys = {});

  // Runs of frames back to back, each as its own piece placed over it with its keys would show,
  // but shown by one piece kept over them all: a clip that loops through the runs made a new
  // piece each time one began. Each frame gets the transform the run's keys give it, as a key of
  // its own.
  ClipBuilder& pieceRuns(const std::string& name, const Art& art, const std::string& sheet,
                         const std::vector<PieceRun>& runs);

  rt::ClipDef build() const;

 private:
  // A new child on top of those placed so far.
  rt::Placement& place(std::string name, std::vector<rt::Keyframe> keys, int first, int last);
  rt::ClipDef def_;
};

// A plain clip made from a definition that is not registered (containers without a class).
std::shared_ptr<rt::MovieClip> instance(std::shared_ptr<const rt::ClipDef> def);

}  // namespace clips
