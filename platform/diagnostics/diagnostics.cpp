/*
 * Routes failure reports to one process-wide handler, kept in a function-local static so that it
 * exists on first use. Report calls it when it is non-empty and otherwise prints one line to
 * standard error. SetHandler replaces it, and ScopedHandler swaps it in for a scope.
 */
#include "platform/diagnostics/diagnostics.h"

#include <errno.h>  // program_invocation_short_name

#include <cstdio>
#include <utility>

namespace diagnostics {

namespace {

// "quiet-orchard: Data/tree.x: not an .X file (bad magic)"
void PrintOnStandardError(std::string_view subject, std::string_view reason) {
  std::fprintf(stderr, "%s: %.*s: %.*s\n", program_invocation_short_name,
               static_cast<int>(subject.size()), subject.data(), static_cast<int>(reason.size()),
               reason.data());
}

Handler& CurrentHandler() {
  static Handler handler;
  return handler;
}

}  // namespace

void SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

void Report(std::string_view subject, std::string_view reason) {
  if (const Handler& handler = CurrentHandler())
    handler(subject, reason);
  else
    PrintOnStandardError(subject, reason);
}

ScopedHandler::ScopedHandler(Handler handler) : previous_(std::move(CurrentHandler())) {
  CurrentHandler() = std::move(handler);
}

// Nested scopes must end in reverse order, or an outer handler is restored over an inner one.
ScopedHandler::~ScopedHandler() { CurrentHandler() = std::move(previous_); }

}  // namespace diagnostics
