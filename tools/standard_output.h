// The end of a command that prints its results: whether they all reached the standard output.
#pragma once

#include <string_view>

namespace orchard {

// Flushes the standard output and says whether everything printed reached it. If not (a full
// disk, a closed output), says so on stderr with the system's reason, so that a lost result
// never shows as an exit code alone.
bool StandardOutputWritten(std::string_view command);

}  // namespace orchard
