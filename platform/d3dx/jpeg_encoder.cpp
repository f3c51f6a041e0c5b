/*
 * Encodes packed pixel rows into a JPEG held in memory through libjpeg, and turns libjpeg's fatal
 * errors into a failed Result instead of an exit. OnError jumps back into EncodeJpeg with the
 * formatted message. EncodeJpeg checks the size, sets up the compressor, applies the JpegEncoding
 * settings after jpeg_set_defaults so that they override it, writes one row at a time, and copies
 * libjpeg's malloc'd output into a byte vector.
 */
#include "platform/d3dx/jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// After our headers: libjpeg's TRUE and FALSE macros would clash with the Win32 constants.
#include <jpeglib.h>

namespace d3dx {

namespace {

// base must stay the first member: libjpeg hands back a pointer to it, and OnError casts that
// pointer to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit not to return, so the message is formatted into the struct first and
// the longjmp carries it back to EncodeJpeg's setjmp branch.
[[noreturn]] void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  manager->base.format_message(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Drops warnings and trace output, which would otherwise be printed to stderr.
void Silent(j_common_ptr, int) {}

struct InputLayout {
  int components;
  J_COLOR_SPACE space;
};

// For example, Cmyk gives 4 components, so a row 10 pixels wide is 40 bytes.
InputLayout LayoutOf(JpegInput input) {
  switch (input) {
    case JpegInput::Grayscale: return {1, JCS_GRAYSCALE};
    case JpegInput::Cmyk: return {4, JCS_CMYK};
    case JpegInput::Rgb: break;
  }
  return {3, JCS_RGB};
}

// Automatic never reaches this switch because EncodeJpeg keeps libjpeg's default colour space in
// that case.
J_COLOR_SPACE SpaceOf(JpegStorage storage) {
  switch (storage) {
    case JpegStorage::Grayscale: return JCS_GRAYSCALE;
    case JpegStorage::Cmyk: return JCS_CMYK;
    case JpegStorage::Ycck: return JCS_YCCK;
    case JpegStorage::YCbCr:
    case JpegStorage::Automatic: break;
  }
  return JCS_YCbCr;
}

}  // namespace

Result<std::vector<std::byte>> EncodeJpeg(std::span<const std::uint8_t> pixels, int width,
                                          int height, JpegInput input,
                                          const JpegEncoding& encoding) {
  using Bytes = Result<std::vector<std::byte>>;
  const InputLayout layout = LayoutOf(input);
  if (width <= 0 || height <= 0) return Bytes::Failure("an empty picture");
  // For example, RGB at 100 x 50 gives a stride of 300 bytes and needs exactly 15000 bytes.
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(layout.components);
  if (pixels.size() != stride * static_cast<std::size_t>(height))
    return Bytes::Failure("the pixels do not fill a " + std::to_string(width) + " x " +
                          std::to_string(height) + " picture");

  jpeg_compress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = Silent;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Nothing with a destructor lives between setjmp and a longjmp into it.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    // When the failure came before any output was written, buffer is still null, and freeing null
    // does nothing.
    std::free(buffer);
    return Bytes::Failure(errors.message);
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = layout.components;
  info.in_color_space = layout.space;
  // The defaults depend on in_color_space, so it is set first, and every later setting must follow
  // this call or it would be reset.
  jpeg_set_defaults(&info);
  if (encoding.storage != JpegStorage::Automatic) jpeg_set_colorspace(&info, SpaceOf(encoding.storage));
  // TRUE limits the quantization table entries to baseline range.
  jpeg_set_quality(&info, encoding.quality, TRUE);
  info.dct_method = JDCT_ISLOW;
  info.optimize_coding = encoding.optimizeCoding ? TRUE : FALSE;
  // Runs after jpeg_set_colorspace, which rewrites comp_info; factor 1 on every component is
  // 4:4:4.
  if (encoding.fullChroma) {
    for (int c = 0; c < info.num_components; ++c) {
      info.comp_info[c].h_samp_factor = 1;
      info.comp_info[c].v_samp_factor = 1;
    }
  }
  if (encoding.progressive) jpeg_simple_progression(&info);
  info.arith_code = encoding.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is non-const; it only reads input rows. Row 2 of a 300-byte stride starts
    // at byte 600.
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // The memory destination sets buffer and size only once compression is finished.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::byte> bytes(size);
  if (size != 0) std::memcpy(bytes.data(), buffer, size);
  std::free(buffer);
  return {std::move(bytes), {}};
}

}  // namespace d3dx
