// Watches the screen for a while and counts how often the game board shows the paused look:
// its point (BX, BY) black and some pure red of "PAUSED" in the band X, Y, W x H.
//   screen_probe MILLISECONDS BX BY X Y W H
// Prints "samples N paused P"; a sample is one read of the screen, every 5 ms. Exits 2 when the display cannot be read.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

struct Free {
  void operator()(void* p) const { std::free(p); }
};

// The screen's pixels in a rectangle as 0xRRGGBB, row by row, or nothing when unreadable.
bool Read(xcb_connection_t* c, xcb_window_t root, int x, int y, int w, int h, uint32_t* out) {
  const xcb_get_image_cookie_t cookie =
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), ~0u);
  std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(c, cookie, nullptr));
  if (!reply) return false;
  // A 24-bit screen keeps a pixel in 32 bits, blue in the lowest byte.
  const int length = xcb_get_image_data_length(reply.get());
  if (length < w * h * 4) return false;
  const uint8_t* data = xcb_get_image_data(reply.get());
  for (int i = 0; i < w * h; ++i) {
    const uint8_t* p = data + 4 * i;
    out[i] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s MILLISECONDS BX BY X Y W H\n", argv[0]);
    return 2;
  }
  const long ms = std::atol(argv[1]);
  const int bx = std::atoi(argv[2]), by = std::atoi(argv[3]);
  const int x = std::atoi(argv[4]), y = std::atoi(argv[5]), w = std::atoi(argv[6]), h = std::atoi(argv[7]);
  if (w <= 0 || h <= 0 || w * h > 1 << 20) return 2;

  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "screen_probe: cannot open the display\n");
    return 2;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;

  std::unique_ptr<uint32_t[]> band(new uint32_t[size_t(w) * h]);
  long samples = 0, paused = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    uint32_t board = 0;
    if (!Read(c, root, bx, by, 1, 1, &board) || !Read(c, root, x, y, w, h, band.get())) {
      std::fprintf(stderr, "screen_probe: cannot read the screen\n");
      return 2;
    }
    bool red = false;
    for (int i = 0; i < w * h && !red; ++i) red = band[i] == 0xff0000;
    ++samples;
    if (board == 0 && red) ++paused;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  std::printf("samples %ld paused %ld\n", samples, paused);
  xcb_disconnect(c);
  return 0;
}
