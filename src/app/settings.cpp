/*
 * Holds the program's settings and carries them to and from a text table file whose lines start
 * with a key. Loading checks the header line, then accepts the keys in any order and skips unknown
 * ones, so a key that does not occur leaves its value as it was. Saving and loading must agree on
 * key names and column order, and the recent shows also depend on the order of their lines. The
 * rest of the program reaches the settings object through a global pointer, which is null until it
 * is set.
 */
#include "app/settings.h"

#include "foundation/text_table_file.h"
#include "platform/sys/file.h"
#include "platform/sys/path.h"
#include "sources/media_folders.h"

#include <cmath>
#include <string_view>

namespace {

// Only the pointer is kept and nothing here deletes the object, so its owner must keep it alive
// while it is set.
ZSettings* g_settings = nullptr;

ZString ProgramFolderText()
{
    return ZString::FromUtf8(zplat::ProgramFolder());
}

// A folder of that name does not count as a file, and an empty path is answered without asking the
// file system.
bool FileExists(const ZString& path)
{
    return !path.isEmpty() && zplat::PathExists(path.ToUtf8()) && !zplat::IsFolder(path.ToUtf8());
}

bool FolderExists(const ZString& path)
{
    return !path.isEmpty() && zplat::IsFolder(path.ToUtf8());
}

// Column 0 holds the key, so the four numbers start at column 1.
ZSettingsRect ReadRect(const ZTextTableFile& file)
{
    return {file.GetInt(1), file.GetInt(2), file.GetInt(3), file.GetInt(4)};
}

// With twoValues only left and top are written. Window2 is saved this way, so its right and bottom
// are not kept in the file.
void WriteRect(ZTextTableFile& file, const char16_t* key, const ZSettingsRect& r, bool twoValues)
{
    file.WriteString(ZString(key));
    file.WriteInt(r.left);
    file.WriteInt(r.top);
    if (!twoValues) {
        file.WriteInt(r.right);
        file.WriteInt(r.bottom);
    }
    file.EndLine();
}

// Exports divide by the frame rate: keep it within the values the frame-rate list offers.
float ClampFps(float fps)
{
    // The negated test also catches a value that is not a number, for which every comparison is
    // false. So 0 becomes 1, 250 becomes 100 and 29.97 stays.
    if (!(fps >= 1.0f))
        return 1.0f;
    return fps > 100.0f ? 100.0f : fps;
}

}  // namespace

// Beside the program, or in the user's configuration folder for an installed program.
ZString SettingsFilePath()
{
    return ZString::FromUtf8(zplat::SettingsFolder()) + u"\\ZanthMirova.ini";
}

ZSettings* GetSettings()
{
    return g_settings;
}

void SetSettings(ZSettings* settings)
{
    g_settings = settings;
}

ZString ZSettings::ShippedSkinPath()
{
    return ProgramFolderText() + u"\\media\\skins\\skin.bmp";
}

// Skin and trusted extensions have usable values before any file is read, and keep them if loading
// fails.
ZSettings::ZSettings() : m_skin(ShippedSkinPath()), m_trustedExtensions(DefaultTrustedExtensions()) {}

bool ZSettings::LoadSettings()
{
    return LoadSettingsFrom(SettingsFilePath());
}

