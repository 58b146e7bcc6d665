#include "foundation/zfile.h"

ZFile::ZFile(const ZString& path, bool write) : m_write(write)
{
    std::string p = path.ToUtf8();
    m_ok = write ? m_file.OpenWrite(p) : m_file.OpenRead(p);
}

ZFile::~ZFile()
{
    Close();
}

bool ZFile::Close()
{
    if (!m_ok)
        return !m_write;  // a write that never opened did not save anything
    bool done = m_file.Close();
    return done;
}

void ZFile::Abandon()
{
    m_file.Abandon();
}

bool ZFile::Read(void* buffer, int n)
{
    if (!m_ok || n < 0)
        return false;
    return m_file.Read(buffer, static_cast<std::size_t>(n));
}

bool ZFile::Write(const void* buffer, int n)
{
    if (!m_ok || n < 0)
        return false;
    return m_file.Write(buffer, static_cast<std::size_t>(n));
}

std::int64_t ZFile::Tell() const
{
    return m_ok ? m_file.Tell() : 0;
}

void ZFile::Seek(std::int64_t position)
{
    if (m_ok)
        m_file.Seek(position);
}

bool ZFile::WriteZeros(int n)
{
    if (n < 1)
        return true;
    bool result = false;
    const unsigned char zero = 0;
    for (int i = 0; i < n; ++i)
        result = Write(&zero, 1);
    return result;
}
