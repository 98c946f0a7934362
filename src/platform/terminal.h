// Whether a standard stream is a terminal, for output meant only for a person
// watching (the progress line). One source file per platform.
#pragma once

namespace crystal {

bool standard_error_is_terminal();

}  // namespace crystal
