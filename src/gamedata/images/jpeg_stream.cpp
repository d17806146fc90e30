#include "gamedata/images/jpeg_stream.h"

#include <csetjmp>
#include <cstring>

namespace vantor {

namespace {

// Progressive JPEGs may carry any number of scans; real pictures have a handful, and thousands
// only cost time.
constexpr int kMaxScans = 256;

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
// Warnings (corrupt but decodable data) are kept quiet.
void OnJpegMessage(j_common_ptr) {}
void OnJpegProgress(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
    OnJpegError(info);
}

}  // namespace

// No C++ object with a destructor lives in this frame between setjmp and the libjpeg calls, so
// the jump skips nothing; the sink's own objects live with its caller.
bool ReadJpegStream(const uint8_t* data, size_t size, JpegSink& sink) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnJpegError;
  errors.base.output_message = OnJpegMessage;
  jpeg_progress_mgr progress;
  progress.progress_monitor = OnJpegProgress;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.num_components < 1 || info.num_components > 4 ||
      !sink.begin(info)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (!sink.start(info)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    JSAMPROW target = sink.rowBuffer(y);
    if (!target) {
      jpeg_destroy_decompress(&info);
      return false;
    }
    if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
    sink.row(y, target);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace vantor
