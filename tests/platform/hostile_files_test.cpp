// Special and oversized files under the names of the demo's data, through its loaders (the
// recording device behind `orchard trace`, so no display is needed) and `orchard xinfo`:
// each is refused with its reason on the diagnostics, the slot stays empty, and none
// blocks. The large files are made here, in a temporary folder, and never kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/d3d8/recording_device.h"
#include "platform/d3dx/d3dx.h"
#include "platform/diagnostics/diagnostics.h"
#include "platform/sound/fsound.h"

namespace {

namespace fs = std::filesystem;

// Fixture files are copied or cut from here into the temporary folder; none is changed in place.
const fs::path kFixtures = fs::path(ORCHARD_SOURCE_DIR) / "tests/fixtures";

// A flat 16384 x 16384 grey picture through cjpeg: 125 bytes arithmetic-coded, about 3 MB
// Huffman-coded; either way 268 million pixels, a gigabyte as RGBA.
bool MakeHugeFlatJpeg(const fs::path& path, bool arithmetic) {
  // Single quotes keep a path with spaces as one argument; cjpeg's errors are discarded, so
  // failure shows only in its exit status.
  const std::string command = std::string("cjpeg -grayscale ") + (arithmetic ? "-arithmetic " : "") +
                              "-outfile '" + path.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  constexpr int kSide = 16384;
  // A binary PGM header, then 16384 rows of 16384 bytes each, all 0x40, fed to cjpeg's standard
  // input: 16384 × 16384 = 268,435,456 pixels, four bytes each as RGBA, 1 GiB.
  std::fprintf(pipe, "P5\n%d %d\n255\n", kSide, kSide);
  const std::vector<char> row(kSide, 0x40);
  for (int y = 0; y < kSide; ++y) std::fwrite(row.data(), 1, row.size(), pipe);
  // pclose gives cjpeg's wait status, so zero means it ran and exited with 0.
  return pclose(pipe) == 0;
}

// Copies at most `keep` bytes; `gcount` makes a source shorter than `keep` come out whole rather
// than padded with zeros.
void CopyCut(const fs::path& from, const fs::path& to, std::size_t keep) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> bytes(keep);
  in.read(bytes.data(), static_cast<std::streamsize>(keep));
  std::ofstream(to, std::ios::binary).write(bytes.data(), in.gcount());
}

// Bit flags, so a case can name several loaders with `|` and the test checks each with `&`.
enum Loader : unsigned { kMesh = 1, kTexture = 2, kMusic = 4 };

struct HostileCase {
  const char* name;
  unsigned loaders;    // which loaders are given the file
  const char* reason;  // what the reason on the diagnostics says
  // Makes the file at `path`; false when this machine cannot (the case is then skipped).
  std::function<bool(const fs::path& path)> make;
};

