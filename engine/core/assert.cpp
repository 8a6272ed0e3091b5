/*
 * Prints the place, message and condition of a failed assertion to stderr, then aborts the
 * process.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace nn::detail {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: engine misuse: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace nn::detail
