/*
 * Both encoders first check that the pixel buffer holds exactly four bytes per pixel, then
 * compress in memory and return the bytes as a string. The JPEG path feeds libjpeg one row at a
 * time and leaves through a long jump when the library reports an error. The PNG path uses
 * libpng's simplified API, which reports failure by its return value.
 */
#include "platform/media/PictureEncoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>

namespace platform::media {

namespace {

// The manager must stay the first member: libjpeg passes back only a pointer to it, and onError
// casts that pointer to the whole struct to reach the jump buffer.
struct ErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Must not return: libjpeg assumes error_exit never does, and its default handler would end the
// process.
void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1); }

}  // namespace

Result<std::string> PictureEncoder::jpeg(int width, int height, const std::vector<uint8_t>& rgba, double quality) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return Status::error("picture: pixel buffer does not match its size");
  }
  // 0.75 gives 75. 0.004 rounds to 0 and is raised to 1, the lowest level libjpeg takes.
  const int level = std::clamp(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), 1, 100);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  jpeg_compress_struct info{};
  ErrorExit error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = onError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // An error in any libjpeg call below lands here with a non-zero value. The row vector is built
  // before this point, so the jump skips no destructor.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return Status::error("picture: the JPEG encoder failed");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, level, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // jpeg_write_scanlines advances next_scanline, which ends the loop. At width 2, row 1 starts
    // at byte 1 * 2 * 4 = 8.
    const uint8_t* src = &rgba[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 4];
    for (int x = 0; x < width; ++x) {
      row[static_cast<size_t>(x) * 3] = src[x * 4];
      row[static_cast<size_t>(x) * 3 + 1] = src[x * 4 + 1];
      row[static_cast<size_t>(x) * 3 + 2] = src[x * 4 + 2];
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The memory destination allocates the buffer with malloc and leaves it to the caller, so it is
  // copied out before being freed.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

Result<std::string> PictureEncoder::png(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return Status::error("picture: pixel buffer does not match its size");
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) || size == 0) {
    png_image_free(&image);
    return Status::error("picture: PNG could not be written");
  }
  std::string out(size, '\0');
  // A row stride of 0 tells libpng the rows are packed, width * 4 bytes each.
  const bool ok = png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!ok) return Status::error("picture: PNG could not be written");
  out.resize(size);
  return out;
}

}  // namespace platform::media
