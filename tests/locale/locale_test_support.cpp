/*
 * Gives the locale tests their input files and turns results into plain strings. Bytes go through
 * WriteScratchFile into the one folder chosen by ScratchDir, and the returned path is what a test
 * loads. Texts and messages come back as UTF-8, so they compare directly with string literals.
 */
#include "locale_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace locale_test {

std::vector<std::string> MessageCapture::Texts() const
{
    std::vector<std::string> texts;
    for (const MessageBoxRequest& box : m_capture.Shown())
    {
        // The marker makes a comparison with the bare message fail when the icon, buttons or
        // caption differ.
        const bool errorBox = box.icon == MessageIcon::Error && box.buttons == MessageButtons::Ok &&
                              box.caption.isEqual(ZString(kProductCaption));
        texts.push_back((errorBox ? "" : "(not an error box) ") + box.text.ToUtf8());
    }
    return texts;
}

std::string ScratchDir()
{
    // The lambda runs once, so all scratch files of a run share one folder.
    static std::string dir = [] {
        std::string base;
        if (const char* env = std::getenv("ZM_TEST_TMP"); env != nullptr && *env != '\0')
        {
            base = env;
            std::filesystem::create_directories(base);
        }
        else
        {
            char tmpl[] = "/tmp/zm_locale_XXXXXX";
            if (mkdtemp(tmpl) == nullptr)
                throw std::runtime_error("mkdtemp failed");
            base = tmpl;
        }
        return base;
    }();
    return dir;
}

ZString WriteScratchFile(const std::string& name, const std::string& bytes)
{
    const std::string path = ScratchDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so the check below also catches a late write error.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return ZString::FromUtf8(path);
}

std::string Utf16File(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
    {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::string Utf8(const ZString& s)
{
    return s.ToUtf8();
}

} // namespace locale_test
