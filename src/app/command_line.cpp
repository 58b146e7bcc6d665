/*
 * Turns the program's arguments into one process-wide options record that start-up, playback and
 * output code read later. The first argument is the show path or the help switch, and the rest are
 * switches matched without regard to case. Parsing fills the record it is given, and
 * CommandLineOptions hands out the shared one, so parsing has to come before the code that reads
 * it. Unknown switches are passed over silently.
 */
#include "app/command_line.h"

#include "foundation/message_box.h"
#include "platform/sys/path.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace {

bool IsUrl(const ZString& path)
{
    return path.Contains(ZString(u"://"));
}

// A relative show path is taken against the working directory, so later
// changes of the current folder cannot change which show is meant.
ZString AbsoluteShowPath(const ZString& path)
{
    // Empty paths, URLs and absolute paths pass through unchanged. With the working directory
    // /home/u, shows/a.zm becomes /home/u/shows/a.zm; if the directory cannot be read, the path
    // stays relative.
    if (path.isEmpty() || IsUrl(path) || zplat::IsAbsolutePath(path.View()))
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return ZString::FromUtf8(cwd) + u"/" + path;
}

// Removes every occurrence of an ASCII needle, ignoring case.
void EraseNoCase(ZString& text, const char16_t* needle)
{
    // Matching is done on the lower-case copy and copying from the original, with one index for
    // both, so lowering must keep the length. For /E=Shot and the needle /e=, the index jumps from
    // 0 to 3 and Shot is copied with its capital.
    ZString lower(text);
    lower.MakeLower();
    ZString find(needle);
    find.MakeLower();
    std::u16string result;
    std::u16string_view original = text.View(), low = lower.View(), n = find.View();
    std::size_t i = 0;
    while (i < original.size()) {
        if (!n.empty() && low.substr(i, n.size()) == n) {
            i += n.size();
            continue;
        }
        result.push_back(original[i++]);
    }
    text = ZString(result.c_str());
}

// Stops at the first character that is not a digit, so 12ab gives 12. No digits, or a value above
// 32 bits such as 4294967296, gives 0, which the caller treats as no window.
zplat::NativeWindowId LeadingNumber(const ZString& text)
{
    zplat::NativeWindowId value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        char16_t c = text.GetAt(i);
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + static_cast<zplat::NativeWindowId>(c - u'0');
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return value;
}

}  // namespace

// Created on the first call and shared by reference, so a change made through one caller is seen
// by the others.
ZCommandLineOptions& CommandLineOptions()
{
    static ZCommandLineOptions options;
    return options;
}

ZString CommandLineUsageText()
{
    return ZString(
        u"Plays a ZanthMirova show\n\n"
        u"ZanthMirova [<PATH>] [/?] [/F] [/L] [/Q] [/W=<HWND>] [/S] [/E=<PATH>] [/O=<ORDER>] [/C=<CPU USAGE>]\n\n"
        u"/?\t\tShows this message\n"
        u"/F\t\tFullscreen\n"
        u"/L\t\tLooping\n"
        u"/Q\t\tQuits after playing\n"
        u"/W=<HWND>\tPlays the show in a child window of <HWND> (unsigned decimal number)\n"
        u"/S\t\tSuppress error messages\n"
        u"/E=<PATH>\tExports the last frame as a .BMP file\n"
        u"/O=R\t\tPlays all shows in the show directory in a loop, in random order\n"
        u"/O=A\t\tPlays all shows in the show directory in a loop, in alphabetic order\n"
        u"/C=<CPU USAGE>\tUse a value of 0 for max animation speed (default), use 1 or higher to give more CPU time to other processes.\n"
        u"\n"
        u"Examples:\n"
        u"ZanthMirova media/shows/example1.zm /F \n"
        u"ZanthMirova media/shows/example1.zm /W=1234567 /Q\n"
        u"ZanthMirova media/shows/example1.zm /Q /S /E=\"d:\\temp\\test.bmp\"\n");
}

// Returns false only when the help was shown, so the caller can end without playing; a switch with
// an unusable value still returns true.
bool ParseCommandLine(ZCommandLineOptions& options, int argc, const char* const* argv,
                      const std::function<bool(zplat::NativeWindowId)>& windowExists)
{
    if (argc < 2 || !argv)
        return true;
    ZString first = ZString::FromUtf8(argv[1] ? argv[1] : "");
    // Help is recognised only as the first argument. Anything else in that place is taken as the
    // show path, and switches count from the second argument on.
    if (first.isEqual(ZString(u"/?"))) {
        ShowMessage(CommandLineUsageText(), MESSAGE_INFORMATION);
        return false;
    }
    options.showPath = AbsoluteShowPath(first);

    for (int i = 2; i < argc; ++i) {
        if (!argv[i])
            continue;
        ZString original = ZString::FromUtf8(argv[i]);
        ZString arg(original);
        arg.MakeLower();
        if (arg.isEqual(ZString(u"/f"))) {
            options.fullscreen = true;
        } else if (arg.isEqual(ZString(u"/l"))) {
            options.looping = true;
        } else if (arg.isEqual(ZString(u"/q"))) {
            options.quitAfterPlaying = true;
        } else if (arg.Contains(ZString(u"/w="))) {
            arg.EraseAll(ZString(u"/w="));
            zplat::NativeWindowId id = LeadingNumber(arg);
            // A caller's windowExists replaces the platform's own check. An id of 0 or of a window
            // that does not exist leaves the options as they were, so the show plays in its own
            // window.
            bool exists = id != 0 && (windowExists ? windowExists(id) : zplat::NativeWindowExists(id));
            if (exists) {
                options.parentWindow = id;
                // Playing inside another window implies quitting afterwards, even without /Q.
                options.quitAfterPlaying = true;
            }
        } else if (arg.isEqual(ZString(u"/s"))) {
            options.silent = true;
        } else if (arg.Contains(ZString(u"/e="))) {
            // The switch is matched in any case; the path keeps the case it was given in.
            ZString path(original);
            EraseNoCase(path, u"/e=");
            path.EraseAll(ZString(u"\""));
            // An extension already given is removed before one is added, so Test and Test.BMP both
            // end as Test.bmp.
            EraseNoCase(path, u".bmp");
            path.Append(u".bmp");
            options.exportPicturePath = path;
        } else if (arg.isEqual(ZString(u"/o=r"))) {
            options.order = 1;
        } else if (arg.isEqual(ZString(u"/o=a"))) {
            options.order = 2;
        } else if (arg.Contains(ZString(u"/c="))) {
            arg.EraseAll(ZString(u"/c="));
            // A negative pause would be an endless sleep: it counts as 0.
            options.cpuPause = arg.ToInt() < 0 ? 0 : arg.ToInt();
        }
    }
    return true;
}
