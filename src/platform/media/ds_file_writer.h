#pragma once
// The file writer: a sink filter with one stream input pin through which the
// multiplexer writes its file by position. The file is written beside the
// target under a temporary name, every write checked, and renamed over the
// target when the graph stops, so a failed export never leaves half a file in
// place of the old one.
#include <mutex>
#include <string>

#include "platform/media/ds_base.h"

namespace zplat::ds {

class CFileWriter;

class CFileWriterPin final : public CBasePin, public IByteSink {
public:
    explicit CFileWriterPin(CFileWriter* filter);
    unsigned long AddRef() override { return m_filter->AddRef(); }
    unsigned long Release() override { return m_filter->Release(); }
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT CheckMediaType(const MediaType& mt) override;
    HRESULT WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t n) override;
private:
    CFileWriter* m_writer;
};

class CFileWriter final : public CBaseFilter, public IFileSinkFilter2 {
public:
    CFileWriter();
    unsigned long AddRef() override { return CBaseFilter::AddRef(); }
    unsigned long Release() override { return CBaseFilter::Release(); }
    HRESULT QueryInterface(const IID& iid, void** out) override;
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    HRESULT Pause() override;  // creates the temporary file when leaving Stopped
    HRESULT Run(REFERENCE_TIME start) override;
    // Closes the file and renames it over the target, when the graph ran and every
    // write succeeded; a graph that never started leaves the target alone.
    HRESULT Stop() override;

    // Fails when the path cannot name a file we may replace: empty, a folder,
    // or in a folder that is missing or not writable.
    HRESULT SetFileName(const char16_t* fileName, const MediaType* mt) override;
    HRESULT GetCurFile(std::u16string* fileName, MediaType* mt) override;
    HRESULT SetMode(std::uint32_t flags) override;
    HRESULT GetMode(std::uint32_t* flags) override;

    HRESULT WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t n);
private:
    ~CFileWriter() override;
    void DiscardTemporary();
    CCritSec m_filterLock;
    std::mutex m_fileLock;
    CFileWriterPin m_pin;
    std::u16string m_fileName;
    std::string m_target;     // the system path
    std::string m_temporary;  // while the file is being written
    int m_fd = -1;
    bool m_writeFailed = false;
    bool m_ran = false;
    std::uint32_t m_mode = 0;
};

}  // namespace zplat::ds
