// Presenting into a real window of our window layer (under the X server of `make test`):
// the back buffer is stretched into the whole client area, and full screen takes the
// display's rate when it lacks the 85 Hz asked for. A front end's output policy renders at
// the window's own size, fitted 4:3 with bars, and follows the window when it changes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/d3d8/gl_device.h"
#include "platform/win32/win32.h"
#include "tests/platform/gl_test_support.h"

namespace {

using gltest::Near;
using gltest::Pixel;

class GlPresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::ResetForTests();
    WNDCLASSA windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "GlPresentTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
  }
  void TearDown() override {
    // The device is released while its window still exists, because it was created against that
    // window and presents into it.
    device.reset();
    if (window != nullptr) DestroyWindow(window);
    // The window layer is reset both here and in SetUp, so each test begins and ends with it
    // reset.
    win32::ResetForTests();
  }

  // Returns the HRESULT of CreateDevice and leaves the device in place even if that fails. The
  // refresh rate is only looked at for full screen: the windowed tests pass 0.
  HRESULT MakeDevice(UINT width, UINT height, BOOL windowed, UINT refresh,
                     const d3d8::Presenter::Options& policy = {}) {
    device = std::make_unique<d3d8::OpenGlDevice>();
    // The output policy goes in before CreateDevice, so the back-buffer size chosen at creation
    // already follows it. The fitted test asks for 800 x 600 but then reads 720 x 540.
    device->presenter().SetOptions(policy);
    // This is an EXPECT rather than an ASSERT because gtest's ASSERT macros can only return from
    // functions returning void, and this one returns an HRESULT.
    EXPECT_TRUE(device->Create(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS parameters;
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = windowed;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.FullScreen_RefreshRateInHz = refresh;
    // The returned interface is not kept; the tests reach everything through the device itself.
    RenderDevice* created = nullptr;
    return device->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                &parameters, &created);
  }

  HWND window = nullptr;
  std::unique_ptr<d3d8::OpenGlDevice> device;
};

