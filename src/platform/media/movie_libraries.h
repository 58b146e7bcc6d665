#pragma once
// The movie libraries (FFmpeg and the codec, network and sound libraries they
// bring, over a hundred in all) are opened when the first movie, sound, capture
// device or export needs them, not when the program starts: a file that
// includes this header after the FFmpeg headers calls each FFmpeg function
// through a pointer looked up on its first call. The executable then holds no
// reference to the libraries, so the linker leaves them out of its start-up list.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace zplat {
// The address of an FFmpeg function, the libraries opened on the first call;
// a program whose movie libraries cannot be opened stops with a message, as it
// would have at start when they were linked.
void* MovieLibraryFunction(const char* name);
}  // namespace zplat

// One pointer per call site, looked up once (thread-safe static).
#define ZM_MOVIE_FUNCTION(name)                                                                 \
    ([]() noexcept {                                                                             \
        static const auto function = reinterpret_cast<decltype(&::name)>(zplat::MovieLibraryFunction(#name)); \
        return function;                                                                         \
    }())

#define av_channel_layout_compare ZM_MOVIE_FUNCTION(av_channel_layout_compare)
#define av_channel_layout_copy ZM_MOVIE_FUNCTION(av_channel_layout_copy)
#define av_channel_layout_default ZM_MOVIE_FUNCTION(av_channel_layout_default)
#define av_channel_layout_uninit ZM_MOVIE_FUNCTION(av_channel_layout_uninit)
#define av_codec_get_id ZM_MOVIE_FUNCTION(av_codec_get_id)
#define av_codec_get_tag ZM_MOVIE_FUNCTION(av_codec_get_tag)
#define av_codec_is_encoder ZM_MOVIE_FUNCTION(av_codec_is_encoder)
#define av_codec_iterate ZM_MOVIE_FUNCTION(av_codec_iterate)
#define av_dict_free ZM_MOVIE_FUNCTION(av_dict_free)
#define av_dict_set ZM_MOVIE_FUNCTION(av_dict_set)
#define av_find_best_stream ZM_MOVIE_FUNCTION(av_find_best_stream)
#define av_find_input_format ZM_MOVIE_FUNCTION(av_find_input_format)
#define av_frame_alloc ZM_MOVIE_FUNCTION(av_frame_alloc)
#define av_frame_free ZM_MOVIE_FUNCTION(av_frame_free)
#define av_frame_get_buffer ZM_MOVIE_FUNCTION(av_frame_get_buffer)
#define av_frame_make_writable ZM_MOVIE_FUNCTION(av_frame_make_writable)
#define av_frame_move_ref ZM_MOVIE_FUNCTION(av_frame_move_ref)
#define av_frame_ref ZM_MOVIE_FUNCTION(av_frame_ref)
#define av_frame_unref ZM_MOVIE_FUNCTION(av_frame_unref)
#define av_free ZM_MOVIE_FUNCTION(av_free)
#define av_freep ZM_MOVIE_FUNCTION(av_freep)
#define av_guess_frame_rate ZM_MOVIE_FUNCTION(av_guess_frame_rate)
#define av_index_search_timestamp ZM_MOVIE_FUNCTION(av_index_search_timestamp)
#define av_malloc ZM_MOVIE_FUNCTION(av_malloc)
#define av_mallocz ZM_MOVIE_FUNCTION(av_mallocz)
#define av_opt_set_int ZM_MOVIE_FUNCTION(av_opt_set_int)
#define av_packet_alloc ZM_MOVIE_FUNCTION(av_packet_alloc)
#define av_packet_free ZM_MOVIE_FUNCTION(av_packet_free)
#define av_packet_unref ZM_MOVIE_FUNCTION(av_packet_unref)
#define av_pix_fmt_desc_get ZM_MOVIE_FUNCTION(av_pix_fmt_desc_get)
#define av_read_frame ZM_MOVIE_FUNCTION(av_read_frame)
#define av_reduce ZM_MOVIE_FUNCTION(av_reduce)
#define av_write_frame ZM_MOVIE_FUNCTION(av_write_frame)
#define av_write_trailer ZM_MOVIE_FUNCTION(av_write_trailer)
#define avcodec_alloc_context3 ZM_MOVIE_FUNCTION(avcodec_alloc_context3)
#define avcodec_descriptor_get ZM_MOVIE_FUNCTION(avcodec_descriptor_get)
#define avcodec_find_best_pix_fmt_of_list ZM_MOVIE_FUNCTION(avcodec_find_best_pix_fmt_of_list)
#define avcodec_find_decoder ZM_MOVIE_FUNCTION(avcodec_find_decoder)
#define avcodec_flush_buffers ZM_MOVIE_FUNCTION(avcodec_flush_buffers)
#define avcodec_free_context ZM_MOVIE_FUNCTION(avcodec_free_context)
#define avcodec_open2 ZM_MOVIE_FUNCTION(avcodec_open2)
#define avcodec_parameters_to_context ZM_MOVIE_FUNCTION(avcodec_parameters_to_context)
#define avcodec_receive_frame ZM_MOVIE_FUNCTION(avcodec_receive_frame)
#define avcodec_receive_packet ZM_MOVIE_FUNCTION(avcodec_receive_packet)
#define avcodec_send_frame ZM_MOVIE_FUNCTION(avcodec_send_frame)
#define avcodec_send_packet ZM_MOVIE_FUNCTION(avcodec_send_packet)
#define avformat_alloc_context ZM_MOVIE_FUNCTION(avformat_alloc_context)
#define avformat_alloc_output_context2 ZM_MOVIE_FUNCTION(avformat_alloc_output_context2)
#define avformat_close_input ZM_MOVIE_FUNCTION(avformat_close_input)
#define avformat_find_stream_info ZM_MOVIE_FUNCTION(avformat_find_stream_info)
#define avformat_free_context ZM_MOVIE_FUNCTION(avformat_free_context)
#define avformat_get_riff_video_tags ZM_MOVIE_FUNCTION(avformat_get_riff_video_tags)
#define avformat_index_get_entries_count ZM_MOVIE_FUNCTION(avformat_index_get_entries_count)
#define avformat_index_get_entry ZM_MOVIE_FUNCTION(avformat_index_get_entry)
#define avformat_new_stream ZM_MOVIE_FUNCTION(avformat_new_stream)
#define avformat_open_input ZM_MOVIE_FUNCTION(avformat_open_input)
#define avformat_seek_file ZM_MOVIE_FUNCTION(avformat_seek_file)
#define avformat_write_header ZM_MOVIE_FUNCTION(avformat_write_header)
#define avio_alloc_context ZM_MOVIE_FUNCTION(avio_alloc_context)
#define avio_context_free ZM_MOVIE_FUNCTION(avio_context_free)
#define avio_flush ZM_MOVIE_FUNCTION(avio_flush)
#define swr_alloc_set_opts2 ZM_MOVIE_FUNCTION(swr_alloc_set_opts2)
#define swr_convert ZM_MOVIE_FUNCTION(swr_convert)
#define swr_free ZM_MOVIE_FUNCTION(swr_free)
#define swr_get_out_samples ZM_MOVIE_FUNCTION(swr_get_out_samples)
#define swr_init ZM_MOVIE_FUNCTION(swr_init)
#define sws_freeContext ZM_MOVIE_FUNCTION(sws_freeContext)
#define sws_getCachedContext ZM_MOVIE_FUNCTION(sws_getCachedContext)
#define sws_getColorspaceDetails ZM_MOVIE_FUNCTION(sws_getColorspaceDetails)
#define sws_getContext ZM_MOVIE_FUNCTION(sws_getContext)
#define sws_scale ZM_MOVIE_FUNCTION(sws_scale)
#define sws_setColorspaceDetails ZM_MOVIE_FUNCTION(sws_setColorspaceDetails)
