#include "gamedata/images/jpeg_stream.h"

#include <csetjmp>
#include <cstring>
#include <string>

namespace vantor {

namespace {

// Progressive JPEGs may carry any number of scans; real pictures have a handful, and thousands
// only cost time.
constexpr int kMaxScans = 256;

// What stopped a reading: libjpeg's own message, or the reader's or the sink's reason.
struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool tooManyScans = false;
};

void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}
// Warnings (corrupt but decodable data) are kept quiet.
void OnJpegMessage(j_common_ptr) {}
void OnJpegProgress(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->tooManyScans = true;
    std::longjmp(errors->jump, 1);
  }
}

// No C++ object with a destructor lives in this frame between setjmp and the libjpeg calls (the
// sink's answers end before the next call), so the jump skips nothing; the reason of a refusal
// goes to `refusal`, which lives with the caller.
bool Read(const uint8_t* data, size_t size, JpegSink& sink, JpegErrors& errors, std::string& refusal) {
  jpeg_decompress_struct info;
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
  const bool header = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  if (!header || info.num_components < 1 || info.num_components > 4) {
    refusal = header ? "the JPEG picture has " + std::to_string(info.num_components) + " colour components"
                     : "the JPEG data hold no picture";
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (Result<void> begun = sink.begin(info); !begun) {
    refusal = begun.error().message();
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (Result<void> started = sink.start(info); !started) {
    refusal = started.error().message();
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    JSAMPROW target = sink.rowBuffer(y);
    if (!target) {
      refusal = "no room for row " + std::to_string(y) + " of the JPEG picture";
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

}  // namespace

Result<void> ReadJpegStream(const uint8_t* data, size_t size, JpegSink& sink) {
  JpegErrors errors;
  std::string refusal;
  if (Read(data, size, sink, errors, refusal)) return {};
  if (!refusal.empty()) return Error(refusal);
  if (errors.tooManyScans) return Error("the JPEG data have more than " + std::to_string(kMaxScans) + " scans");
  return Error(std::string("the JPEG data cannot be decoded: ") + errors.message);
}

}  // namespace vantor
