// The D3DX loaders decide once for both devices: what the trace says of a file and what the
// drawing device holds come from the same read. Each failure's reason reaches the
// diagnostics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8/gl_objects.h"
#include "platform/d3d8/recording_device.h"
#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/read_ahead.h"
#include "platform/diagnostics/diagnostics.h"
#include "tests/platform/gl_test_support.h"

namespace {

// ORCHARD_SOURCE_DIR comes from the build, so fixture paths work from any working directory.
const std::string kFixtures = std::string(ORCHARD_SOURCE_DIR) + "/tests/fixtures/";

struct Report {
  std::string subject, reason;
};

// Every report made while it lives.
class CapturedReports {
 public:
  // The handler stores copies of subject and reason, because the string_views may not outlive the
  // call.
  CapturedReports()
      : handler_([this](std::string_view subject, std::string_view reason) {
          reports_.push_back({std::string(subject), std::string(reason)});
        }) {}
  const std::vector<Report>& reports() const { return reports_; }

 private:
  std::vector<Report> reports_;
  // handler_ is declared after reports_, so it is constructed after the vector and destroyed
  // before it. A report can therefore never reach a vector that is gone. Keep this member order.
  diagnostics::ScopedHandler handler_;
};

class D3dxLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = gltest::MakeHeadlessDevice();
    ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
    // Each trace line the recording device emits is appended to lines, and each case clears lines
    // first. The checks can then require exactly one trace line for the pair of loads.
    recorder = std::make_unique<RecordingDevice>([this](const std::string& line) { lines.push_back(line); });
  }

  std::unique_ptr<d3d8::OpenGlDevice> gl;
  std::unique_ptr<RecordingDevice> recorder;
  std::vector<std::string> lines;
};

TEST_F(D3dxLoadingTest, TheTraceAndTheDrawingDeviceAgreeOnEveryMesh) {
  struct Case {
    const char* file;
    bool loads;
  };
  const Case cases[] = {
      {"scenes/two_subsets.x", true},
      {"xfile/cube_bin.x", true},
      {"xfile/broken/truncated.x", false},
      {"xfile/broken/bad_magic.x", false},
      {"xfile/broken/material_index_out_of_range.x", false},
      {"nothing-here.x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = kFixtures + c.file;
    lines.clear();
    ID3DXMesh* recorded = nullptr;
    // Both counts start at the same non-zero value. Comparing them afterwards holds whether or not
    // a failed load writes the count, but it catches the two devices writing different counts.
    DWORD recordedCount = 7;
    const HRESULT traced = D3DXLoadMeshFromX(file.c_str(), D3DXMESH_SYSTEMMEM, recorder.get(), nullptr, nullptr,
                                             &recordedCount, &recorded);
    ID3DXMesh* drawn = nullptr;
    DWORD drawnCount = 7;
    const HRESULT made =
        D3DXLoadMeshFromX(file.c_str(), D3DXMESH_SYSTEMMEM, gl.get(), nullptr, nullptr, &drawnCount, &drawn);

    // Only the recording device traces, so one line means the drawing device's load added none.
    ASSERT_EQ(lines.size(), 1u);
    // The trace line is checked by substring; success shows as "ok":1 in it.
    const bool traceSaysOk = lines[0].find("\"ok\":1") != std::string::npos;
    EXPECT_EQ(traceSaysOk, c.loads) << lines[0];
    EXPECT_EQ(SUCCEEDED(made), c.loads);
    EXPECT_EQ(SUCCEEDED(traced), c.loads);
    EXPECT_EQ(drawn != nullptr, c.loads) << "a failed load leaves the caller's mesh empty";
    EXPECT_EQ(drawnCount, recordedCount);
  }
}

TEST_F(D3dxLoadingTest, TheTraceAndTheDrawingDeviceAgreeOnEveryTexture) {
  for (const char* name : {"scenes/stand_in.jpg", "jpeg/progressive.jpg", "jpeg/truncated.jpg", "jpeg/not-a-jpeg.jpg",
                           "nothing-here.jpg"}) {
    SCOPED_TRACE(name);
    const std::string file = kFixtures + name;
    lines.clear();
    IDirect3DTexture8* recorded = nullptr;
    IDirect3DTexture8* drawn = nullptr;
    // Both loads use the same arguments, including an opaque-black colour key; only the device
    // differs.
    const auto load = [&](RenderDevice* device, IDirect3DTexture8** texture) {
      return D3DXCreateTextureFromFileExA(device, file.c_str(), 0, 0, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                          D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE,
                                          0xFF000000, nullptr, nullptr, texture);
    };
    const HRESULT traced = load(recorder.get(), &recorded);
    const HRESULT made = load(gl.get(), &drawn);
    ASSERT_EQ(lines.size(), 1u);
    const bool traceSaysOk = lines[0].find("\"ok\":1") != std::string::npos;
    EXPECT_EQ(traceSaysOk, SUCCEEDED(made)) << lines[0];
    EXPECT_EQ(SUCCEEDED(traced), SUCCEEDED(made));
    EXPECT_EQ(drawn != nullptr, SUCCEEDED(made));
  }
}

TEST_F(D3dxLoadingTest, EveryFailureSaysWhyOnTheDiagnostics) {
  CapturedReports captured;
  ID3DXMesh* mesh = nullptr;
  EXPECT_EQ(D3DXLoadMeshFromX((kFixtures + "xfile/broken/bad_magic.x").c_str(), D3DXMESH_SYSTEMMEM, gl.get(),
                              nullptr, nullptr, nullptr, &mesh),
            E_FAIL);
  IDirect3DTexture8* texture = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileExA(gl.get(), (kFixtures + "jpeg/not-a-jpeg.jpg").c_str(), 0, 0, D3DX_DEFAULT,
                                         0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE,
                                         D3DX_FILTER_TRIANGLE, 0, nullptr, nullptr, &texture),
            E_FAIL);
  // A program the driver cannot link, as the device's own would fail on a broken driver.
  const Result<d3d8::GlProgram> broken = d3d8::LinkGlProgram(
      "test program", "#version 330 core\nvoid main() { gl_Position = vec4(0); }\n",
      "#version 330 core\nout vec4 colour;\nvoid main() { colour = undefinedName; }\n");
  EXPECT_FALSE(broken);

  // Reports must come in call order: mesh, texture, program.
  ASSERT_EQ(captured.reports().size(), 3u);
  EXPECT_NE(captured.reports()[0].subject.find("bad_magic.x"), std::string::npos);
  EXPECT_FALSE(captured.reports()[0].reason.empty());
  EXPECT_NE(captured.reports()[1].subject.find("not-a-jpeg.jpg"), std::string::npos);
  EXPECT_FALSE(captured.reports()[1].reason.empty());
  EXPECT_EQ(captured.reports()[2].subject, "test program");
  EXPECT_NE(captured.reports()[2].reason.find("undefinedName"), std::string::npos)
      << "the compiler's log: " << captured.reports()[2].reason;
}

