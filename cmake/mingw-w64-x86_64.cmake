# Cross-compiles for 64-bit Windows with mingw-w64 and runs the results under
# wine. Debian: apt-get install g++-mingw-w64-x86-64 wine
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

find_program(crystal_mingw_compiler NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
if(NOT crystal_mingw_compiler)
  message(FATAL_ERROR
    "The Windows build needs mingw-w64's x86_64-w64-mingw32-g++, which is not installed. "
    "On Debian: apt-get install g++-mingw-w64-x86-64")
endif()
# The tests run under wine; a build for the .zip alone does without it.
find_program(crystal_wine NAMES wine wine64)

set(CMAKE_CXX_COMPILER ${crystal_mingw_compiler})
# GoogleTest's own project also enables C.
string(REGEX REPLACE "g\\+\\+" "gcc" crystal_mingw_c_compiler ${crystal_mingw_compiler})
set(CMAKE_C_COMPILER ${crystal_mingw_c_compiler})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no mingw runtime DLLs to find at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
if(crystal_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${crystal_wine})
endif()
