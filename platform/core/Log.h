// Warnings for the player's or a file's mistakes, and asserts for the programmer's.
#pragma once

#include <string_view>

namespace platform {

void LogWarning(std::string_view message);
void LogError(std::string_view message);

// Where failed asserts go; tests can put their own handler in place.
using AssertHandler = void (*)(const char* expression, const char* message, const char* file, int line);
void SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* expression, const char* message, const char* file, int line);

}  // namespace platform

#define ARCHER_ASSERT(cond, message)                                          \
  do {                                                                        \
    if (!(cond)) ::platform::AssertFailed(#cond, message, __FILE__, __LINE__); \
  } while (false)
