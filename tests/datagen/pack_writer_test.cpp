// The pack written all or nothing and checked against its manifest: the digest, the swap of
// an old pack for a new one, and a broken pack named file by file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "datagen/pack_manifest.h"
#include "datagen/pack_writer.h"
#include "datagen/sha256.h"

namespace {

namespace fs = std::filesystem;

std::span<const std::byte> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

datagen::OutputFile File(const std::string& name, const std::string& content) {
  const auto bytes = Bytes(content);
  return {name, {bytes.begin(), bytes.end()}};
}

class PackFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("pack-writer-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes the files as a pack into root_/Data.
  void Write(const datagen::Files& files) {
    auto staging = datagen::PackStaging::Begin(root_, 1 << 20);
    ASSERT_TRUE(staging) << staging.error;
    ASSERT_TRUE(staging.value->Commit(files, "test-generator").ok());
  }
  fs::path Data() const { return root_ / "Data"; }

  fs::path root_;
};

// Standard test vectors: empty, one block, and a message whose padding needs a second block.
TEST(Sha256, MatchesTheStandardVectors) {
  EXPECT_EQ(datagen::Sha256Hex(Bytes("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(datagen::Sha256Hex(Bytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(datagen::Sha256Hex(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(datagen::Sha256Hex(Bytes(std::string(1000, 'a'))),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST_F(PackFolder, AWrittenPackIsCompleteAndReplacesTheOldOneWhole) {
  Write({File("a.x", "old mesh"), File("stale.jpg", "only in the old pack")});
  Write({File("a.x", "new mesh"), File("b.jpg", std::string(70000, 'b'))});
  const datagen::PackCheck check = datagen::CheckPack(Data());
  EXPECT_EQ(check.state, datagen::PackCheck::State::kComplete) << check.problem;
  EXPECT_EQ(check.generator, "test-generator");
  EXPECT_FALSE(fs::exists(Data() / "stale.jpg"));
  // Nothing but the pack is left in the folder: no staging folder, no old pack.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(root_)) {
    ++entries;
    EXPECT_EQ(entry.path().filename(), "Data");
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(PackFolder, ABrokenPackNamesTheFileAtFault) {
  struct Case {
    const char* what;
    void (*harm)(const fs::path& data);
    const char* named;
  };
  const Case cases[] = {
      {"truncated", [](const fs::path& d) { fs::resize_file(d / "b.jpg", 100); }, "b.jpg"},
      {"one byte changed", [](const fs::path& d) { std::fstream(d / "a.x", std::ios::in | std::ios::out).put('N'); }, "a.x"},
      {"missing", [](const fs::path& d) { fs::remove(d / "b.jpg"); }, "b.jpg"},
      {"manifest damaged", [](const fs::path& d) { std::ofstream(d / "pack-manifest.tsv") << "hello\n"; }, "pack-manifest.tsv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write({File("a.x", "new mesh"), File("b.jpg", std::string(70000, 'b'))});
    c.harm(Data());
    const datagen::PackCheck check = datagen::CheckPack(Data());
    EXPECT_EQ(check.state, datagen::PackCheck::State::kBroken);
    EXPECT_NE(check.problem.find(c.named), std::string::npos) << check.problem;
  }
  fs::remove(Data() / "pack-manifest.tsv");
  EXPECT_EQ(datagen::CheckPack(Data()).state, datagen::PackCheck::State::kNoManifest);
}

// A place that cannot hold the pack fails before anything is made, with the system's reason,
// and leaves the folder as it was; so does a failure while writing.
TEST_F(PackFolder, AFailureLeavesTheOldPackAsItWas) {
  Write({File("a.x", "old mesh")});
  const auto tooBig = datagen::PackStaging::Begin(root_ / "Data" / "a.x", 1 << 20);
  EXPECT_FALSE(tooBig);
  EXPECT_NE(tooBig.error.find("Not a directory"), std::string::npos) << tooBig.error;
  {
    auto staging = datagen::PackStaging::Begin(root_, 1 << 20);
    ASSERT_TRUE(staging) << staging.error;
    const Status failed = staging.value->Commit({File("a.x", "new mesh"), File("b.jpg", "")}, "g");
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.error.find("b.jpg"), std::string::npos) << failed.error;
  }
  EXPECT_EQ(datagen::CheckPack(Data()).state, datagen::PackCheck::State::kComplete);
  std::ifstream in(Data() / "a.x");
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "old mesh");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_)) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
