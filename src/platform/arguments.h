// A program's arguments as UTF-8 text. On POSIX systems they are the bytes
// given; on Windows the arguments a program receives through main are in
// the console's code page, which has no room for most characters, so they
// are taken from the system's wide command line instead. One source file
// per platform.
#pragma once

#include <string>
#include <vector>

namespace crystal {

// The arguments after the program's name.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace crystal
