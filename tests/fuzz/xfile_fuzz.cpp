// .X models through the whole load: the file goes to the reader program, its answer
// comes back checked and becomes a mesh. A crash of the importer ends only the reader,
// but the fuzzer must still see it: every crash or time-out of the reader is printed
// with its status and what the reader wrote to standard error, and one whose report
// runs through our own code in the reader (not only the importer library) stops the
// fuzzer as a crash of this target.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/xfile/xfile_loader.h"
#include "platform/xfile/xfile_reader_process.h"

namespace {

// The crash site of a sanitizer's report: the first frame of its first stack that is
// not the sanitizer's own runtime or the C library. True when that frame is in our
// sources (their folders name them), false for the importer library.
bool ReportNamesOurCode(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t hash = line.find_first_not_of(' ');
        if (hash == std::string::npos || line[hash] != '#')
            continue;
        bool runtime = false;
        for (const char* part : {"asan", "sanitizer", "ubsan", "libc.so", "libstdc++", "interceptor"})
            runtime = runtime || line.find(part) != std::string::npos;
        if (runtime)
            continue;
        return line.find("src/xfile_reader/") != std::string::npos ||
               line.find("src/platform/xfile/") != std::string::npos;
    }
    return false;
}

void SeeReaderEnd(zplat::XFileReaderResult result, const zplat::XFileReaderEnd& end)
{
    if (result != zplat::XFileReaderResult::Crashed && result != zplat::XFileReaderResult::TimedOut)
        return;
    const int status = end.status;
    std::fprintf(stderr, "xfile reader: %s, status %d (%s %d)\n%s", zplat::XFileReaderResultText(result), status,
                 status >= 0 && WIFSIGNALED(status) ? "signal" : "exit code",
                 status < 0 ? -1 : WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status),
                 end.errorText.c_str());
    if (ReportNamesOurCode(end.errorText))
    {
        std::fprintf(stderr, "xfile reader: the crash runs through our own code\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), zplat::SetXFileReaderObserver(&SeeReaderEnd), true);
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
