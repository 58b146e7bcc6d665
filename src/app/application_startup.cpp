// Start-up: every process-wide singleton in its order, the first show; and
// shut-down: the settings saved, everything deleted in its order.
#include "app/application.h"

#include "app/application_hooks.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "engine/texture_manager.h"
#include "export/midi_input.h"
#include "export/movie_exporter.h"
#include "foundation/charsets.h"
#include "foundation/display_path.h"
#include "foundation/font_list.h"
#include "foundation/message_box.h"
#include "foundation/registry.h"
#include "engine/effect_catalogue.h"
#include "engine/shader_effect_manager.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_outline.h"
#include "geometry/quality_setting.h"
#include "geometry/mesh_texture_source.h"
#include "geometry/shadow_volume.h"
#include "locale/zlocale.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/desktop_association.h"
#include "platform/sys/path.h"
#include "platform/win/accelerators.h"
#include "platform/win/window_input.h"
#include "resources/resources.h"
#include "show/show.h"
#include "sources/download_cache.h"
#include "sources/media_folders.h"
#include "sources/pool.h"
#include "sources/source_files.h"
#include "sources/source_settings.h"

using namespace zplat;

namespace {

// The mesh registry, one per run like the other managers.
ZMeshManager* g_meshManager = nullptr;
// The demonstration show of the favourites list.
constexpr const char16_t* kOnlineDemoLink = u"http://www.zanthmirova.example/shows/demo.zm";
// InitApplication hands out this object's address through SetShowDevice, and ShutdownApplication
// takes it back only if it is still the one in use.
ZRenderShowDevice g_showDevice;

// .X models take their material textures from the texture manager.
class ZManagerTextureSource final : public ZMeshTextureSource
{
public:
    // Reads the global on each call, so a request made before the texture manager exists or after
    // it is deleted gets null instead of a texture.
    ZTexture* FindOrLoadTexture(const ZString& name) override
    {
        return g_pTextureManager ? g_pTextureManager->FindOrLoadTexture(name) : nullptr;
    }
    // The reference is given back through the texture itself, not through the manager; null is
    // accepted because FindOrLoadTexture can return it.
    void ReleaseTexture(ZTexture* texture) override
    {
        if (texture)
            texture->Release();
    }
    // A null texture gives the empty stage. With defaultBounds the local copy's bounds are widened
    // to the full 0 to 1 range, so the texture's own stage keeps its bounds.
    ZTextureStage GetTextureStage(ZTexture* texture, bool defaultBounds) override
    {
        if (!texture)
            return ZTextureStage::Empty();
        ZTextureStage stage = texture->GetTextureStage();
        if (defaultBounds)
        {
            stage.leftU = 0.0f;
            stage.rightU = 1.0f;
            stage.topV = 0.0f;
            stage.bottomV = 1.0f;
        }
        return stage;
    }
};
ZManagerTextureSource g_meshTextureSource;
}  // namespace

// An overridden home or a build folder rules registration out whatever the other facts say.
// Otherwise an installed program registers at each editor start, even over an existing
// association, while one that is not installed registers only if the association is missing.
bool ShouldRegisterShowExtension(const ZAssociationFacts& facts)
{
    if (facts.homeOverridden || facts.inBuildFolder)
        return false;
    return facts.installed || facts.associationMissing;
}

void ZAppServices::RegisterShowExtension()
{
    ZAssociationFacts facts;
    facts.homeOverridden = zplat::ProgramHomeIsOverridden();
    facts.inBuildFolder = zplat::ProgramIsInBuildFolder();
    // Installed is inferred: a program folder that cannot be written to counts as an installation.
    facts.installed = !zplat::ProgramFolderIsWritable();
    // Either half missing is enough: the desktop association for zm, or a default value for .zm in
    // the classes root.
    facts.associationMissing =
        !zplat::DesktopAssociationExists("zm") || ReadClassesRootDefault(u".zm").isEmpty();
    if (ShouldRegisterShowExtension(facts))
        RegisterFileExtension(u".zm", ZString::FromUtf8(ProgramPath()));
}

