/*
 * Writes a grabber's finished picture to disk as BMP or TARGA. SaveBmp and SaveTga check the size,
 * build a fixed header and hand it, with a function that writes the rows, to WritePicture, which
 * owns the ZFile and either closes or abandons it. Rows are read one at a time into a single
 * buffer allocated up front. The report comes last because its text looks up the size of the
 * finished file.
 */
#include "export/picture_writers.h"

#include <new>
#include <vector>

#include "export/frame_grabber.h"
#include "foundation/files.h"
#include "foundation/message_box.h"
#include "foundation/number_text.h"
#include "foundation/zfile.h"

namespace {

// Stores the low byte first, as both formats require, whatever the host's byte order: 0x1234
// becomes 34 12.
void Put16(std::uint8_t* p, unsigned v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// Turns running out of memory into false, so the Save functions fail by return value. The width
// must already be known to be positive, which PictureSizeValid ensures.
bool AllocateRow(std::vector<std::uint8_t>& row, int width)
{
    try {
        row.assign(std::size_t(width) * 4 + 128, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Writes through a ZFile and commits only when every step succeeded.
bool WritePicture(const ZString& path, const std::vector<std::uint8_t>& header,
                  bool (*body)(ZFile&, const ZFrameGrabber&, std::vector<std::uint8_t>&), const ZFrameGrabber& grabber)
{
    std::vector<std::uint8_t> row;
    if (!AllocateRow(row, grabber.GetPictureWidth())) return false;  // before the file is touched
    ZFile file(path, true);
    if (!file.IsOk()) return false;
    // A failed header write skips the body, and either failure abandons the file.
    if (!file.Write(header.data(), int(header.size())) || !body(file, grabber, row)) {
        file.Abandon();
        return false;
    }
    // The result of Close is passed on, so a failure at this last step also counts as a failed
    // save.
    return file.Close();
}

bool BmpRows(ZFile& file, const ZFrameGrabber& grabber, std::vector<std::uint8_t>& row)
{
    const int stride = grabber.GetPictureStride();
    for (int s = 0; s < grabber.GetPictureHeight(); ++s) {
        if (!grabber.ReadRow(s, row.data())) return false;
        // The grabber's rows carry their zero padding to the stride already.
        if (!file.Write(row.data(), stride)) return false;
    }
    return true;
}

bool TgaRowsAndFooter(ZFile& file, const ZFrameGrabber& grabber, std::vector<std::uint8_t>& row)
{
    // TARGA rows have no padding: 5 pixels at 24 bits are 15 bytes here, while a BMP row takes 16.
    const int bytes = grabber.GetPictureWidth() * grabber.GetPictureBits() / 8;
    // Row 0 is the bottom of the picture, so counting down writes the top row first, as the
    // header's origin bit declares. BmpRows counts up because BMP stores the bottom row first.
    for (int s = grabber.GetPictureHeight() - 1; s >= 0; --s) {
        if (!grabber.ReadRow(s, row.data())) return false;
        if (!file.Write(row.data(), bytes)) return false;
    }
    // The eight leading zeros are two 32-bit offsets, saying that there is no extension area and
    // no developer directory.
    static const char footer[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                    'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    return file.Write(footer, int(sizeof footer));
}

ZString Decimal(long long v) { return ZString::FromUtf8(FormatInt(v)); }

void Report(const char16_t* kind, const ZString& path, const ZFrameGrabber& grabber)
{
    ShowOwnerlessBox(ZString(kOwnerlessCaption), PictureReportText(kind, path, grabber), MessageIcon::None);
}

// Width and height that fit the 16-bit TARGA fields and a 32-bit BMP size.
bool PictureSizeValid(const ZFrameGrabber& g, bool tga)
{
    const long long w = g.GetPictureWidth(), h = g.GetPictureHeight();
    if (w <= 0 || h <= 0) return false;
    if (tga) return w <= 0xFFFF && h <= 0xFFFF;
    // The sum is done in 64 bits, so it cannot wrap before the comparison: 60000 rows of 80000
    // bytes give 4800000054, which is refused.
    return 54 + h * g.GetPictureStride() <= 0xFFFFFFFFll;
}

}  // namespace

ZString PictureReportText(const char16_t* kind, const ZString& path, const ZFrameGrabber& grabber)
{
    ZString text(kind);
    text.Append(u" file saved successfully!\n\n");
    text.Append(u"Path:\t");
    text.Append(path);
    text.Append(u"\nSize:\t");
    text.Append(FileSizeText(path));
    text.Append(u"\n\nWidth:\t");
    text.Append(Decimal(grabber.GetPictureWidth()));
    text.Append(u" pixels\nHeight:\t");
    text.Append(Decimal(grabber.GetPictureHeight()));
    text.Append(u" pixels\nFormat:\t");
    text.Append(grabber.GetFormatName());
    text.Append(u"\n");
    return text;
}

bool SaveBmp(const ZFrameGrabber* grabber, const ZString& path, bool report)
{
    if (!grabber || !PictureSizeValid(*grabber, false)) return false;
    const int width = grabber->GetPictureWidth(), height = grabber->GetPictureHeight();
    const std::uint32_t stride = std::uint32_t(grabber->GetPictureStride());
    // 14 bytes of file header plus 40 of info header. Fields not set below stay zero, which for
    // the compression field means uncompressed.
    std::vector<std::uint8_t> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    Put32(&header[2], 54 + std::uint32_t(height) * stride);
    Put32(&header[10], 54);
    Put32(&header[14], 40);
    Put32(&header[18], std::uint32_t(width));
    // A positive height declares bottom-up rows and must stay in step with the order in BmpRows.
    Put32(&header[22], std::uint32_t(height));
    Put16(&header[26], 1);
    Put16(&header[28], unsigned(grabber->GetPictureBits()));
    if (!WritePicture(path, header, &BmpRows, *grabber)) return false;
    if (report) Report(u"BMP", path, *grabber);
    return true;
}

bool SaveTga(const ZFrameGrabber* grabber, const ZString& path, bool report)
{
    if (!grabber || !PictureSizeValid(*grabber, true)) return false;
    std::vector<std::uint8_t> header(18, 0);
    header[2] = 2;
    Put16(&header[12], unsigned(grabber->GetPictureWidth()));
    Put16(&header[14], unsigned(grabber->GetPictureHeight()));
    header[16] = std::uint8_t(grabber->GetPictureBits());
    // 0x20 puts the origin at the top left; the low four bits give the alpha depth, so 32-bit
    // pictures add 8.
    header[17] = grabber->GetPictureBits() == 32 ? 0x28 : 0x20;
    if (!WritePicture(path, header, &TgaRowsAndFooter, *grabber)) return false;
    if (report) Report(u"TARGA", path, *grabber);
    return true;
}
