// The download cache's index file, read as the cache starts in a scratch program folder.
#include <stdlib.h>

#include "fuzz_support.h"
#include "platform/sys/file.h"
#include "sources/download_cache.h"
#include "sources/media_folders.h"
#include "sources/source_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ZSourceSettingsValues settings;
    static ZMediaFolders* folders = [] {
        zmfuzz::SilenceOutput();
        setenv("ZANTHMIROVA_HOME", zmfuzz::ScratchFolder().c_str(), 1);
        SetSourceSettings(&settings);
        auto* made = new ZMediaFolders();
        g_pMediaFolders = made;
        return made;
    }();
    (void)folders;
    zplat::MakeFolder(zmfuzz::ScratchFolder() + "/Media");
    zplat::MakeFolder(zmfuzz::ScratchFolder() + "/Media/Cache");
    zmfuzz::WriteInput("Media/Cache/index.txt", data, size);
    zmfuzz::WriteInput("Media/Cache/keep.png", reinterpret_cast<const std::uint8_t*>("k"), 1);
    ZDownloadCache cache;
    cache.Lookup(u"http://h/keep.png");
    cache.Clear();  // the next input starts from its own index
    return 0;
}