// Must run before the bars are created. The shipped skin is the last resort and is not checked
// itself; the replacement is made in the same settings object that ShutdownApplication saves.
void ZApplication::FallBackFromRefusedSkin(ZSettings& settings)
{
    // Checked once here, so a refused skin is reported once rather than by
    // each bar, and the bars draw the shipped skin's buttons instead of blanks.
    const ZString shipped = ZSettings::ShippedSkinPath();
    if (settings.GetSkin() != shipped && !m_services->CheckSkin(settings.GetSkin()))
        settings.SetSkin(shipped);
}

void ZApplication::PlaceWindowFromSettings()
{
    ZSettings* settings = GetSettings();
    WindowHandle w = GetRenderWindow();
    if (!settings || !w)
        return;
    // The size comes from the stored edges before the corner is clamped. A stored left of -50 and
    // right of 200 gives left 0 and width 250, which is then raised to 320.
    ZSettingsRect r = settings->GetWindow1();
    int left = r.left < 0 ? 0 : r.left;
    int top = r.top < 0 ? 0 : r.top;
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    if (width < 320)
        width = 320;
    if (height < 240)
        height = 240;
    int screenW = 0, screenH = 0;
    m_services->GetScreenSize(screenW, screenH);
    // A corner beyond the screen, say left 2500 on a screen 1920 wide, goes back to 0 while the
    // size is kept. If the screen size stays 0, both tests hold and the window goes to the top
    // left.
    if (left >= screenW)
        left = 0;
    if (top >= screenH)
        top = 0;
    // Window1 is the outer rectangle, as MoveWindow takes it; the frame is known
    // once the window is shown.
    ShowWindow(w, true);
    MoveWindow(w, {left, top, left + width, top + height});
    HandleSizeChange();
}

