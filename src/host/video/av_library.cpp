#include "host/video/av_library.h"

#include <dlfcn.h>

namespace kelpy::host::detail {

namespace {

#define KELPY_STR2(x) #x
#define KELPY_STR(x) KELPY_STR2(x)

// The libraries of the major versions the program was built against: their functions keep their
// types within a major version.
constexpr const char* kLibraries[] = {
    "libavutil.so." KELPY_STR(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." KELPY_STR(LIBSWRESAMPLE_VERSION_MAJOR),
    "libavcodec.so." KELPY_STR(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." KELPY_STR(LIBAVFORMAT_VERSION_MAJOR),
};

class Loader {
 public:
  bool Open(std::string& error) {
    for (const char* name : kLibraries) {
      void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        error = "video recording needs FFmpeg's libraries: cannot load " + std::string(name);
        return false;
      }
      handles_[count_++] = handle;
    }
    return true;
  }
  template <typename Function>
  void Bind(Function& slot, const char* name) {
    void* found = nullptr;
    for (int i = 0; i < count_ && !found; ++i) found = ::dlsym(handles_[i], name);
    slot = reinterpret_cast<Function>(found);
    if (!found && missing_.empty()) missing_ = name;
  }
  const std::string& Missing() const { return missing_; }

 private:
  void* handles_[std::size(kLibraries)] = {};
  int count_ = 0;
  std::string missing_;
};

bool Load(AvLibrary& av, std::string& error) {
  Loader loader;
  if (!loader.Open(error)) return false;
  loader.Bind(av.avformat_alloc_output_context2, "avformat_alloc_output_context2");
  loader.Bind(av.avformat_new_stream, "avformat_new_stream");
  loader.Bind(av.avformat_write_header, "avformat_write_header");
  loader.Bind(av.avformat_free_context, "avformat_free_context");
  loader.Bind(av.av_interleaved_write_frame, "av_interleaved_write_frame");
  loader.Bind(av.av_write_trailer, "av_write_trailer");
  loader.Bind(av.avio_open, "avio_open");
  loader.Bind(av.avio_closep, "avio_closep");
  loader.Bind(av.avcodec_find_encoder_by_name, "avcodec_find_encoder_by_name");
  loader.Bind(av.avcodec_alloc_context3, "avcodec_alloc_context3");
  loader.Bind(av.avcodec_open2, "avcodec_open2");
  loader.Bind(av.avcodec_free_context, "avcodec_free_context");
  loader.Bind(av.avcodec_parameters_from_context, "avcodec_parameters_from_context");
  loader.Bind(av.avcodec_send_frame, "avcodec_send_frame");
  loader.Bind(av.avcodec_receive_packet, "avcodec_receive_packet");
  loader.Bind(av.av_packet_alloc, "av_packet_alloc");
  loader.Bind(av.av_packet_free, "av_packet_free");
  loader.Bind(av.av_packet_rescale_ts, "av_packet_rescale_ts");
  loader.Bind(av.av_frame_alloc, "av_frame_alloc");
  loader.Bind(av.av_frame_free, "av_frame_free");
  loader.Bind(av.av_frame_get_buffer, "av_frame_get_buffer");
  loader.Bind(av.av_frame_make_writable, "av_frame_make_writable");
  loader.Bind(av.av_dict_set, "av_dict_set");
  loader.Bind(av.av_dict_free, "av_dict_free");
  loader.Bind(av.av_channel_layout_default, "av_channel_layout_default");
  loader.Bind(av.av_log_set_level, "av_log_set_level");
  loader.Bind(av.swr_alloc_set_opts2, "swr_alloc_set_opts2");
  loader.Bind(av.swr_init, "swr_init");
  loader.Bind(av.swr_convert, "swr_convert");
  loader.Bind(av.swr_get_out_samples, "swr_get_out_samples");
  loader.Bind(av.swr_free, "swr_free");
  if (loader.Missing().empty()) return true;
  error = "video recording needs FFmpeg's libraries: " + loader.Missing() + " is missing";
  return false;
}

}  // namespace

const AvLibrary* LoadAvLibrary(std::string& error) {
  static AvLibrary av;
  static std::string load_error;
  static const bool loaded = Load(av, load_error);
  if (loaded) return &av;
  error = load_error;
  return nullptr;
}

}  // namespace kelpy::host::detail
