/*
 * Writes warnings and errors to stderr, and passes failed asserts to one process-wide handler,
 * which by default prints and aborts.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

void DefaultAssert(const char* expression, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, expression, message);
  std::abort();
}

AssertHandler g_assertHandler = DefaultAssert;

}  // namespace

void LogWarning(std::string_view message) {
  // A string_view need not end in a null, so its length is passed as the precision.
  std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(message.size()), message.data());
}

void LogError(std::string_view message) {
  std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
}

// Null restores the default, so the pointer can be called without a check.
void SetAssertHandler(AssertHandler handler) { g_assertHandler = handler ? handler : DefaultAssert; }

void AssertFailed(const char* expression, const char* message, const char* file, int line) {
  g_assertHandler(expression, message, file, line);
}

}  // namespace platform
