#pragma once
// Movie export: ZMovieExporter owns a ZFrameGrabber on the render window, counts
// the frames it grabs and stores, and reports the result. ZAviMovieExporter
// writes an AVI file through the push-source graph, ZTgaSequenceExporter one
// TARGA file per stored frame.
#include <cstdint>
#include <string>

#include "export/frame_grabber.h"
#include "foundation/zstring.h"

class ZAviExportGraph;

class ZMovieExporter
{
public:
    // An fps of 0 or less (or not a number) leaves the exporter not ok.
    ZMovieExporter(ZFrameSource* window, int x0, int y0, int x1, int y1, const ZString& path, float fps, bool alpha,
                   int fieldMode, bool blur, bool half);
    virtual ~ZMovieExporter();
    ZMovieExporter(const ZMovieExporter&) = delete;
    ZMovieExporter& operator=(const ZMovieExporter&) = delete;

    // Feeds one rendered frame; false ends the export as failed.
    virtual bool AddFrame() = 0;
    // Ends the export; false when the movie could not be completed.
    virtual bool Finish() = 0;

    bool IsOk() const { return m_ok; }
    ZString GetPath() const { return m_path; }
    ZFrameGrabber* GetGrabber() const { return m_grabber; }
    float GetFps() const { return m_fps; }
    int GetFramesGrabbed() const { return m_framesGrabbed; }
    int GetFramesStored() const { return m_framesStored; }

    // The information box with ReportText.
    void ReportResult() const;
    ZString ReportText() const;

protected:
    // The size the report shows: the file's size (the TARGA sequence adds its frames up).
    virtual std::int64_t OutputBytes() const;
    // True when the finished movie is known to be broken (the report then tells the error).
    virtual bool FinishFailed() const { return false; }
    // AddFrame's result: a failed frame makes the whole export failed.
    bool FrameResult(bool ok);

    bool m_failed = false;  // a frame failed: the export is not complete

    bool m_ok = false;
    ZString m_path;
    float m_fps = 0;
    ZFrameGrabber* m_grabber = nullptr;
    int m_framesGrabbed = 0;
    int m_framesStored = 0;
};

class ZAviMovieExporter : public ZMovieExporter
{
public:
    ZAviMovieExporter(ZFrameSource* window, int x0, int y0, int x1, int y1, const ZString& path, float fps,
                      bool alpha, int fieldMode, bool blur, bool half, const ZString& encoderName);
    ~ZAviMovieExporter() override;
    bool AddFrame() override;
    bool Finish() override;

protected:
    bool FinishFailed() const override { return m_finishFailed; }

private:
    ZAviExportGraph* m_graph = nullptr;
    bool m_finishFailed = false;
    // The movie is written here, beside the target, and renamed over the target only
    // when it is complete; a failed or empty export leaves the old file as it was.
    ZString m_partPath;
};

class ZTgaSequenceExporter : public ZMovieExporter
{
public:
    using ZMovieExporter::ZMovieExporter;
    bool AddFrame() override;
    bool Finish() override { return true; }

protected:
    std::int64_t OutputBytes() const override { return m_bytesWritten; }

private:
    std::int64_t m_bytesWritten = 0;
};

// The temporary name beside path that a movie is written to until it is complete:
// the same folder, "." + the file name + ".part".
ZString MoviePartPath(const ZString& path);

// True for the name of a file that an AVI export killed while writing leaves:
// the writer's own temporary beside the part file, ".." + file name + ".part."
// and six letters or digits.
bool IsKilledExportLeftover(const std::string& name);
// Deletes such files in the folder that no running export holds; the number deleted.
int SweepKilledExports(const ZString& folder);

// The file of stored frame n (from 1): the path without its file name's
// extension, n with leading zeros to five digits (more digits in full), ".TGA".
ZString TgaSequenceFileName(const ZString& path, int n);
