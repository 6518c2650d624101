# The program in the browser and the page around it, served from the build folder as it is:
# index.html, archer-arena.js/.wasm/.data (the scene and the font packed), the navigation
# module, the web app manifest and its icon.
add_executable(archer-arena web/WebMain.cpp web/WebServices.cpp web/WebProbe.cpp)
target_link_libraries(archer-arena PRIVATE app_core)
set_target_properties(archer-arena PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX .js)
set(ARCHER_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# CMake's Makefiles double a "$"; emscripten's own names go through a response file.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(archer-arena PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sEXPORTED_RUNTIME_METHODS=ccall,FS
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${ARCHER_SOURCE_ASSETS}"
  "SHELL:--preload-file ${ARCHER_WEB_FONT}@${ARCHER_WEB_FONT}"
  "@${CMAKE_BINARY_DIR}/web-link.rsp")
set_property(TARGET archer-arena APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js ${CMAKE_SOURCE_DIR}/web/navigation-library.js)

set(ARCHER_WEB_PAGE_FILES index.html page.js manifest.webmanifest)
foreach(f ${ARCHER_WEB_PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon.png
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/make-icon ${CMAKE_BINARY_DIR}/icon.png
  DEPENDS ${CMAKE_SOURCE_DIR}/web/make-icon)
add_custom_target(web-icon ALL DEPENDS ${CMAKE_BINARY_DIR}/icon.png)
