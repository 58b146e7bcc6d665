// zanthmirova-xfile: reads one .X model from its standard input and writes the mesh
// record (platform/xfile/xfile_wire.h) to its standard output; exit code 0 when it
// did, 2 when the model could not be read. The program starts it for every model, so
// a damaged file that crashes or hangs the importer ends only this process. Started
// with "--serve" (fuzzing only), it reads model after model (helper_process.h).
#include <unistd.h>

#include <cstring>
#include <string>

#include "assimp_import.h"
#include "platform/xfile/xfile_reader_limits.h"
#include "platform/sys/helper_process.h"
#include "platform/xfile/xfile_wire.h"

namespace {

int Read(const std::string& bytes, std::string& answer)
{
    zplat::XMeshData mesh;
    if (!zxreader::ImportXFile(bytes, mesh))
        return 2;
    answer = zplat::EncodeXMesh(mesh);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool serve = argc == 2 && std::strcmp(argv[1], "--serve") == 0;
    zplat::LimitHelper(zplat::kXFileReaderMemoryLimit, serve ? RLIM_INFINITY : zplat::kXFileReaderCpuSeconds);
    if (serve)
        return zplat::ServeInputs(zplat::kXFileReaderMaxInput, zplat::kXFileReaderCpuSeconds, &Read);

    std::string bytes;
    std::string answer;
    if (!zplat::ReadAllBounded(STDIN_FILENO, bytes, zplat::kXFileReaderMaxInput) || Read(bytes, answer) != 0)
        return 2;
    std::string().swap(bytes);
    return zplat::WriteAll(STDOUT_FILENO, answer) ? 0 : 2;
}
