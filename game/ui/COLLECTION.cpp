#include "ui/COLLECTION.h"

#include "rt/timeline.h"

namespace ui {

COLLECTION::COLLECTION() : UIEntity(rt::createClip("_COLLECTION")) {}

void COLLECTION::showNextPage() {}
void COLLECTION::newPage() {}
void COLLECTION::removePage() {}
void COLLECTION::populatePage() {}

}  // namespace ui
