/*
 * Assembles a DirectShow graph that turns pushed pictures into an AVI file. Build creates the
 * graph and the source, adds the multiplexer and the file writer, optionally puts a compressor
 * between them, and connects the pins from the source onwards. Run, PushFrame, WaitAllWritten and
 * Stop then pass through to the control interface and the source kept from Build. When Build fails
 * part of the way, what it has stored stays in the members until Release or the destructor frees
 * it.
 */
#include "export/avi_export_graph.h"

#include <new>

#include "export/frame_grabber.h"
#include "export/graph_helpers.h"
#include "export/push_source.h"
#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "platform/media/ds_guids.h"

using namespace zplat::ds;

namespace {

ZString Quoted(const ZString& text)
{
    ZString out(u"\"");
    out.Append(text);
    out.Append(u"\"");
    return out;
}

void Error(const ZString& text) { ShowErrorBox(text); }

}  // namespace

HRESULT ZAviExportGraph::Build(ZFrameGrabber* grabber, const ZString& path, float fps, const ZString& encoderName,
                               const ZString& shownPath)
{
    if (!grabber || path.isEmpty()) return E_FAIL;

    // The member pointers are overwritten here, so an object that was built before needs Release
    // first.
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, reinterpret_cast<void**>(&m_graph));
    if (Failed(hr)) return hr;
    hr = m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control));
    if (Failed(hr)) {
        SafeRelease(m_graph);
        return hr;
    }

    HRESULT sourceResult = S_OK;
    // The constructor reports its failure through sourceResult, while a failed allocation gives
    // null; both are checked before the source is stored.
    ZPushSource* source = new (std::nothrow) ZPushSource(grabber, fps, &sourceResult);
    if (!source) return E_OUTOFMEMORY;
    if (Failed(sourceResult)) {
        source->Release();
        return sourceResult;
    }
    m_source = source;  // the creation reference is ours
    hr = m_graph->AddFilter(m_source, u"My Source Filter");
    if (Failed(hr)) return hr;

    IBaseFilter* mux = nullptr;
    IBaseFilter* writer = nullptr;
    // Drops the local references to the multiplexer and the writer on every later exit and passes
    // the result through. It works with either pointer still null, as when the first filter cannot
    // be added.
    auto done = [&](HRESULT result) {
        SafeRelease(mux);
        SafeRelease(writer);
        return result;
    };
    hr = AddFilterByClsid(m_graph, CLSID_AviDest, u"AVI Mux Filter", &mux);
    if (Failed(hr)) return done(hr);
    hr = AddFilterByClsid(m_graph, CLSID_FileWriter, u"AVI File Writer Filter", &writer);
    if (Failed(hr)) return done(hr);

    IFileSinkFilter2* sink = nullptr;
    if (Failed(writer->QueryInterface(IID_IFileSinkFilter2, reinterpret_cast<void**>(&sink))) || !sink)
        return done(E_FAIL);
    hr = sink->SetFileName(path.GetBuffer(), nullptr);
    if (Failed(hr)) {
        sink->Release();
        // Said as the other writers say it: the user's path, not the writer's.
        Error(ZString(u"Could not write:\n\n") + Quoted(DisplayPath(shownPath.isEmpty() ? path : shownPath)));
        return done(hr);
    }
    // Makes the writer replace an existing file instead of writing into it. The result is not
    // checked.
    sink->SetMode(AM_FILE_OVERWRITE);
    sink->Release();

    if (encoderName.isEmpty()) {
        hr = ConnectFilters(m_graph, m_source, mux);
        if (Failed(hr)) return done(hr);
    } else {
        IBaseFilter* encoder = FindVideoCompressor(encoderName);
        if (!encoder) {
            Error(ZString(u"Could not create the ") + encoderName + u" encoder filter object.");
            return done(E_FAIL);
        }
        CLSID clsid;
        // Only a class ID that is known and differs from the AVI Compressor's is refused. An
        // encoder that cannot report its ID goes on and has to prove itself when connected.
        if (Succeeded(encoder->GetClassID(&clsid)) && clsid != CLSID_AVICo) {
            encoder->Release();
            Error(ZString(u"The ") + encoderName +
                  u" encoder filter says that it can't be used to create AVI files.\n\nPlease try another encoder.");
            return done(E_FAIL);
        }
        hr = m_graph->AddFilter(encoder, u"The AVI Encoder Filter");
        // Released before the result is tested, so success and failure are both covered. The
        // pointer stays usable for the connections below only through the graph's own reference.
        encoder->Release();  // the graph holds it now
        if (Failed(hr)) {
            Error(ZString(u"Could not add the ") + encoderName + u" encoder filter to the graph.");
            return done(hr);
        }
        hr = ConnectFilters(m_graph, m_source, encoder);
        if (Failed(hr)) {
            ZString text = ZString(u"Could not connect the ") + encoderName + u" encoder filter to the source filter.";
            // The resolution hint appears when either side differs: 800 x 600 and 640 x 360 get
            // it, 640 x 480 does not.
            if (grabber->GetPictureWidth() != 640 || grabber->GetPictureHeight() != 480) {
                text.Append(u"\n\nMaybe the ");
                text.Append(encoderName);
                text.Append(u" encoder does not like your resolution. To find out if this is the case you could "
                            u"try a standard resolution like 640x480.");
            }
            text.Append(u"\n\nPlease try another encoder.");
            Error(text);
            return done(hr);
        }
        hr = ConnectFilters(m_graph, encoder, mux);
        if (Failed(hr)) {
            Error(ZString(u"Could not connect encoder filter to mux filter.\n\nPlease try another encoder."));
            return done(hr);
        }
    }
    // Both branches end with the multiplexer connected at its input. This last link is made before
    // done releases the two filters, since the argument is evaluated first.
    return done(ConnectFilters(m_graph, mux, writer));
}

// Without a media control, before Build or after Release, this and Stop return E_FAIL, and the two
// picture calls below return false.
HRESULT ZAviExportGraph::Run() { return m_control ? m_control->Run() : E_FAIL; }

HRESULT ZAviExportGraph::Stop() { return m_control ? m_control->Stop() : E_FAIL; }

bool ZAviExportGraph::PushFrame() { return m_source ? m_source->PushFrame() : false; }

bool ZAviExportGraph::WaitAllWritten() { return m_source ? m_source->WaitAllWritten() : false; }

// The pointers are tested and cleared, so a second call, such as the destructor's after an
// explicit one, does nothing.
void ZAviExportGraph::Release()
{
    if (m_source) {
        m_source->Release();
        m_source = nullptr;
    }
    SafeRelease(m_control);
    SafeRelease(m_graph);
}
