#pragma once
// Helpers of the locale tests: scratch files, byte builders and a capture of
// the messages shown through the message box.
#include "foundation/message_box.h"
#include "foundation/zstring.h"

#include <string>
#include <vector>

namespace locale_test {

// Every message shown while the capture lives, as UTF-8. The locale only
// ever shows error boxes; any other kind is recorded with a marker.
class MessageCapture
{
public:
    std::vector<std::string> Texts() const;

private:
    MessageBoxCapture m_capture;
};

// A scratch folder for this test program (ZM_TEST_TMP or a fresh temporary folder).
std::string ScratchDir();
// Writes the bytes into the scratch folder and gives the full path.
ZString WriteScratchFile(const std::string& name, const std::string& bytes);
// UTF-16 little-endian with the FF FE mark.
std::string Utf16File(const std::u16string& text);

std::string Utf8(const ZString& s);

} // namespace locale_test
