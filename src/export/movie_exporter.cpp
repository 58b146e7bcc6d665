#include "export/movie_exporter.h"

#include <new>
#include <string>

#include "export/avi_export_graph.h"
#include "export/picture_writers.h"
#include "foundation/files.h"
#include "foundation/message_box.h"
#include "foundation/number_text.h"
#include "platform/sys/file.h"

namespace {

ZString Decimal(long long v) { return ZString::FromUtf8(FormatInt(v)); }

}  // namespace

ZMovieExporter::ZMovieExporter(ZFrameSource* window, int x0, int y0, int x1, int y1, const ZString& path, float fps,
                               bool alpha, int fieldMode, bool blur, bool half)
    : m_path(path)
{
    // An existing file at the path stays until a complete movie replaces it.
    // Two rendered fields make one stored frame.
    m_fps = fieldMode != 0 ? fps * 0.5f : fps;
    if (!(fps > 0.0f) || fps > 1.0e6f) return;  // refused: no movie has such a rate
    m_grabber = new (std::nothrow) ZFrameGrabber(window, x0, y0, x1, y1, alpha, fieldMode, blur, half);
    m_ok = m_grabber && m_grabber->IsOk();
}

ZMovieExporter::~ZMovieExporter() { delete m_grabber; }

bool ZMovieExporter::FrameResult(bool ok)
{
    if (!ok) m_failed = true;
    return ok;
}

std::int64_t ZMovieExporter::OutputBytes() const { return GetFileSize64(m_path); }

ZString ZMovieExporter::ReportText() const
{
    if (m_framesStored <= 0 || !m_grabber || m_failed || FinishFailed()) return ZString(u"Error creating AVI file");
    ZString text(u"Animation saved successfully!\n\n");
    text.Append(u"Path:\t");
    text.Append(m_path);
    text.Append(u"\nSize:\t");
    text.Append(FileSizeTextForBytes(OutputBytes()));
    text.Append(u"\n\nWidth:\t");
    text.Append(Decimal(m_grabber->GetPictureWidth()));
    text.Append(u" pixels\nHeight:\t");
    text.Append(Decimal(m_grabber->GetPictureHeight()));
    text.Append(u" pixels\n");
    const int seconds = static_cast<int>(static_cast<float>(m_framesStored) / m_fps);
    if (seconds / 60 < 1) {
        text.Append(u"Duration:\t");
        text.Append(Decimal(seconds));
        text.Append(u" seconds\n");
    } else {
        text.Append(u"Duration:\t");
        text.Append(Decimal(seconds / 60));
        text.Append(u" minutes\n");
    }
    text.Append(u"FPS:\t");
    text.Append(FormatFloatGText(m_fps));
    text.Append(u"\nFormat:\t");
    text.Append(m_grabber->GetFormatName());
    text.Append(u"\n\nFrames grabbed:\t");
    text.Append(Decimal(m_framesGrabbed));
    text.Append(u"\nFrames stored:\t");
    text.Append(Decimal(m_framesStored));
    text.Append(u"\n");
    return text;
}

void ZMovieExporter::ReportResult() const
{
    ShowOwnerlessBox(ZString(kOwnerlessCaption), ReportText(), MessageIcon::Information);
}

// ---- AVI ----

ZAviMovieExporter::ZAviMovieExporter(ZFrameSource* window, int x0, int y0, int x1, int y1, const ZString& path,
                                     float fps, bool alpha, int fieldMode, bool blur, bool half,
                                     const ZString& encoderName)
    : ZMovieExporter(window, x0, y0, x1, y1, path, fps, alpha, fieldMode, blur, half)
{
    if (!m_ok) return;
    m_graph = new (std::nothrow) ZAviExportGraph();
    if (!m_graph) {
        m_ok = false;
        return;
    }
    // A folder can never be replaced by a movie: the graph refuses it by its own name.
    m_partPath = zplat::IsFolder(m_path.ToUtf8()) ? m_path : MoviePartPath(m_path);
    if (m_partPath != m_path) zplat::DeleteFileAt(m_partPath.ToUtf8());  // left by an export that was killed
    SweepKilledExports(m_path.GetDirectory());
    HRESULT hr = m_graph->Build(m_grabber, m_partPath, m_fps, encoderName, m_path);
    // A graph that does not start would leave every frame waiting in vain.
    if (zplat::ds::Succeeded(hr)) hr = m_graph->Run();
    if (zplat::ds::Failed(hr)) {
        m_graph->Stop();
        m_graph->Release();
        delete m_graph;
        m_graph = nullptr;
        m_ok = false;
    }
}

