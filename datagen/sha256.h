// SHA-256 of a byte string, as lower-case hex: the pack's manifest names each file's content
// by it, so that a file changed by one bit is told from the one the generator wrote.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace datagen {

std::string Sha256Hex(std::span<const std::byte> bytes);

}  // namespace datagen
