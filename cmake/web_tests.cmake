# The page in a real browser: headless Chromium, driven by Selenium, opens
# the built file from disk and checks it against crystal-solve's answers.
# crystal-solve is built for this machine, as a project of its own, from the
# same sources.
include(ExternalProject)
set(native_build ${PROJECT_BINARY_DIR}/native)
ExternalProject_Add(crystal_native_solve
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${native_build}
  CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRYSTAL_TESTS=OFF -DCRYSTAL_BENCHMARKS=OFF
    -DCRYSTAL_FUZZ=OFF -DCRYSTAL_WARNINGS_AS_ERRORS=${CRYSTAL_WARNINGS_AS_ERRORS}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${native_build} --target crystal-solve
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${native_build}/crystal-solve)

find_program(CRYSTAL_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME web_page
  COMMAND ${CRYSTAL_PYTHON} ${PROJECT_SOURCE_DIR}/tests/web/page_test.py
    --page ${PROJECT_BINARY_DIR}/crystal-ring.html
    --solve ${native_build}/crystal-solve
    --screenshots ${PROJECT_BINARY_DIR}/screenshots)
set_tests_properties(web_page PROPERTIES LABELS web TIMEOUT 600)