ZAviMovieExporter::~ZAviMovieExporter() { Finish(); }

bool ZAviMovieExporter::AddFrame()
{
    if (!m_grabber || !m_graph) return FrameResult(false);
    ++m_framesGrabbed;
    const ZGrabResult grab = m_grabber->GrabFrame();
    if (grab == ZGrabResult::Failed) return FrameResult(false);
    if (grab == ZGrabResult::Complete) {
        if (!m_graph->PushFrame()) return FrameResult(false);
        ++m_framesStored;
    }
    return true;
}

bool ZAviMovieExporter::Finish()
{
    if (m_graph) {
        // The pictures still queued are written first; one that fails fails the
        // export (reported like a frame refused on the way).
        if (!m_failed && m_framesStored > 0 && !m_graph->WaitAllWritten()) m_failed = true;
        // Stopping ends the stream; the multiplexer finishes the file and the
        // writer puts it in place.
        if (zplat::ds::Failed(m_graph->Stop())) m_finishFailed = true;
        m_graph->Release();
        delete m_graph;
        m_graph = nullptr;
        // Only a complete movie replaces the file at the path; anything else is dropped.
        const bool complete = !m_finishFailed && !m_failed && m_framesStored > 0;
        if (complete && !zplat::RenameFileOver(m_partPath.ToUtf8(), m_path.ToUtf8())) m_finishFailed = true;
        if (!complete || m_finishFailed) zplat::DeleteFileAt(m_partPath.ToUtf8());
    }
    // A failed frame means the movie was not made, whatever the graph says.
    return !m_finishFailed && !m_failed;
}

// ---- TARGA sequence ----

ZString MoviePartPath(const ZString& path)
{
    const ZString fileName = path.GetFileName();
    ZString part = path;
    part.Truncate(path.GetLength() - fileName.GetLength());
    part.Append(u".");
    part.Append(fileName);
    part.Append(u".part");
    return part;
}

bool IsKilledExportLeftover(const std::string& name)
{
    static const std::string kPart = ".part.";
    constexpr std::size_t kRandom = 6;  // the letters the writer's mkstemp fills in
    if (name.size() < 2 + 1 + kPart.size() + kRandom || name.compare(0, 2, "..") != 0) return false;
    const std::size_t tail = name.size() - kRandom;
    if (name.compare(tail - kPart.size(), kPart.size(), kPart) != 0) return false;
    for (std::size_t i = tail; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

int SweepKilledExports(const ZString& folder)
{
    if (folder.isEmpty()) return 0;
    std::string base = folder.ToUtf8();
    if (base.back() != '/' && base.back() != '\\') base.push_back('/');
    int swept = 0;
    for (const std::string& name : zplat::ListFolder(base))
        if (IsKilledExportLeftover(name) && zplat::DeleteFileNobodyHolds(base + name)) ++swept;
    return swept;
}

ZString TgaSequenceFileName(const ZString& path, int n)
{
    ZString name = path;
    const ZString fileName = path.GetFileName();
    int dot = -1;
    for (int i = fileName.GetLength() - 1; i >= 0; --i) {
        if (fileName.GetAt(i) == u'.') {
            dot = i;
            break;
        }
    }
    if (dot >= 0) name.Truncate(path.GetLength() - (fileName.GetLength() - dot));
    for (int limit : {10, 100, 1000, 10000})
        if (n < limit) name.AppendChar(u'0');
    name.Append(Decimal(n));
    name.Append(u".TGA");
    return name;
}

bool ZTgaSequenceExporter::AddFrame()
{
    if (!m_grabber) return FrameResult(false);
    ++m_framesGrabbed;
    const ZGrabResult grab = m_grabber->GrabFrame();
    if (grab == ZGrabResult::Failed) return FrameResult(false);
    if (grab == ZGrabResult::Incomplete) return true;
    // A frame counts as stored only once its file is written.
    const ZString name = TgaSequenceFileName(m_path, m_framesStored + 1);
    if (!SaveTga(m_grabber, name, false)) return FrameResult(false);
    ++m_framesStored;
    m_bytesWritten += GetFileSize64(name);
    return true;
}
