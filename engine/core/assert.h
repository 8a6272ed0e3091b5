#pragma once
// NN_ASSERT(condition, message): a programmer's misuse of an engine call. A debug build stops at
// once with the message and the place; a release build evaluates nothing and the caller goes on
// with its harmless fallback (it must have one: the check is not a guard).
// Bad data (files, console input) is never asserted: it is a returned error naming file and place.

namespace nn::detail {
[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace nn::detail

#ifdef NDEBUG
#define NN_ASSERT(condition, message) ((void)0)
#else
#define NN_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::nn::detail::assertFailed(#condition, message, __FILE__, __LINE__))
#endif
