#pragma once
// Scratch folders for the platform tests.
#include <cstdlib>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>

namespace zmtest {

// A fresh folder below ZM_TEST_TMP (or /tmp) that the test may fill.
inline std::string MakeScratchFolder(const char* tag)
{
    const char* base = std::getenv("ZM_TEST_TMP");
    std::string root = (base && *base) ? base : "/tmp";
    ::mkdir(root.c_str(), 0777);
    std::string templ = root + "/" + tag + "-XXXXXX";
    char* made = ::mkdtemp(templ.data());
    return made ? std::string(made) : root;
}

}  // namespace zmtest
