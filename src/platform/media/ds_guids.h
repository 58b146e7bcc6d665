#pragma once
// Class, interface, media and category identifiers of the graph layer. Our own
// values, except the FOURCC-based subtypes, which follow the usual layout
// {fourcc-0000-0010-8000-00AA00389B71} so that a subtype names its FOURCC.
#include "platform/media/ds_core.h"

namespace zplat::ds {

constexpr GUID MakeOwnGuid(std::uint32_t n)
{
    return GUID{0x5A4D0000u + n, 0x4453, 0x0001, {0x9E, 0x37, 0x5A, 0x4D, 0x44, 0x53, 0x00, 0x01}};
}
constexpr GUID FourccSubtype(std::uint32_t fourcc)
{
    return GUID{fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}
constexpr std::uint32_t MakeFourcc(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}
// True when the subtype has the FOURCC layout; *fourcc receives the code.
bool IsFourccSubtype(const GUID& subtype, std::uint32_t* fourcc);

// Interfaces
constexpr IID IID_IUnknown = MakeOwnGuid(0x001);
constexpr IID IID_IBaseFilter = MakeOwnGuid(0x002);
constexpr IID IID_IPin = MakeOwnGuid(0x003);
constexpr IID IID_IMemInputPin = MakeOwnGuid(0x004);
constexpr IID IID_IGraphBuilder = MakeOwnGuid(0x005);
constexpr IID IID_IMediaControl = MakeOwnGuid(0x006);
constexpr IID IID_IFileSinkFilter = MakeOwnGuid(0x007);
constexpr IID IID_IFileSinkFilter2 = MakeOwnGuid(0x008);
constexpr IID IID_IByteSink = MakeOwnGuid(0x009);
constexpr IID IID_ICreateDevEnum = MakeOwnGuid(0x00A);
constexpr IID IID_IPropertyBag = MakeOwnGuid(0x00B);
constexpr IID IID_IMediaFilter = MakeOwnGuid(0x00C);
constexpr IID IID_IMediaPosition = MakeOwnGuid(0x00D);
constexpr IID IID_IMediaEventEx = MakeOwnGuid(0x00E);
constexpr IID IID_ICaptureGraphBuilder2 = MakeOwnGuid(0x00F);

// Classes
constexpr CLSID CLSID_FilterGraph = MakeOwnGuid(0x101);
constexpr CLSID CLSID_AviDest = MakeOwnGuid(0x102);       // AVI multiplexer
constexpr CLSID CLSID_FileWriter = MakeOwnGuid(0x103);
constexpr CLSID CLSID_SystemDeviceEnum = MakeOwnGuid(0x104);
constexpr CLSID CLSID_AVICo = MakeOwnGuid(0x105);         // the AVI compressor wrapper
constexpr CLSID CLSID_CaptureGraphBuilder2 = MakeOwnGuid(0x106);
constexpr CLSID CLSID_MediaSource = MakeOwnGuid(0x107);   // files, URLs and capture devices
constexpr CLSID CLSID_AudioRender = MakeOwnGuid(0x108);   // the default audio output

// Device categories
constexpr GUID CLSID_VideoInputDeviceCategory = MakeOwnGuid(0x201);
constexpr GUID CLSID_VideoCompressorCategory = MakeOwnGuid(0x202);

// Media types
constexpr GUID MEDIATYPE_Video = FourccSubtype(MakeFourcc('v', 'i', 'd', 's'));
constexpr GUID MEDIATYPE_Stream = MakeOwnGuid(0x301);
constexpr GUID MEDIASUBTYPE_RGB24 = MakeOwnGuid(0x302);
constexpr GUID MEDIASUBTYPE_RGB32 = MakeOwnGuid(0x303);
constexpr GUID MEDIASUBTYPE_Avi = MakeOwnGuid(0x304);
constexpr GUID FORMAT_VideoInfo = MakeOwnGuid(0x305);
constexpr GUID FORMAT_None = MakeOwnGuid(0x306);
constexpr GUID MEDIATYPE_Audio = FourccSubtype(MakeFourcc('a', 'u', 'd', 's'));
constexpr GUID MEDIASUBTYPE_PCM = FourccSubtype(0x00000001);
constexpr GUID FORMAT_WaveFormatEx = MakeOwnGuid(0x307);

// Pin categories
constexpr GUID PIN_CATEGORY_CAPTURE = MakeOwnGuid(0x401);
constexpr GUID PIN_CATEGORY_PREVIEW = MakeOwnGuid(0x402);

}  // namespace zplat::ds
