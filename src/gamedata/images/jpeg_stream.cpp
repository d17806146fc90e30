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

// The sink's answers and the reader's own refusals, each made outside the frame that calls
// setjmp (noinline), so that no string lives in that frame: the reason goes to `refusal`.
[[gnu::noinline]] bool Begin(JpegSink& sink, jpeg_decompress_struct& info, std::string& refusal) {
  Result<void> begun = sink.begin(info);
  if (!begun) refusal = begun.error().message();
  return begun.ok();
}
[[gnu::noinline]] bool Start(JpegSink& sink, const jpeg_decompress_struct& info, std::string& refusal) {
  Result<void> started = sink.start(info);
  if (!started) refusal = started.error().message();
  return started.ok();
}
[[gnu::noinline]] bool CheckHeader(bool header, int components, std::string& refusal) {
  if (!header) {
    refusal = "the JPEG data hold no picture";
    return false;
  }
  if (components < 1 || components > 4) {
    refusal = "the JPEG picture has " + std::to_string(components) + " colour components";
    return false;
  }
  return true;
}
[[gnu::noinline]] void NoRowBuffer(JDIMENSION y, std::string& refusal) {
  refusal = "no room for row " + std::to_string(y) + " of the JPEG picture";
}

// No C++ object with a destructor lives in this frame between setjmp and the libjpeg calls, so
// the jump skips nothing; the sink's own objects live with its caller.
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
  if (!CheckHeader(header, info.num_components, refusal) || !Begin(sink, info, refusal)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (!Start(sink, info, refusal)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    JSAMPROW target = sink.rowBuffer(y);
    if (!target) {
      NoRowBuffer(y, refusal);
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
