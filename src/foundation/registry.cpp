/*
 * Reads and writes default values in the key store and uses them to tie a file extension to a
 * program. RegisterFileExtension writes the desktop association first, then finds or creates the
 * extension's class name, and stores the open command and icon below that class.
 */
#include "foundation/registry.h"

#include "platform/sys/debug_output.h"
#include "platform/sys/desktop_association.h"
#include "platform/sys/key_store.h"

namespace {

constexpr int kValueBytes = 256;

}  // namespace

ZString ReadClassesRootDefault(const ZString& key)
{
    zplat::KeyValue value;
    if (key.isEmpty() || !zplat::ReadKeyDefault(key.View(), value))
        return ZString();
    if (value.type != zplat::KeyValueType::String)
        return ZString();
    // Two bytes per character plus the terminator: 127 characters take 256 bytes and fit, 128 take
    // 258 and read as empty.
    if ((value.text.size() + 1) * 2 > static_cast<std::size_t>(kValueBytes))
        return ZString();
    return ZString(value.text.c_str());
}

bool WriteClassesRootDefault(const ZString& key, const ZString& value)
{
    // Comparing first avoids a write and a debug line when nothing changes.
    if (ReadClassesRootDefault(key).isEqual(value))
        return true;
    if (key.isEmpty() || !zplat::WriteKeyDefault(key.View(), value.View()))
        return false;
    ZString line(u"Registry Key \"");
    line.Append(key);
    line.Append(u"\" set to \"");
    line.Append(value);
    line.Append(u"\"\n");
    zplat::DebugOutput(line.View());
    return true;
}

bool RegisterFileExtension(const ZString& extension, const ZString& programPath)
{
    ZString bare(extension);
    if (bare.GetAt(0) == u'.')
        bare = ZString(extension.GetBuffer(), 1, extension.GetLength() - 1);
    // The desktop side is our own addition; its result does not change the Part's.
    zplat::WriteDesktopAssociation(bare.ToUtf8(), programPath.ToUtf8());

    ZString className = ReadClassesRootDefault(extension);
    // An existing class name is kept, and the command and icon go below it. Otherwise ".abc" gets
    // "abc_auto_file", which is read back to confirm that it was stored.
    if (className.isEmpty()) {
        className = bare + u"_auto_file";
        WriteClassesRootDefault(extension, className);
        if (!ReadClassesRootDefault(extension).isEqual(className))
            return false;
    }
    // Program and argument are each quoted so that paths with spaces stay whole.
    ZString command(u"\"");
    command.Append(programPath);
    command.Append(u"\" \"%1\"");
    if (!WriteClassesRootDefault(className + u"\\shell\\open\\command", command))
        return false;
    return WriteClassesRootDefault(className + u"\\DefaultIcon", programPath);
}
