/*
 * Lists the pack's families with their generator functions and size estimates, and runs the chosen
 * ones. The music family is started on an async thread before the others and joined last.
 * Families() builds its table once, and GenerateFamilies and ApproximateBytes filter it by name in
 * the same way.
 */
#include "datagen/pack.h"

#include <algorithm>
#include <future>

#include "datagen/mesh_budget.h"
#include "platform/d3dx/xfile_writer.h"

namespace datagen {

std::vector<std::byte> MeshFileBytes(const xfile::Mesh& mesh, double maxError, std::optional<Vec3> seenFrom) {
  // FitToBudget gets seenFrom unchanged; only its fitted mesh is compressed.
  return xfile::WriteCompressed(FitToBudget(mesh, maxError, seenFrom));
}

double HalfPixelAt(double nearestDistance) { return 0.5 * PixelAt(nearestDistance, 768); }

const std::vector<Family>& Families() {
  // A function-local static, so it is built on the first call only. Sizes are in bytes: 2 << 20 is
  // 2 MiB. The capture-less lambda converts to the plain function pointer that Family::make holds.
  static const std::vector<Family> families = {
      {"buildings", MakeBuildings, 2 << 20}, {"figures", MakeFigures, 3 << 20},
      {"landscape", MakeLandscape, 3 << 20}, {"sky", MakeSkies, 1 << 20},
      {"trees", MakeTrees, 3 << 20},         {"gate", MakeGate, 2 << 20},
      {"pictures", MakePictures, 1 << 20},   {"music", [] { return MakeMusic(); }, 9 << 20},
  };
  return families;
}

Files GenerateFamilies(const std::vector<std::string>& only) {
  auto wanted = [&](std::string_view name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  // Music is launched before any other family so that it runs alongside all of them. get() below
  // waits for it and rethrows anything it threw.
  std::future<Files> music;
  for (const Family& family : Families())
    if (family.name == "music" && wanted(family.name))
      music = std::async(std::launch::async, family.make);
  Files files;
  for (const Family& family : Families()) {
    if (family.name == "music" || !wanted(family.name)) continue;
    Files made = family.make();
    for (auto& file : made) files.push_back(std::move(file));
  }
  // valid() is false when music was not wanted, so nothing is awaited.
  if (music.valid()) {
    Files made = music.get();
    for (auto& file : made) files.push_back(std::move(file));
  }
  return files;
}

std::uintmax_t ApproximateBytes(const std::vector<std::string>& only) {
  std::uintmax_t bytes = 0;
  for (const Family& family : Families())
    if (only.empty() || std::find(only.begin(), only.end(), family.name) != only.end())
      bytes += family.approximateBytes;
  return bytes;
}

}  // namespace datagen
