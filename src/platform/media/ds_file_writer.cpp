/*
 * Receives a byte stream through one input pin and stores it by position in a temporary file that
 * replaces the target on success. SetFileName fixes the target while stopped, Pause creates and
 * locks the temporary file, WriteAt fills it, and Stop closes it and renames or deletes it. The
 * filter lock guards state changes and m_fileLock guards the descriptor and the temporary name;
 * where both are needed, the filter lock is taken first.
 */
#include "platform/media/ds_file_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/media/system_path.h"

namespace zplat::ds {

CFileWriterPin::CFileWriterPin(CFileWriter* filter)
    : CBasePin(filter, filter->Lock(), u"in", PINDIR_INPUT), m_writer(filter)
{
}

HRESULT CFileWriterPin::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IByteSink) {
        // The pin forwards its count to the filter, so holding the byte sink keeps the whole
        // writer alive.
        AddRef();
        *out = static_cast<IByteSink*>(this);
        return S_OK;
    }
    return CBasePin::QueryInterface(iid, out);
}

HRESULT CFileWriterPin::CheckMediaType(const MediaType& mt)
{
    return mt.majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CFileWriterPin::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t n)
{
    return m_writer->WriteAt(offset, data, n);
}

CFileWriter::CFileWriter() : CBaseFilter(u"File Writer", &m_filterLock, CLSID_FileWriter), m_pin(this) {}

// Covers a writer destroyed without a Stop: the unfinished file is closed and deleted, and the
// target stays as it was.
CFileWriter::~CFileWriter() { DiscardTemporary(); }

HRESULT CFileWriter::QueryInterface(const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IFileSinkFilter || iid == IID_IFileSinkFilter2) {
        AddRef();
        *out = static_cast<IFileSinkFilter2*>(this);
        return S_OK;
    }
    return CBaseFilter::QueryInterface(iid, out);
}

HRESULT CFileWriter::SetFileName(const char16_t* fileName, const MediaType*)
{
    if (!fileName) return E_POINTER;
    CAutoLock lock(*m_lock);
    // Stop renames onto m_target, so the target must not change while a file is being written.
    if (!IsStopped()) return VFW_E_WRONG_STATE;
    const std::u16string name(fileName);
    if (name.empty()) return E_INVALIDARG;
    const std::string target = SystemPathFromUtf16(name);
    if (target.empty() || target.back() == '/') return E_INVALIDARG;
    struct stat st;
    // A target that does not exist yet is fine; only an existing one that is no regular file is
    // refused.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return HresultFromErrno(EISDIR);
    const std::string::size_type slash = target.rfind('/');
    // "a.avi" gives ".", "/a.avi" gives "/", and "/x/a.avi" gives "/x".
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return HresultFromErrno(ENOENT);
    // Creating the temporary file and renaming it both change the folder, so the folder's
    // permissions are what count here.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return HresultFromErrno(errno);
    m_fileName = name;
    m_target = target;
    return S_OK;
}

HRESULT CFileWriter::GetCurFile(std::u16string* fileName, MediaType* mt)
{
    if (!fileName) return E_POINTER;
    *fileName = m_fileName;
    if (mt) *mt = MediaType();
    return S_OK;
}

HRESULT CFileWriter::SetMode(std::uint32_t flags)
{
    if (flags & ~AM_FILE_OVERWRITE) return E_INVALIDARG;
    m_mode = flags;
    return S_OK;
}

HRESULT CFileWriter::GetMode(std::uint32_t* flags)
{
    if (!flags) return E_POINTER;
    *flags = m_mode;
    return S_OK;
}

HRESULT CFileWriter::Pause()
{
    CAutoLock lock(*m_lock);
    // Pausing from Running skips this block and goes on with the file already open.
    if (IsStopped()) {
        if (m_target.empty()) return E_FAIL;
        std::lock_guard<std::mutex> fileLock(m_fileLock);
        const std::string::size_type slash = m_target.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        std::vector<char> pattern;
        // "/x/a.avi" gives "/x/.a.avi.XXXXXX". Staying in the target's folder keeps the later
        // rename within one file system, where it replaces the target in one step.
        const std::string p = folder + "." + base + ".XXXXXX";
        pattern.assign(p.begin(), p.end());
        pattern.push_back('\0');
        // The temporary file is locked while it is written: a sweep of files that
        // killed exports left behind takes only unlocked ones. A sweep may take the
        // new file before the lock holds; then another name is made.
        int fd = -1;
        for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
            // mkstemp overwrites the X characters, so each attempt needs the pattern restored.
            std::copy(p.begin(), p.end(), pattern.begin());
            fd = ::mkstemp(pattern.data());
            if (fd < 0) return HresultFromErrno(errno);
            struct stat held, named;
            // The lock belongs to the open file, not to its name. Comparing device and inode shows
            // that the name still leads to the file just locked.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                ::lstat(pattern.data(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                break;
            ::close(fd);
            fd = -1;
        }
        if (fd < 0) return E_FAIL;
        // mkstemp creates the file with mode 0600. This gives it the mode an ordinary new file
        // would have: a mask of 022 makes 0644. The mask can only be read by setting it, hence the
        // second call.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        m_fd = fd;
        m_temporary = pattern.data();
        m_writeFailed = false;
        m_ran = false;
    }
    return CBaseFilter::Pause();
}

HRESULT CFileWriter::Run(REFERENCE_TIME start)
{
    CAutoLock lock(*m_lock);
    const HRESULT hr = CBaseFilter::Run(start);
    // Stop keeps the file only if this was set since the last start from Stopped.
    if (Succeeded(hr)) m_ran = true;
    return hr;
}

HRESULT CFileWriter::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t n)
{
    // Taken in place of the filter lock, so a write can still finish while Stop holds that one and
    // waits in the base class.
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (m_fd < 0) return VFW_E_WRONG_STATE;
    if (offset < 0 || (!data && n)) return E_INVALIDARG;
    // pwrite may store only part of the data: with 100 bytes asked and 60 written, the next round
    // writes 40 bytes at offset + 60.
    while (n > 0) {
        const ssize_t written = ::pwrite(m_fd, data, n, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // Stays set until the next start from Stopped, so one failed write rejects the whole
            // file even if later writes succeed.
            m_writeFailed = true;
            return HresultFromErrno(written < 0 ? errno : ENOSPC);
        }
        data += written;
        offset += written;
        n -= static_cast<std::size_t>(written);
    }
    return S_OK;
}

void CFileWriter::DiscardTemporary()
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

HRESULT CFileWriter::Stop()
{
    CAutoLock lock(*m_lock);
    // Read before the base class changes the state; a repeated Stop then leaves files alone.
    const bool wasRunning = !IsStopped();
    HRESULT hr = CBaseFilter::Stop();
    if (!wasRunning) return hr;
    std::lock_guard<std::mutex> fileLock(m_fileLock);
    if (m_fd < 0) return hr;
    bool ok = !m_writeFailed;
    // Some write errors are reported only on close, so the result is checked before the rename.
    if (::close(m_fd) != 0) ok = false;
    if (!m_ran) {  // started and stopped again without running: nothing to keep
        m_fd = -1;
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return hr;
    }
    m_fd = -1;
    if (ok && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) ok = false;
    if (!ok) {
        const int err = errno;
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return HresultFromErrno(err ? err : EIO);
    }
    m_temporary.clear();
    return hr;
}

}  // namespace zplat::ds
