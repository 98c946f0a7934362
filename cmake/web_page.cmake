# crystal-ring.html for a build of the programs (the packages): the web
# build, made with Emscripten's toolchain as a project of its own, and its
# page copied beside the programs.
find_file(CRYSTAL_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
  PATHS /usr/share/emscripten/cmake/Modules/Platform
    $ENV{EMSDK}/upstream/emscripten/cmake/Modules/Platform
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CRYSTAL_EMSCRIPTEN_TOOLCHAIN)
  message(FATAL_ERROR "The web page needs Emscripten (Debian: apt-get install emscripten, or "
    "tools/install_packages web); configure with -DCRYSTAL_WEB=OFF to go without it.")
endif()
include(ExternalProject)
set(web_build ${PROJECT_BINARY_DIR}/web)
# Debian's Emscripten finds its JavaScript optimizer's modules through NODE_PATH.
set(web_environment ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
ExternalProject_Add(crystal_web_page
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${web_build}
  CMAKE_COMMAND ${web_environment} ${CMAKE_COMMAND}
  CMAKE_ARGS -G Ninja -DCMAKE_TOOLCHAIN_FILE=${CRYSTAL_EMSCRIPTEN_TOOLCHAIN}
    -DCMAKE_BUILD_TYPE=Release -DCRYSTAL_TESTS=OFF
    -DCRYSTAL_WARNINGS_AS_ERRORS=${CRYSTAL_WARNINGS_AS_ERRORS}
  BUILD_COMMAND ${web_environment} ${CMAKE_COMMAND} --build ${web_build}
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy ${web_build}/crystal-ring.html
    ${PROJECT_BINARY_DIR}/crystal-ring.html
  # Its sources are the project's own: let its build decide what changed.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${web_build}/crystal-ring.html ${PROJECT_BINARY_DIR}/crystal-ring.html)
