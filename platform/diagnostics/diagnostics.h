// The one place every failure's reason goes. A loader that gives up on a file, a device
// that cannot link its program, a sound device that cannot open: each says here what
// failed and why, once. By default that is one line on standard error; a program or a test
// puts its own handler in place (as it does for message boxes).
#pragma once

#include <functional>
#include <string_view>

namespace diagnostics {

// `subject` names what failed ("Data/tree.x", "fixed-function program"); `reason` says why.
using Handler = std::function<void(std::string_view subject, std::string_view reason)>;

// Replaces the handler; an empty one restores the default stderr line.
void SetHandler(Handler handler);

void Report(std::string_view subject, std::string_view reason);

// Puts a handler in place for one scope and gives the one before back at its end.
class ScopedHandler {
 public:
  explicit ScopedHandler(Handler handler);
  ~ScopedHandler();
  ScopedHandler(const ScopedHandler&) = delete;
  ScopedHandler& operator=(const ScopedHandler&) = delete;

 private:
  Handler previous_;
};

}  // namespace diagnostics