// Creates the singletons in dependency order, then opens the first show. An early return leaves
// what exists so far in place; ShutdownApplication tests each global before deleting it, so it
// copes with a start that stopped halfway.
HRESULT ZApplication::InitApplication()
{
    InstallHooks();
    SetShowDevice(&g_showDevice);
    RequestTimerResolution();

    // Comes first because the sweep below already needs a folder from it.
    g_pMediaFolders = new ZMediaFolders();
    NoteLifecycle("+ZMediaFolders");
    // Movies whose export was killed leave their unfinished files in the AVI folder.
    SweepKilledExports(g_pMediaFolders->GetFolder(PathExportsAvi));

    // One object serves both the application and the sources. Both pointers are set here and must
    // both be cleared before the object is deleted.
    ZSettings* settings = new ZSettings();
    SetSettings(settings);
    SetSourceSettings(settings);
    settings->LoadSettings();
    // A list that loads empty gets the demo entry, so the favourites are not empty after start-up.
    if (settings->favorites.GetCount() == 0)
        settings->favorites.Add(ZFavoriteEntry{u"Online Demo", kOnlineDemoLink, 0});
    NoteLifecycle("+ZSettings");

    g_pDownloadCache = new ZDownloadCache();
    NoteLifecycle("+ZDownloadCache");

    // Both take the quality from the settings, so LoadSettings must have run by now.
    SetGeometryQualitySetting(settings->quality);
    SetTextureQualitySetting(settings->quality);

    // The buffers are allocated in this order and the first failure skips the rest. The locale
    // does not exist yet, so the message cannot come from its texts.
    if (!ZMeshOutline::AllocateBuffers() || !ZMeshCreator::AllocateBuffers() || !ZShadowVolume::AllocateBuffer()) {
        ShowMessage(ZString(u"This computer does not have enough RAM memory to run ") + u"ZanthMirova DX9",
                    MESSAGE_ERROR);
        return E_FAIL;
    }
    NoteLifecycle("+WorkBuffers");

    g_pLocale = new ZLocale();
    g_pLocale->Load(settings->GetLocale());
    NoteLifecycle("+ZLocale");

    // Inside a parent window the stored position does not apply, so the placement is left out.
    const ZCommandLineOptions& options = CommandLineOptions();
    if (!options.parentWindow)
        PlaceWindowFromSettings();
    // The keys of the accelerator table work in every window of the program.
    if (GetRenderWindow())
        InstallAccelerators(FindAcceleratorResource(IDR_ACCELERATORS), GetRenderWindow());

    g_pTextureManager = new ZTextureManager();
    // Set only once the texture manager exists, and before the mesh manager, so that models find
    // their textures from the first load.
    SetMeshTextureSource(&g_meshTextureSource);
    NoteLifecycle("+ZTextureManager");
    g_meshManager = new ZMeshManager();
    NoteLifecycle("+ZMeshManager");
    g_pShaderEffectManager = new ZShaderEffectManager();
    NoteLifecycle("+ZShaderEffectManager");
    g_pPoolManager = new ZPoolManager();
    NoteLifecycle("+ZPoolManager");

    ZFontList* fonts = new ZFontList();
    SetFontList(fonts);
    NoteLifecycle("+ZFontList");
    if (!FillFontList(*fonts) || !CheckCharsetTable())
        return E_FAIL;
    // Faces are measured through their character meshes, on first use.
    InstallFontExtentMeasurer();

    new ZEffectCatalogue();  // registers itself as the instance
    NoteLifecycle("+ZEffectCatalogue");

    // No show path means the editor, with tool window and menus; a path means the player.
    // AskSaveChanges later tells the two apart by whether the tool window exists.
    if (options.showPath.isEmpty()) {
        m_services->RegisterShowExtension();
        FallBackFromRefusedSkin(*settings);
        if (!m_services->CreateToolWindow())
            return E_FAIL;
        if (settings->browserMode)
            m_services->CreateBrowserBar();
        m_services->ApplyLanguage();
        if (!settings->attachMenuToRenderWindow)
            m_services->MoveMenu();
        m_skinInputEnabled = true;
        // The first show is sought in steps, each tried only while m_show is still null: the home
        // page, a random pick from the start-up folder, then a new text show. OpenShow leaves
        // m_show untouched when it fails, which is what makes these tests work.
        if (!settings->GetHomePage().isEmpty())
            OpenShow(0, settings->GetHomePage(), false, true, true, true);
        if (!m_show) {
            ZString startup = SourceExeDirectory();
            startup.Append(u"\\Media\\Shows\\Startup\\x.zm");
            ZString pick = PickShowInFolder(startup, true);
            if (!pick.isEmpty())
                OpenShow(GetRenderWindow(), pick, false, false, true, true);
        }
        if (!m_show)
            NewShow(u"Zanth\nMirova", ZString());
        if (!m_show)
            return E_FAIL;
    } else {
        // The player has no tool window, so the skin matters only for the browser bar, which is
        // left out inside a parent window.
        if (settings->browserMode && !options.parentWindow) {
            FallBackFromRefusedSkin(*settings);
            m_services->CreateBrowserBar();
        }
        m_services->ApplyLanguage();
        m_skinInputEnabled = true;
        // Asks for the window to be fitted to the show, but OpenShow drops that request when there
        // is a parent window or the program is not windowed.
        OpenShow(0, options.showPath, true, true, true, true);
        // A snapshot is asked of the named show: without it the run fails
        // rather than picture the default show in its place.
        if (!m_show && !options.exportPicturePath.isEmpty())
            return D3DAPPERR_MEDIANOTFOUND;
        if (!m_show)
            NewShow(u"Zanth\nMirova", ZString());
        if (!m_show)
            return E_FAIL;
        // Set before playback starts, so the first run already knows whether to loop.
        m_looping = options.looping;
        if (options.fullscreen)
            PlayFullscreen();
        else
            Play(0.0f);
    }
    // Shows, pictures and videos dropped on the render window open (WM_DROPFILES).
    if (GetRenderWindow())
        DragAcceptFiles(GetRenderWindow(), true);
    return S_OK;
}

bool ZApplication::FillFontList(ZFontList& fonts)
{
    return fonts.Fill(nullptr);
}