// False is returned only before the first setting is read, so a failed load changes nothing. Once
// the header matches the result is true, whatever the later lines hold.
bool ZSettings::LoadSettingsFrom(const ZString& path)
{
    if (!FileExists(path))
        return false;
    ZTextTableFile file(path, false);
    if (!file.IsOk() || !file.IsOpen() || !file.ReadLine())
        return false;
    if (!file.GetString(0).isEqual(ZString(u"ZanthMirova")) || !file.GetString(1).isEqual(ZString(u"Settings")))
        return false;

    // Each line's key is taken once and compared in place with the names below.
    ZString lineKey;
    auto is = [&](const char16_t* key) { return lineKey.View() == std::u16string_view(key); };
    // Exactly "Y" means true; any other text, an empty one included, reads as false.
    auto flag = [&]() { return file.GetString(1).isEqual(ZString(u"Y")); };
    while (file.ReadLine()) {
        lineKey = file.GetString(0);
        if (is(u"Window1")) {
            m_window1 = ReadRect(file);
        } else if (is(u"Window2")) {
            m_window2 = ReadRect(file);
        } else if (is(u"SafeArea")) {
            m_safeArea = ReadRect(file);
        } else if (is(u"Locale")) {
            // A path whose file no longer exists is ignored, here and for the skin, so the value
            // held before stays in use.
            if (FileExists(file.GetString(1)))
                m_locale = file.GetString(1);
        } else if (is(u"Skin")) {
            if (FileExists(file.GetString(1)))
                m_skin = file.GetString(1);
        } else if (is(u"FPS")) {
            fps = ClampFps(file.GetFloat(1));
        } else if (is(u"PAR")) {
            par = file.GetFloat(1);
        } else if (is(u"ExportPictureMethod")) {
            exportPictureMethod = file.GetInt(1);
        } else if (is(u"ExportMovieMethod")) {
            exportMovieMethod = file.GetInt(1);
        } else if (is(u"Quality")) {
            quality = file.GetInt(1);
        } else if (is(u"FieldRendering")) {
            fieldRendering = file.GetInt(1);
        } else if (is(u"VJ_MIDIChannel")) {
            vjMidiChannel = file.GetInt(1);
        } else if (is(u"DaysInCache")) {
            daysInCache = file.GetInt(1);
        } else if (is(u"Blur")) {
            blur = flag();
        } else if (is(u"ScaleDown")) {
            scaleDown = flag();
        } else if (is(u"ExportLoopingAnimation")) {
            exportLoopingAnimation = flag();
        } else if (is(u"VJ_Fullscreen")) {
            vjFullscreen = flag();
        } else if (is(u"AttachMenuToRenderWindow")) {
            attachMenuToRenderWindow = flag();
        } else if (is(u"BrowserMode")) {
            browserMode = flag();
        } else if (is(u"ConnectToInternet")) {
            connectToInternet = flag();
        } else if (is(u"StreamFromInternet")) {
            streamFromInternet = flag();
        } else if (is(u"EncoderName")) {
            m_encoderName = file.GetString(1);
        } else if (is(u"VideoCaptureDeviceName")) {
            m_videoCaptureDeviceName = file.GetString(1);
        } else if (is(u"HomePage")) {
            m_homePage = file.GetString(1);
        } else if (is(u"TrustedExtensions")) {
            m_trustedExtensions = file.GetString(1);
        } else if (is(u"RecentShow")) {
            // Each line goes to the front of the list, so the last RecentShow line in the file
            // becomes the newest entry.
            AddRecentShow(file.GetString(1));
        } else if (is(u"Favorite")) {
            ZFavoriteEntry entry;
            entry.name = file.GetString(1);
            entry.link = file.GetString(2);
            entry.folder = file.GetInt(3);
            favorites.Add(entry);
        } else if (g_pMediaFolders && lineKey.StartsWith(u"Path")) {
            // "Path7" leaves "7" and sets folder type 7, while "Path17" is out of range and
            // "PathX" becomes -1. The limit of two characters keeps long digit strings away from
            // ToInt.
            ZString number(lineKey);
            number.RightOf(ZString(u"Path"));
            bool digits = !number.isEmpty() && number.GetLength() <= 2;
            for (int i = 0; i < number.GetLength(); ++i)
                digits = digits && number.GetAt(i) >= u'0' && number.GetAt(i) <= u'9';
            int type = digits ? number.ToInt() : -1;
            if (type >= 0 && type <= 16 && FolderExists(file.GetString(1)))
                g_pMediaFolders->SetFolder(type, file.GetString(1));
        }
    }
    return true;
}

