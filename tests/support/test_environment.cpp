// Every test program starts in the same surroundings, whether ctest or a person runs it:
// sound goes to SDL's disk driver and from there nowhere (a test that listens names its
// own file), warnings go to standard error instead of boxes that wait for a click, and GL
// is Mesa's software rasteriser. A variable already set is left as it is.
#include <cstdlib>

namespace {

const bool kSurroundingsSet = [] {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  setenv("ORCHARD_MESSAGEBOX", "stderr", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  return true;
}();

}  // namespace
