// EPS drawings through both readers: filled outlines and sketch strokes.
#include "fuzz_support.h"
#include "geometry/eps_reader.h"
#include "geometry/mesh_outline.h"

namespace {

// Stores no coordinates: moves and lines only raise the count that the reader can ask for.
class CountingStrokes : public ZStrokeTarget
{
public:
    void MoveTo(float, float) override { ++m_points; }
    void LineTo(float, float) override { ++m_points; }
    int GetPointCount() const override { return m_points; }

private:
    int m_points = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), true);
    (void)ready;
    const ZString path = zmfuzz::WriteInputZ("input.eps", data, size);
    // The first byte picks a quality of 0 to 2 but also stays in the file. A drawing that starts
    // with '%' (37) therefore runs with 1, as does empty input.
    const int quality = size > 0 ? data[0] % 3 : 1;
    ZMeshOutline outline;
    ReadEpsOutline(path, &outline, quality);
    CountingStrokes strokes;
    ReadEpsStrokes(path, &strokes, quality);
    return 0;
}
