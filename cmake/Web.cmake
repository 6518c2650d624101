# Where each library comes from in the web build: SDL2, Bullet, SQLite and GoogleTest compiled
# for wasm by scripts/web-deps into its cache folder (ARCHER_WEB_DEPS), the header-only libraries
# from Debian's headers through that folder's links, Recast/Detour from npm (web/).
if(NOT ARCHER_WEB_DEPS OR NOT EXISTS "${ARCHER_WEB_DEPS}/paths.cmake")
  message(FATAL_ERROR "ARCHER_WEB_DEPS must name the folder scripts/web-deps printed (make web passes it)")
endif()
include("${ARCHER_WEB_DEPS}/paths.cmake")

# Emscripten's libc++ has no <coroutine> yet; the game's routines take the experimental one.
# Exceptions are wasm's own: no call goes out to JavaScript and back to be caught (8% faster
# headless, and smaller, than JavaScript's).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

function(archer_web_library name)
  cmake_parse_arguments(L "" "INCLUDE" "LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${L_INCLUDE})
  target_link_libraries(${name} INTERFACE ${L_LIBS})
endfunction()

archer_web_library(glm::glm INCLUDE ${ARCHER_WEB_HEADERS})
archer_web_library(nlohmann_json::nlohmann_json INCLUDE ${ARCHER_WEB_HEADERS})
archer_web_library(CLI11::CLI11 INCLUDE ${ARCHER_WEB_HEADERS})
archer_web_library(web::stb INCLUDE ${ARCHER_WEB_HEADERS}/stb)
archer_web_library(SQLite::SQLite3 INCLUDE ${ARCHER_WEB_SQLITE}/include LIBS ${ARCHER_WEB_SQLITE}/lib/libsqlite3.a)
archer_web_library(web::bullet INCLUDE ${ARCHER_WEB_BULLET}/include
  LIBS ${ARCHER_WEB_BULLET}/lib/libBulletDynamics.a ${ARCHER_WEB_BULLET}/lib/libBulletCollision.a
       ${ARCHER_WEB_BULLET}/lib/libLinearMath.a)
archer_web_library(web::sdl2 INCLUDE ${ARCHER_WEB_SDL2}/include/SDL2 LIBS ${ARCHER_WEB_SDL2}/lib/libSDL2.a)
archer_web_library(GTest::gtest INCLUDE ${ARCHER_WEB_GTEST}/include LIBS ${ARCHER_WEB_GTEST}/lib/libgtest.a)
archer_web_library(GTest::gtest_main LIBS ${ARCHER_WEB_GTEST}/lib/libgtest_main.a GTest::gtest)
archer_web_library(GTest::gmock INCLUDE ${ARCHER_WEB_GTEST}/include LIBS ${ARCHER_WEB_GTEST}/lib/libgmock.a GTest::gtest)

# The navigation module from npm, copied beside the game's files.
set(ARCHER_WEB_RECAST "${CMAKE_SOURCE_DIR}/web/node_modules/@recast-navigation/wasm/dist")
