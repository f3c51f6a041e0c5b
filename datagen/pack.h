// The whole data pack: which family makes which files, and generating them on two threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datagen/assets.h"

namespace datagen {

struct Family {
  std::string_view name;  // "buildings", "figures", ...
  Files (*make)();
  std::uintmax_t approximateBytes;  // a little more than its files take, to reserve before making them
};

// Every family in a fixed order; the music comes last.
const std::vector<Family>& Families();

// Runs the named families (all when `only` is empty). The music, the slowest, runs on a
// thread of its own while the others run one after another on the calling thread; the
// result is in the order of Families() whatever the timing.
Files GenerateFamilies(const std::vector<std::string>& only = {});

// What the named families (all when `only` is empty) will take on disk, roughly and never less.
std::uintmax_t ApproximateBytes(const std::vector<std::string>& only = {});

}  // namespace datagen