bool ZSettings::SaveSettings(const ZString& path)
{
    // An empty path stands for the program's own settings file, and only then is the folder
    // created; for a given path nothing is created here.
    if (path.isEmpty())
        zplat::MakeFolders(zplat::SettingsFolder());  // the user's folder may not exist yet
    ZTextTableFile file(path.isEmpty() ? SettingsFilePath() : path, true);
    if (!file.IsOk())
        return false;
    // A header line stands in the file exactly as handed over; older builds wrote it
    // as two tab-separated tokens, which still reads back the same.
    file.EndLine(ZString(u"ZanthMirova Settings"));
    WriteRect(file, u"Window1", m_window1, false);
    WriteRect(file, u"Window2", m_window2, true);
    file.WriteTagString(ZString(u"Locale"), m_locale);
    file.WriteTagString(ZString(u"Skin"), m_skin);
    WriteRect(file, u"SafeArea", m_safeArea, false);
    file.WriteTagFloat(ZString(u"FPS"), fps);
    file.WriteTagInt(ZString(u"ExportPictureMethod"), exportPictureMethod);
    file.WriteTagInt(ZString(u"ExportMovieMethod"), exportMovieMethod);
    file.WriteTagString(ZString(u"EncoderName"), m_encoderName);
    file.WriteTagString(ZString(u"VideoCaptureDeviceName"), m_videoCaptureDeviceName);
    file.WriteTagFloat(ZString(u"PAR"), par);
    file.WriteTagInt(ZString(u"Quality"), quality);
    file.WriteTagBool(ZString(u"Blur"), blur);
    file.WriteTagBool(ZString(u"ScaleDown"), scaleDown);
    file.WriteTagInt(ZString(u"FieldRendering"), fieldRendering);
    file.WriteTagBool(ZString(u"ExportLoopingAnimation"), exportLoopingAnimation);
    file.WriteTagInt(ZString(u"VJ_MIDIChannel"), vjMidiChannel);
    file.WriteTagBool(ZString(u"VJ_Fullscreen"), vjFullscreen);
    file.WriteTagBool(ZString(u"AttachMenuToRenderWindow"), attachMenuToRenderWindow);
    file.WriteTagBool(ZString(u"BrowserMode"), browserMode);
    file.WriteTagString(ZString(u"HomePage"), m_homePage);
    file.WriteTagInt(ZString(u"DaysInCache"), daysInCache);
    file.WriteTagBool(ZString(u"ConnectToInternet"), connectToInternet);
    file.WriteTagString(ZString(u"TrustedExtensions"), m_trustedExtensions);
    file.WriteTagBool(ZString(u"StreamFromInternet"), streamFromInternet);
    // The oldest entry is written first because loading puts each line in front: a list A, B, C is
    // saved as C, B, A and comes back as A, B, C. Empty slots are written too, but AddRecentShow
    // skips them.
    for (int i = kRecentShows - 1; i >= 0; --i)
        file.WriteTagString(ZString(u"RecentShow"), m_recent[i]);
    if (g_pMediaFolders) {
        // The same range, 0 to 16, is accepted when loading, so the two bounds must change
        // together.
        for (int i = 0; i <= 16; ++i)
            file.WriteTagString(ZString(u"Path") + ZString(i, 1, 10), g_pMediaFolders->GetFolder(i));
    }
    for (int i = 0; i < favorites.GetCount(); ++i) {
        ZFavoriteEntry entry;
        // Name, link and folder must stay in this order, as loading takes them from columns 1, 2
        // and 3.
        favorites.GetEntry(i, entry);
        file.WriteString(ZString(u"Favorite"));
        file.WriteString(entry.name);
        file.WriteString(entry.link);
        file.WriteInt(entry.folder);
        file.EndLine();
    }
    return file.Close();
}

// An index outside the list gives an empty string, the same as an unused slot.
ZString ZSettings::GetRecentShow(int i) const
{
    if (i < 0 || i >= kRecentShows)
        return ZString();
    return m_recent[i];
}

void ZSettings::AddRecentShow(const ZString& path)
{
    if (path.isEmpty())
        return;
    int found = -1;
    for (int i = 0; i < kRecentShows; ++i) {
        if (m_recent[i].isEqualNoCase(path)) {
            found = i;
            break;
        }
    }
    // Names that differ only in case are two files here: the front entry takes the
    // spelling just opened, so the list reopens the file the user had.
    if (found == 0) {
        m_recent[0] = path;
        return;
    }
    // A known path moves up from its place, and a new one pushes out the last entry. With A, B, C,
    // D, opening C gives found 2: A and B move down one, C goes to the front and D stays, giving
    // C, A, B, D.
    int last = found > 0 ? found : kRecentShows - 1;
    // The loop runs downwards so that each entry is copied before it is overwritten.
    for (int i = last; i > 0; --i)
        m_recent[i] = m_recent[i - 1];
    m_recent[0] = path;
}

void ZSettings::ClearRecentShows()
{
    for (ZString& entry : m_recent)
        entry = ZString();
}
