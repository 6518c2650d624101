# Writes app/BuildId.h with the version, the source revision (git, "-dirty" with local changes)
# and the build type; run at every build, it touches the file only when the name changed, so
# only what includes it is compiled again.
execute_process(COMMAND git -C "${SOURCE}" describe --always --dirty --abbrev=12
  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR revision STREQUAL "")
  set(revision "unknown")
endif()
if(TYPE STREQUAL "")
  set(TYPE "default")
endif()
file(WRITE "${OUT}.new" "// Written by app/BuildId.cmake at build time.\n#pragma once\n\nnamespace app {\n"
  "inline constexpr const char* kBuildVersion = \"${VERSION}\";\n"
  "inline constexpr const char* kBuildRevision = \"${revision}\";\n"
  "inline constexpr const char* kBuildType = \"${TYPE}\";\n}  // namespace app\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
