// Whether a standard stream is a terminal, for output meant only for a person
// watching (the progress line) or typing (the line a message starts on). One source file per
// platform.
#pragma once

namespace crystal {

bool standard_error_is_terminal();
bool standard_input_is_terminal();
bool standard_output_is_terminal();

}  // namespace crystal