// Each case is made fresh in its own temporary folder by SetUp, so names can repeat across cases
// without clashing.
const HostileCase kCases[] = {
    {"fifo", kMesh | kTexture | kMusic, "not a file: it is a pipe",
     [](const fs::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
    {"folder", kMesh | kTexture | kMusic, "not a file: it is a folder",
     [](const fs::path& path) { return fs::create_directory(path); }},
    {"device", kMesh | kTexture | kMusic, "not a file: it is a device",
     [](const fs::path& path) {
       // A link to a character device: opened and read, it would never end, so it must be refused
       // by what it is, not by its size.
       fs::create_symlink("/dev/zero", path);
       return true;
     }},
    {"sparse-2GB", kMesh | kTexture | kMusic, "too large",
     [](const fs::path& path) {
       // The file starts with a 16-byte .X header, then is stretched to 2 << 30 = 2,147,483,648
       // bytes without writing them, so it costs little disk.
       std::ofstream(path, std::ios::binary).write("xof 0303txt 0032", 16);
       fs::resize_file(path, std::uintmax_t{2} << 30);
       return true;
     }},
    {"arithmetic-16384-square", kTexture, "Picture of 16384 x 16384 has more pixels",
     [](const fs::path& path) { return MakeHugeFlatJpeg(path, true) && fs::file_size(path) < 1000; }},
    {"huffman-16384-square", kTexture, "Picture of 16384 x 16384 has more pixels",
     [](const fs::path& path) { return MakeHugeFlatJpeg(path, false) && fs::file_size(path) > (2u << 20); }},
    {"truncated-x", kMesh, "ends inside",
     [](const fs::path& path) {
       fs::copy_file(kFixtures / "xfile/broken/truncated.x", path);
       return true;
     }},
    {"truncated-x-header", kMesh, "the file is shorter than the 16-byte .X header",
     [](const fs::path& path) {
       // Nine bytes, fewer than the 16 of the header.
       CopyCut(kFixtures / "xfile/cube.x", path, 9);
       return true;
     }},
    {"truncated-jpeg", kTexture, "Premature end",
     [](const fs::path& path) {
       fs::copy_file(kFixtures / "jpeg/truncated.jpg", path);
       return true;
     }},
    {"truncated-jpeg-header", kTexture, "Premature end of JPEG file",
     [](const fs::path& path) {
       CopyCut(kFixtures / "jpeg/baseline.jpg", path, 100);
       return true;
     }},
};

// Googletest finds this by argument lookup and prints the case's name in failure messages instead
// of its raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileFiles : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orchard-hostile.XXXXXX").string();
    // mkdtemp overwrites the X's in place through the string's buffer; a failed ASSERT here stops
    // the test before it runs.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

std::vector<std::string> ReasonsOf(const std::function<void()>& load) {
  std::vector<std::string> reasons;
  diagnostics::ScopedHandler handler(
      [&](std::string_view, std::string_view reason) { reasons.emplace_back(reason); });
  load();
  return reasons;
}

// `orchard xinfo FILE`: its one line and exit code.
std::pair<std::string, int> RunXinfo(const fs::path& file) {
  const std::string command = std::string(ORCHARD_PROGRAM) + " xinfo '" + file.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  // A popen that failed, or a process that did not exit normally, both give exit code -1.
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST_P(HostileFiles, AreRefusedWithTheirReason) {
  const HostileCase& c = GetParam();
  const fs::path path = folder_ / c.name;
  // Making may need a tool this machine lacks, so failure skips rather than fails.
  if (!c.make(path)) GTEST_SKIP() << "cannot make " << c.name << " here (cjpeg missing?)";
  std::vector<std::string> traced;
  RecordingDevice device([&](const std::string& line) { traced.push_back(line); });

  if (c.loaders & kMesh) {
    SCOPED_TRACE("D3DXLoadMeshFromX");
    ID3DXMesh* mesh = nullptr;
    const auto reasons = ReasonsOf([&] {
      EXPECT_EQ(D3DXLoadMeshFromX(path.c_str(), D3DXMESH_SYSTEMMEM, &device, nullptr, nullptr, nullptr, &mesh), E_FAIL);
    });
    EXPECT_EQ(mesh, nullptr);
    // Exactly one reason: a refusal reported twice, or not at all, fails here.
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find(c.reason), std::string::npos) << reasons[0];

    const auto [line, code] = RunXinfo(path);
    EXPECT_EQ(code, 1) << line;
    // xinfo must answer with one failed result and the same reason the loader gave.
    EXPECT_NE(line.find("\"ok\":false,\"error\":\""), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
  if (c.loaders & kTexture) {
    SCOPED_TRACE("D3DXCreateTextureFromFileExA");
    IDirect3DTexture8* texture = nullptr;
    const auto reasons = ReasonsOf([&] {
      EXPECT_EQ(D3DXCreateTextureFromFileExA(&device, path.c_str(), 0, 0, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                             D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE,
                                             0xFF000000, nullptr, nullptr, &texture),
                E_FAIL);
    });
    EXPECT_EQ(texture, nullptr);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find(c.reason), std::string::npos) << reasons[0];
  }
  if (c.loaders & kMusic) {
    SCOPED_TRACE("FSOUND_Stream_OpenFile");
    ASSERT_NE(FSOUND_Init(44100, 32, 0), 0);
    const auto reasons = ReasonsOf([&] { EXPECT_EQ(FSOUND_Stream_OpenFile(path.c_str(), 0x2B, 0), nullptr); });
    // Closed before the ASSERT below, which would return early and leave the sound system
    // initialised for the next case.
    FSOUND_Close();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find(c.reason), std::string::npos) << reasons[0];
  }
}

// Test names allow only letters, digits and underscores, so each hyphen in a case's name becomes
// an underscore.
INSTANTIATE_TEST_SUITE_P(Loaders, HostileFiles, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
});

}  // namespace