TEST_F(GlPresentTest, WindowedPresentStretchesTheBackBufferIntoTheSmallerClientArea) {
  window = CreateWindowExA(0, "GlPresentTest", "present", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(window, nullptr) << "no window: is an X server running?";
  ShowWindow(window, SW_SHOW);
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  // The test depends on exact numbers: an outer size of 800 x 600 with this style leaves a client
  // area of 792 x 573, so the frame takes 8 columns and 27 rows.
  ASSERT_EQ(client.right, 792);
  ASSERT_EQ(client.bottom, 573);
  // The back buffer has the window's outer size, so it is larger than the client area it must be
  // shown in.
  ASSERT_EQ(MakeDevice(800, 600, TRUE, 0), S_OK);

  // Quadrants of the 800 x 600 back buffer: red, green / blue, white.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
  // The fourth quadrant, bottom-right, stays white from the full clear above.
  const RECT topLeft{0, 0, 400, 300}, topRight{400, 0, 800, 300}, bottomLeft{0, 300, 400, 600};
  device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  device->Clear(1, &topRight, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  device->Clear(1, &bottomLeft, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  d3d8::Presenter::Capture capture;
  // The capture must be requested before Present, and capture.taken then proves a compose
  // happened.
  device->presenter().CaptureAtNextCompose(&capture);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  ASSERT_TRUE(capture.taken);
  const d3d8::Image& shown = capture.image;
  ASSERT_EQ(shown.width, 792);
  ASSERT_EQ(shown.height, 573);

  const gltest::Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  EXPECT_TRUE(Near(Pixel(shown, 100, 100), red));
  EXPECT_TRUE(Near(Pixel(shown, 700, 100), green));
  EXPECT_TRUE(Near(Pixel(shown, 100, 500), blue));
  EXPECT_TRUE(Near(Pixel(shown, 700, 500), white));
  // Scaled, the middle lies at x = 396 and y = 286.5; copied unscaled it would lie at 400
  // and 300, and the right and bottom edges would be cut off.
  EXPECT_TRUE(Near(Pixel(shown, 392, 100), red)) << "left of the scaled middle";
  EXPECT_TRUE(Near(Pixel(shown, 399, 100), green)) << "right of the scaled middle";
  EXPECT_TRUE(Near(Pixel(shown, 100, 282), red)) << "above the scaled middle";
  EXPECT_TRUE(Near(Pixel(shown, 100, 292), blue)) << "below the scaled middle";
  // (791, 572) is the last pixel of the 792 x 573 client area.
  EXPECT_TRUE(Near(Pixel(shown, 791, 572), white)) << "the last back-buffer pixel reaches the corner";
}

TEST_F(GlPresentTest, FullScreenTakesTheNearestRateWhenEightyFiveIsNotOffered) {
  window = CreateWindowExA(0, "GlPresentTest", "full", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr) << "no window: is an X server running?";
  d3d8::OpenGlDevice probe;
  D3DDISPLAYMODE desktop;
  ASSERT_EQ(probe.GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), S_OK);
  ASSERT_NE(desktop.RefreshRate, 85u) << "this display offers 85 Hz; the test needs one that does not";
  // The desktop's own size is requested, so only the rate is missing from the display. A mode
  // switch is still expected, at a rate the display does offer.
  EXPECT_EQ(MakeDevice(desktop.Width, desktop.Height, FALSE, 85), S_OK);
  EXPECT_EQ(device->presenter().fullScreen(), d3d8::Presenter::FullScreen::ModeSwitched);
}

TEST_F(GlPresentTest, FullScreenAtASizeTheDisplayLacksCoversItWithTheBackBufferFittedIn) {
  window = CreateWindowExA(0, "GlPresentTest", "full", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr) << "no window: is an X server running?";
  ShowWindow(window, SW_SHOW);
  d3d8::OpenGlDevice probe;
  D3DDISPLAYMODE desktop;
  ASSERT_EQ(probe.GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), S_OK);
  // Only the width is checked, which is enough to rule out a 640 x 480 desktop.
  ASSERT_NE(desktop.Width, 640u) << "this display offers 640 x 480; the test needs one that does not";
  ASSERT_EQ(MakeDevice(640, 480, FALSE, 85), S_OK);
  // No mode switch is made. The back buffer keeps the size that was asked for, and compose fits it
  // into the desktop-sized window.
  EXPECT_EQ(device->presenter().fullScreen(), d3d8::Presenter::FullScreen::Desktop);
  EXPECT_EQ(device->BackBufferWidth(), 640);
  EXPECT_EQ(device->BackBufferHeight(), 480);

  // The whole display is the window's; the 4:3 picture sits in it with black bars.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
  d3d8::Presenter::Capture capture;
  device->presenter().CaptureAtNextCompose(&capture);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  ASSERT_TRUE(capture.taken);
  EXPECT_EQ(capture.image.width, static_cast<int>(desktop.Width));
  EXPECT_EQ(capture.image.height, static_cast<int>(desktop.Height));
  const int middleX = capture.image.width / 2, middleY = capture.image.height / 2;
  EXPECT_TRUE(Near(Pixel(capture.image, middleX, middleY), {255, 0, 0}));
  // The shape is compared with 4:3 by cross-multiplying in integers. For example, 1920 x 1080
  // gives 5760 > 4320, so it is wide: the bars are at the sides and x = 0 is sampled. Otherwise
  // the bars are at the top and bottom, and y = 0 is sampled.
  const bool wide = capture.image.width * 3 > capture.image.height * 4;
  EXPECT_TRUE(Near(wide ? Pixel(capture.image, 0, middleY) : Pixel(capture.image, middleX, 0), {0, 0, 0}))
      << "no bar";
}

TEST_F(GlPresentTest, FittedOutputFollowsTheWindowWithEqualBarsOnWideShapesAndNoneAt4To3) {
  window = CreateWindowExA(0, "GlPresentTest", "fit", WS_POPUP, 0, 0, 960, 540, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr) << "no window: is an X server running?";
  ShowWindow(window, SW_SHOW);
  d3d8::Presenter::Options policy;
  policy.scaling = d3d8::OutputScaling::Fit;
  policy.followDrawable = true;
  ASSERT_EQ(MakeDevice(800, 600, TRUE, 0, policy), S_OK);

  const gltest::Rgb black{0, 0, 0}, red{255, 0, 0};
  // Clears the back buffer to red, presents one frame and returns what compose captured.
  auto presentRed = [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
    d3d8::Presenter::Capture capture;
    device->presenter().CaptureAtNextCompose(&capture);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    return capture.image;
  };

  // 16:9: the scenes render at 720 x 540, shown between two bars of 120.
  EXPECT_EQ(device->BackBufferWidth(), 720);
  EXPECT_EQ(device->BackBufferHeight(), 540);
  d3d8::Image shown = presentRed();
  ASSERT_EQ(shown.width, 960);
  // The left bar covers 0 to 119 and the right bar 840 to 959, since 120 + 720 = 840. The picture
  // columns lie strictly between them.
  for (int x : {0, 119, 840, 959}) EXPECT_TRUE(Near(Pixel(shown, x, 270), black)) << "bar at x = " << x;
  for (int x : {120, 480, 839}) EXPECT_TRUE(Near(Pixel(shown, x, 270), red)) << "picture at x = " << x;

  // The window becomes 4:3: from the next frame on, the picture fills it.
  SDL_SetWindowSize(static_cast<SDL_Window*>(win32::NativeWindow(window)), 640, 480);
  // The loop runs at most 50 rounds of 10 ms. Each round pumps SDL events and presents, so the new
  // size can reach the device, and it stops as soon as the back buffer is 640 wide.
  for (int i = 0; i < 50 && device->BackBufferWidth() != 640; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
    presentRed();
  }
  ASSERT_EQ(device->BackBufferWidth(), 640);
  EXPECT_EQ(device->BackBufferHeight(), 480);
  // One more frame is presented fully at the new size, and its capture is the one that gets
  // checked.
  shown = presentRed();
  ASSERT_EQ(shown.width, 640);
  // 640 x 480 is already 4:3, so fitting leaves no bars, and even the edge columns 0 and 639 show
  // the picture.
  for (int x : {0, 320, 639}) EXPECT_TRUE(Near(Pixel(shown, x, 240), red)) << "no bar at x = " << x;
}

}  // namespace
