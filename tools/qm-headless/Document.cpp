#include "Document.h"

#include "DemoScene.h"

namespace qmh {
// Until the game is wired in, a small scene of the runtime's own.
rt::DocumentFactory documentFactory() {
  return &makeDemoScene;
}
}  // namespace qmh
