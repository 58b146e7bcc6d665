// Movies and sound through the media layer as a movie texture plays them: the file
// opened by the FFmpeg source filter, its video rendered into a renderer that reads
// every byte of every frame, its sound into the default audio output (a device that
// does not exist here, so it is consumed silently). The source runs free, not at the
// movie's pace, and every input gets a few seconds at most. The device takes textures
// of 1024 pixels a side at most: a movie claiming larger frames is refused as on a
// small card, and one input never zeroes hundreds of megabytes of sample buffers
// (the address sanitizer fills every one it allocates).
#include <chrono>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/media/ds_filter_graph.h"
#include "platform/media/ds_guids.h"
#include "platform/media/ds_video_renderer.h"
#include "platform/gfx/gfx_config.h"
#include "platform/media/media_config.h"

using namespace zplat::ds;

namespace {

constexpr auto kPlayLimit = std::chrono::seconds(4);

class ReadingRenderer final : public CBaseVideoRenderer
{
public:
    explicit ReadingRenderer(HRESULT* hr) : CBaseVideoRenderer(GUID_NULL, u"Fuzz Renderer", hr) {}
    HRESULT CheckMediaType(const MediaType* mt) override
    {
        if (!mt)
            return E_POINTER;
        return mt->majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT DoRenderSample(IMediaSample* sample) override
    {
        std::uint8_t* bytes = nullptr;
        if (Failed(sample->GetPointer(&bytes)) || !bytes)
            return S_OK;
        const long length = sample->GetActualDataLength();
        std::uint32_t sum = 0;
        for (long i = 0; i < length; ++i)  // a frame shorter than it claims shows here
            sum += bytes[i];
        m_sum += sum;
        return S_OK;
    }

private:
    std::uint32_t m_sum = 0;
};

template <class T>
void Release(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        zmfuzz::SilenceOutput();
        SetFreeRunning(true);
        ZGfxSetMaxTextureSize(1024);
        SetAudioDeviceName("zanthmirova-fuzz-no-device");
        return true;
    }();
    (void)ready;
    const ZString path = zmfuzz::WriteInputZ("input.media", data, size);

    IGraphBuilder* graph = nullptr;
    if (Failed(CoCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, reinterpret_cast<void**>(&graph))))
        return 0;
    HRESULT hr = S_OK;
    ReadingRenderer* renderer = new ReadingRenderer(&hr);
    graph->AddFilter(renderer, u"Fuzz Renderer");
    IBaseFilter* source = nullptr;
    IMediaControl* control = nullptr;
    IMediaEventEx* events = nullptr;
    int streams = 0;
    if (Succeeded(graph->AddSourceFilter(path.GetBuffer(), u"Source Filter", &source)))
    {
        std::vector<IPin*> pins;
        source->EnumPins(&pins);
        for (IPin* pin : pins)
        {
            PIN_DIRECTION direction;
            if (Succeeded(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT &&
                Succeeded(graph->Render(pin)))
                ++streams;
            pin->Release();
        }
        graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
        graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
    }
    if (streams > 0 && control && events && Succeeded(control->Run()))
    {
        // Until every stream ended, one failed, or the limit.
        const auto limit = std::chrono::steady_clock::now() + kPlayLimit;
        int ended = 0;
        bool failed = false;
        while (ended < streams && !failed && std::chrono::steady_clock::now() < limit)
        {
            long code = 0;
            std::intptr_t p1 = 0, p2 = 0;
            if (events->GetEvent(&code, &p1, &p2, 50) != S_OK)
                continue;
            events->FreeEventParams(code, p1, p2);
            ended += code == EC_COMPLETE ? 1 : 0;
            failed = code == EC_ERRORABORT;
        }
        control->Stop();
    }
    Release(events);
    Release(control);
    Release(source);
    renderer->Release();
    Release(graph);
    return 0;
}
