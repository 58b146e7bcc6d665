#pragma once
// ZAviExportGraph: builds, runs, feeds and releases the graph
//   push source -> [video compressor ->] AVI multiplexer -> file writer
// for the AVI movie export. Its error texts go to the ownerless "KLib" box.
#include "foundation/zstring.h"
#include "platform/media/ds_interfaces.h"

class ZFrameGrabber;
class ZPushSource;

class ZAviExportGraph
{
public:
    ZAviExportGraph() = default;
    ~ZAviExportGraph() { Release(); }
    ZAviExportGraph(const ZAviExportGraph&) = delete;
    ZAviExportGraph& operator=(const ZAviExportGraph&) = delete;

    // 0 on success; an empty encoder name means uncompressed. The movie is written to
    // path; messages name shownPath instead when one is given (the file the user chose,
    // while the movie goes to a temporary name beside it).
    HRESULT Build(ZFrameGrabber* grabber, const ZString& path, float fps, const ZString& encoderName,
                  const ZString& shownPath = ZString());
    HRESULT Run();
    HRESULT Stop();
    // Hands the grabber's finished picture over; it is written while the next is drawn.
    bool PushFrame();
    // Waits until every picture handed over is written; false (reported) when one failed.
    bool WaitAllWritten();
    // Releases the source filter, the media control and the graph, in this order.
    void Release();

    ZPushSource* GetSource() const { return m_source; }

private:
    zplat::ds::IGraphBuilder* m_graph = nullptr;
    zplat::ds::IMediaControl* m_control = nullptr;
    ZPushSource* m_source = nullptr;
};