// Saves the settings while the windows and the show they describe still exist, then deletes users
// before what they use: the show and exporter first, then the managers, and the settings and media
// folders near the end.
HRESULT ZApplication::ShutdownApplication()
{
    InstallAccelerators(nullptr, 0);
    if (ZSettings* settings = GetSettings()) {
        if (GetRenderWindow()) {
            // The outer rectangle, the form in which PlaceWindowFromSettings hands it back to
            // MoveWindow.
            Rect r = GetWindowRect(GetRenderWindow());
            settings->SetWindow1({r.left, r.top, r.right, r.bottom});
        }
        Rect tool;
        if (m_services->GetToolWindowRect(tool))
            settings->SetWindow2({tool.left, tool.top, tool.right, tool.bottom});
        if (m_show)
            settings->par = m_show->GetPixelAspectRatio();
        // Settings have no message of their own: a failed save is a warning on the terminal.
        if (!settings->SaveSettings())
            zplat::UserWarning((ZString(u"Could not save the settings to \"") +
                                DisplayPath(SettingsFilePath()) + u"\"\n").View());
    }
    // Only after the tool window's rectangle has been read above.
    m_services->DestroyBars();
    // The show has to go before the managers, or what it still holds would be outstanding when
    // their CheckAllReleased runs.
    if (m_show) {
        m_show.reset();
        NoteLifecycle("-ZShow");
    }
    if (m_exporter) {
        m_exporter.reset();
        NoteLifecycle("-ZMovieExporter");
    }
    m_exportSource.reset();
    if (m_midiInput) {
        m_midiInput->Close();
        m_midiInput.reset();
        NoteLifecycle("-ZMidiInput");
    }
    if (ZEffectCatalogue* catalogue = ZEffectCatalogue::GetInstance()) {
        // The instance pointer is cleared first, so GetInstance cannot return a catalogue that is
        // being deleted.
        ZEffectCatalogue::ClearInstance();
        delete catalogue;
        NoteLifecycle("-ZEffectCatalogue");
    }
    if (ZFontList* fonts = GetFontList()) {
        SetFontList(nullptr);
        delete fonts;
        NoteLifecycle("-ZFontList");
    }
    if (g_pPoolManager) {
        g_pPoolManager->CheckAllReleased();
        delete g_pPoolManager;
        g_pPoolManager = nullptr;
        NoteLifecycle("-ZPoolManager");
    }
    // Works on a local copy because the destructor resets the global itself; the other managers'
    // globals are set to null by hand.
    if (ZShaderEffectManager* effects = g_pShaderEffectManager) {
        effects->CheckAllReleased();
        delete effects;  // clears the global
        NoteLifecycle("-ZShaderEffectManager");
    }
    if (g_meshManager) {
        g_meshManager->CheckAllReleased();
        delete g_meshManager;
        g_meshManager = nullptr;
        NoteLifecycle("-ZMeshManager");
    }
    if (g_pTextureManager) {
        g_pTextureManager->CheckAllReleased();
        // Detached before the manager is deleted. The mesh manager is already gone by now, so its
        // models no longer need the source.
        SetMeshTextureSource(nullptr);
        delete g_pTextureManager;
        g_pTextureManager = nullptr;
        NoteLifecycle("-ZTextureManager");
    }
    if (g_pLocale) {
        delete g_pLocale;
        g_pLocale = nullptr;
        NoteLifecycle("-ZLocale");
    }
    if (g_pDownloadCache) {
        delete g_pDownloadCache;
        g_pDownloadCache = nullptr;
        NoteLifecycle("-ZDownloadCache");
    }
    // The settings outlive the managers and the locale; both pointers to them are cleared before
    // the delete.
    if (ZSettings* settings = GetSettings()) {
        SetSourceSettings(nullptr);
        SetSettings(nullptr);
        delete settings;
        NoteLifecycle("-ZSettings");
    }
    if (g_pMediaFolders) {
        delete g_pMediaFolders;
        g_pMediaFolders = nullptr;
        NoteLifecycle("-ZMediaFolders");
    }
    // The work buffers are freed in the reverse of the order in which InitApplication allocated
    // them.
    ZShadowVolume::FreeBuffer();
    ZMeshCreator::FreeBuffers();
    ZMeshOutline::FreeBuffers();
    NoteLifecycle("-WorkBuffers");
    if (GetShowDevice() == &g_showDevice)
        SetShowDevice(nullptr);
    return S_OK;
}
