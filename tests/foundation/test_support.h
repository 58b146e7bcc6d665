#pragma once
// Scratch folders and raw file helpers for the foundation tests.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>

namespace zmtest {

// A fresh folder below ZM_TEST_TMP (or /tmp).
inline std::string MakeScratchFolder(const char* tag)
{
    const char* base = std::getenv("ZM_TEST_TMP");
    std::string root = (base && *base) ? base : "/tmp";
    ::mkdir(root.c_str(), 0777);
    std::string templ = root + "/" + tag + "-XXXXXX";
    char* made = ::mkdtemp(templ.data());
    return made ? std::string(made) : root;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace zmtest
