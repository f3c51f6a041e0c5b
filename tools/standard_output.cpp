#include "tools/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orchard {

bool StandardOutputWritten(std::string_view command) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int reason = errno;
  if (flushed && !std::ferror(stdout)) return true;
  // A write that failed before the last flush left only its mark, not its reason.
  const bool known = !flushed && reason != 0;
  std::fprintf(stderr, "orchard %.*s: cannot write the standard output%s%s\n", static_cast<int>(command.size()),
               command.data(), known ? ": " : "", known ? std::strerror(reason) : "");
  return false;
}

}  // namespace orchard
