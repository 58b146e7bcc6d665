/*
 * Gives a test its own directory tree with helpers to build, address and read files in it; only
 * one instance should live at a time, because each sets and then unsets the same environment
 * variable.
 */
#pragma once
// A scratch program folder for one test: ZANTHMIROVA_HOME points at a fresh
// folder below ZM_TEST_TMP (or /tmp), removed again at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/zstring.h"

class ScratchHome
{
public:
    ScratchHome()
    {
        const char* base = std::getenv("ZM_TEST_TMP");
        std::filesystem::path root = base && *base ? base : "/tmp";
        std::filesystem::create_directories(root);
        // mkdtemp replaces the six X characters in place, so the string holds the real folder name
        // afterwards.
        std::string pattern = (root / "sources-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        setenv("ZANTHMIROVA_HOME", m_folder.c_str(), 1);
    }
    ~ScratchHome()
    {
        unsetenv("ZANTHMIROVA_HOME");
        // The overload taking an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ec);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::string& Folder() const { return m_folder; }
    // A path below the folder, '/'-separated.
    std::string At(const std::string& relative) const { return m_folder + "/" + relative; }
    ZString Z(const std::string& relative = "") const
    {
        return ZString::FromUtf8(relative.empty() ? m_folder : At(relative));
    }

    // Creates missing parent folders and replaces an existing file. The temporary stream closes at
    // the end of its statement, so the bytes can be read as soon as this returns.
    void Write(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::path p = At(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(At(relative)); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(At(relative)); }
    // A file that cannot be opened reads as an empty string; use Exists to tell the two apart.
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(At(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_folder;
};
