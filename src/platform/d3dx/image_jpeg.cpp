// JPEG pictures through libjpeg: grey, RGB, CMYK and YCCK files become
// opaque B, G, R, A pixels. Decoding errors jump back here and are reported
// as a failed read; libjpeg's messages are kept quiet.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/d3dx/image_bytes.h"
#include "platform/d3dx/image_data.h"

namespace zplat {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    ErrorManager* err = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr) {}

// Everything that must survive a jump lives in this record, not in locals.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    bool created = false;
};

// Runs the decode; false when libjpeg reported an error. Holds no C++
// objects with destructors in the frame that setjmp returns to.
bool Run(JpegJob& job, const unsigned char* data, std::size_t size, ZImageData& out)
{
    job.cinfo.err = jpeg_std_error(&job.err.base);
    job.err.base.error_exit = OnError;
    job.err.base.output_message = OnMessage;
    if (setjmp(job.err.jump)) return false;
    jpeg_create_decompress(&job.cinfo);
    job.created = true;
    jpeg_mem_src(&job.cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&job.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    const bool cmyk = job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
    job.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (job.cinfo.image_width > kMaxImageSide || job.cinfo.image_height > kMaxImageSide) return false;
    jpeg_start_decompress(&job.cinfo);
    const unsigned comps = job.cinfo.output_components;
    if ((cmyk && comps != 4) || (!cmyk && comps != 3)) return false;
    if (!out.Allocate(job.cinfo.output_width, job.cinfo.output_height, 1, 1)) return false;
    // Each row's samples are read into the back of its own output row and
    // widened in place from the front: pixel x writes bytes 4x..4x+3, which
    // never reaches the samples of pixel x + 1 (at w + 3x + 3 for RGB).
    const UINT w = job.cinfo.output_width;
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        const UINT y = job.cinfo.output_scanline;
        std::uint32_t* dstRow = out.pixels.data() + static_cast<std::size_t>(y) * w;
        JSAMPROW row = reinterpret_cast<JSAMPROW>(dstRow);
        if (comps == 3) row += w;  // 3 bytes per pixel read from the back part of the row
        if (jpeg_read_scanlines(&job.cinfo, &row, 1) != 1) return false;
        for (UINT x = 0; x < w; ++x) {
            const unsigned char* s = row + static_cast<std::size_t>(x) * comps;
            if (cmyk) {
                // Adobe writes inverted CMYK: the stored values are already 255 - ink.
                const std::uint32_t k = s[3];
                dstRow[x] = Argb(255, s[0] * k / 255, s[1] * k / 255, s[2] * k / 255);
            } else {
                dstRow[x] = Argb(255, s[0], s[1], s[2]);
            }
        }
    }
    jpeg_finish_decompress(&job.cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(const unsigned char* data, std::size_t size, ZImageData& out)
{
    if (!data || size < 4) return false;
    JpegJob* job = new (std::nothrow) JpegJob();
    if (!job) return false;
    const bool ok = Run(*job, data, size, out);
    if (job->created) jpeg_destroy_decompress(&job->cinfo);
    delete job;
    if (!ok) return false;
    out.info.MipLevels = 1;
    out.info.ResourceType = D3DRTYPE_TEXTURE;
    out.info.ImageFileFormat = D3DXIFF_JPG;
    out.info.Format = D3DFMT_X8R8G8B8;
    return true;
}

}  // namespace zplat
