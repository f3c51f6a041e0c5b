// Files the commands write whole: pictures, the music of a capture, tables and resources.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/diagnostics/result.h"

namespace orchard {

// Writes the pieces one after another as the whole file at `path`. A failure names the file
// and gives the system's reason (a full disk, a missing folder); a file left half written is
// removed.
Status WriteWholeFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> pieces);

}  // namespace orchard