TEST_F(D3dxLoadingTest, WhatWasReadAheadIsTakenInTheLoadersOrderWithItsReportsThen) {
  const std::string good = kFixtures + "scenes/two_subsets.x", broken = kFixtures + "xfile/broken/truncated.x";
  const std::string picture = kFixtures + "scenes/stand_in.jpg", damaged = kFixtures + "jpeg/truncated.jpg";
  // Reading order is good mesh, broken mesh, picture, damaged picture. captured starts afterwards,
  // so any report seen below must be made when a loader takes the result, not when the file was
  // read.
  d3dx::ReadAhead({good, broken}, {{picture, D3DX_FILTER_TRIANGLE, 0xFF000000}, {damaged, D3DX_FILTER_TRIANGLE, 0}});
  CapturedReports captured;
  const auto loadTexture = [&](const std::string& file, D3DCOLOR key) {
    IDirect3DTexture8* texture = nullptr;
    D3DXCreateTextureFromFileExA(recorder.get(), file.c_str(), 0, 0, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                 D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE, key, nullptr, nullptr,
                                 &texture);
    return texture;
  };
  // The reverse of the reading order: the reports follow the loaders, not the readers.
  EXPECT_EQ(loadTexture(damaged, 0), nullptr);
  // Loaded with the same key it was read ahead with.
  EXPECT_NE(loadTexture(picture, 0xFF000000), nullptr);
  ID3DXMesh* mesh = nullptr;
  DWORD count = 0;
  EXPECT_EQ(D3DXLoadMeshFromX(broken.c_str(), 0, recorder.get(), nullptr, nullptr, &count, &mesh), E_FAIL);
  EXPECT_EQ(D3DXLoadMeshFromX(good.c_str(), 0, recorder.get(), nullptr, nullptr, &count, &mesh), S_OK);
  // two_subsets.x loads with a count of 2.
  EXPECT_EQ(count, 2u);
  // Successful loads report nothing, so only the damaged JPEG and the truncated mesh appear, in
  // the order they were loaded.
  ASSERT_EQ(captured.reports().size(), 2u);
  EXPECT_NE(captured.reports()[0].subject.find("truncated.jpg"), std::string::npos);
  EXPECT_NE(captured.reports()[1].subject.find("truncated.x"), std::string::npos);
  // Taken once: a second load reads the file itself, and fares the same.
  EXPECT_EQ(D3DXLoadMeshFromX(good.c_str(), 0, recorder.get(), nullptr, nullptr, &count, &mesh), S_OK);
}

}  // namespace
