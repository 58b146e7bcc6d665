// zanthmirova-xfile: reads one .X model from its standard input and writes the mesh
// record (platform/xfile/xfile_wire.h) to its standard output; exit code 0 when it
// did, 2 when the model could not be read. The program starts it for every model, so
// a damaged file that crashes or hangs the importer ends only this process.
#include <unistd.h>

#include <string>

#include "assimp_import.h"
#include "platform/xfile/xfile_reader_limits.h"
#include "platform/sys/helper_process.h"
#include "platform/xfile/xfile_wire.h"

int main()
{
    zplat::LimitHelper(zplat::kXFileReaderMemoryLimit, zplat::kXFileReaderCpuSeconds);

    std::string bytes;
    zplat::XMeshData mesh;
    if (!zplat::ReadAllBounded(STDIN_FILENO, bytes, zplat::kXFileReaderMaxInput) ||
        !zxreader::ImportXFile(bytes, mesh))
        return 2;
    std::string().swap(bytes);
    return zplat::WriteAll(STDOUT_FILENO, zplat::EncodeXMesh(mesh)) ? 0 : 2;
}
