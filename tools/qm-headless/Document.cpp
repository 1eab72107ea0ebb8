/*
 * Supplies program::makeDocument as the factory for the document to run.
 */
#include "Document.h"

#include "Program.h"

namespace qmh {
rt::DocumentFactory documentFactory() {
  return &program::makeDocument;
}
}  // namespace qmh
