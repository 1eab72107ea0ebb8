// What the fuzz targets share: a quiet runtime for the random draws and the log, the shipped
// documents, and a check that stops the run when a promise of the code under test is broken.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "rt/runtime.h"

namespace fuzz {

// Installed once; the log is emptied after every input so a long run does not grow it.
inline rt::Runtime& runtime() {
  static rt::Runtime* instance = [] {
    static rt::Runtime r{std::make_shared<rt::ManualClock>()};
    r.install();
    return &r;
  }();
  return *instance;
}

inline std::string shippedDocument(const std::string& name) {
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/art/data/" + name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read art/data/%s\n", name.c_str());
    std::abort();
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A broken promise is a finding: say which one and crash so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

}  // namespace fuzz
