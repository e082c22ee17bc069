/*
 * Opens FFmpeg's shared libraries at run time and fills the table of function pointers from them.
 * LoadAvLibrary runs Load once, on the first call, and answers later calls from the stored result,
 * whether that was success or failure. Load gives up at the first library that does not open, but
 * asks for the whole list of functions before it looks at what is missing.
 */
#include "host/video/av_library.h"

#include "host/loaded_libraries.h"

namespace kelpy::host::detail {

namespace {

// Two steps, because # does not expand its operand: KELPY_STR expands the version macro first, so
// a major version of 59 gives "libavutil.so.59" and not the macro's name.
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

bool Load(AvLibrary& av, std::string& error) {
  LoadedLibraries libraries;
  for (const char* name : kLibraries) {
    std::string why;
    // The reason in `why` is dropped: the message for the user names only the library.
    if (!libraries.Open(name, why)) {
      error = "video recording needs FFmpeg's libraries: cannot load " + std::string(name);
      return false;
    }
  }
  // Member and string have to name the same function, and a function added to AvLibrary needs its
  // line here too.
  libraries.Bind(av.avformat_alloc_output_context2, "avformat_alloc_output_context2");
  libraries.Bind(av.avformat_new_stream, "avformat_new_stream");
  libraries.Bind(av.avformat_write_header, "avformat_write_header");
  libraries.Bind(av.avformat_free_context, "avformat_free_context");
  libraries.Bind(av.av_interleaved_write_frame, "av_interleaved_write_frame");
  libraries.Bind(av.av_write_trailer, "av_write_trailer");
  libraries.Bind(av.avio_open, "avio_open");
  libraries.Bind(av.avio_closep, "avio_closep");
  libraries.Bind(av.avcodec_find_encoder_by_name, "avcodec_find_encoder_by_name");
  libraries.Bind(av.avcodec_alloc_context3, "avcodec_alloc_context3");
  libraries.Bind(av.avcodec_open2, "avcodec_open2");
  libraries.Bind(av.avcodec_free_context, "avcodec_free_context");
  libraries.Bind(av.avcodec_parameters_from_context, "avcodec_parameters_from_context");
  libraries.Bind(av.avcodec_send_frame, "avcodec_send_frame");
  libraries.Bind(av.avcodec_receive_packet, "avcodec_receive_packet");
  libraries.Bind(av.av_packet_alloc, "av_packet_alloc");
  libraries.Bind(av.av_packet_free, "av_packet_free");
  libraries.Bind(av.av_packet_rescale_ts, "av_packet_rescale_ts");
  libraries.Bind(av.av_frame_alloc, "av_frame_alloc");
  libraries.Bind(av.av_frame_free, "av_frame_free");
  libraries.Bind(av.av_frame_get_buffer, "av_frame_get_buffer");
  libraries.Bind(av.av_frame_make_writable, "av_frame_make_writable");
  libraries.Bind(av.av_dict_set, "av_dict_set");
  libraries.Bind(av.av_dict_free, "av_dict_free");
  libraries.Bind(av.av_channel_layout_default, "av_channel_layout_default");
  libraries.Bind(av.av_log_set_level, "av_log_set_level");
  libraries.Bind(av.swr_alloc_set_opts2, "swr_alloc_set_opts2");
  libraries.Bind(av.swr_init, "swr_init");
  libraries.Bind(av.swr_convert, "swr_convert");
  libraries.Bind(av.swr_get_out_samples, "swr_get_out_samples");
  libraries.Bind(av.swr_free, "swr_free");
  // The single check for the lookups above; Keep is reached only when the table is complete.
  if (libraries.Missing().empty()) {
    libraries.Keep();
    return true;
  }
  error = "video recording needs FFmpeg's libraries: " + libraries.Missing() + " is missing";
  return false;
}

}  // namespace

const AvLibrary* LoadAvLibrary(std::string& error) {
  static AvLibrary av;
  static std::string load_error;
  // A static local is initialised once, and other threads that arrive meanwhile wait for it. `av`
  // and `load_error` come first because Load writes to them.
  static const bool loaded = Load(av, load_error);
  if (loaded) return &av;
  error = load_error;
  return nullptr;
}

}  // namespace kelpy::host::detail
