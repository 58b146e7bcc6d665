// .X models through the whole load: the file goes to the reader program, its answer
// comes back checked and becomes a mesh. A crash of the importer ends only the reader,
// but the fuzzer must still see it: every crash or time-out of the reader is printed
// with its status and what the reader wrote to standard error, and one whose report
// runs through our own code in the reader (not only the importer library) stops the
// fuzzer as a crash of this target. One reader in its serve mode takes input after
// input (a reader start per input would set the pace); it is started again after a
// crash or time-out, and its leak check runs once, at its end when the target ends.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/xfile/xfile_loader.h"
#include "platform/xfile/xfile_reader_process.h"

namespace {

void SeeReaderEnd(zplat::XFileReaderResult result, const zplat::XFileReaderEnd& end)
{
    if (result != zplat::XFileReaderResult::Crashed && result != zplat::XFileReaderResult::TimedOut)
        return;
    const int status = end.status;
    std::fprintf(stderr, "xfile reader: %s, status %d (%s %d)\n%s", zplat::XFileReaderResultText(result), status,
                 status >= 0 && WIFSIGNALED(status) ? "signal" : "exit code",
                 status < 0 ? -1 : WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status),
                 end.errorText.c_str());
    if (zmfuzz::ReportIsOutOfMemory(end.errorText))
    {
        std::fprintf(stderr, "xfile reader: met its memory limit\n");
        return;
    }
    if (zmfuzz::ReportNamesOurCode(end.errorText, {"src/xfile_reader/", "src/platform/xfile/", "zanthmirova-xfile+"}))
    {
        std::fprintf(stderr, "xfile reader: the crash runs through our own code\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        zmfuzz::SilenceOutput();
        zplat::SetXFileReaderObserver(&SeeReaderEnd);
        zplat::SetXFileReaderServed(true);
        std::atexit([] { zplat::SetXFileReaderServed(false); });
        return true;
    }();
    (void)ready;
    const std::string path = zmfuzz::WriteInput("input.x", data, size);
    const std::u16string wide(path.begin(), path.end());
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    ID3DXMesh* mesh = nullptr;
    if (SUCCEEDED(D3DXLoadMeshFromXW(wide.c_str(), D3DXMESH_SYSTEMMEM, nullptr, &adjacency, &materials, nullptr,
                                     &count, &mesh)))
    {
        if (materials)
        {
            const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
            for (DWORD i = 0; i < count; ++i)
                if (records[i].pTextureFilename)
                    (void)std::string(records[i].pTextureFilename);
        }
    }
    if (mesh)
        mesh->Release();
    if (adjacency)
        adjacency->Release();
    if (materials)
        materials->Release();
    return 0;
}
