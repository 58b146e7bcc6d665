// Writing and reading a show-sized text table file (lines of tags and numbers).
#include "foundation/text_table_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The process id keeps simultaneous runs from sharing a file; an empty TMPDIR counts as unset.
std::string BenchPath()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/zm_bench_" + std::to_string(::getpid()) + ".txt";
}

// Writes one heading line and then the given number of data lines, so 1000 gives 1001 lines in the
// file.
void WriteLines(const ZString& path, int lines)
{
    ZTextTableFile f(path, true);
    f.EndLine(ZString(u"ZanthMirova Show 4"));
    for (int i = 0; i < lines; ++i) {
        f.WriteString(ZString(u"KEY"));
        f.WriteInt(i);
        f.WriteVector(1.5f * static_cast<float>(i), -0.25f, 1e-3f);
        f.WriteString(ZString(u"a text with blanks"));
        f.WriteBool(i % 2 == 0);
        f.EndLine();
    }
    f.Close();
}

void BM_WriteTextTable(benchmark::State& state)
{
    ZString path = ZString::FromUtf8(BenchPath());
    // Each pass opens, fills and closes the same path again, so opening and closing are timed too.
    for (auto _ : state)
        WriteLines(path, static_cast<int>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.ToUtf8().c_str());
}
BENCHMARK(BM_WriteTextTable)->Arg(1000)->Arg(20000);

void BM_ReadTextTable(benchmark::State& state)
{
    ZString path = ZString::FromUtf8(BenchPath());
    // The file is written once, outside the timed loop; each pass below only opens and reads it.
    WriteLines(path, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ZTextTableFile f(path, false);
        float sum = 0;
        // The heading line passes through this loop as well, though the item count below leaves it
        // out.
        while (f.ReadLine())
            sum += f.GetFloat(2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.ToUtf8().c_str());
}
BENCHMARK(BM_ReadTextTable)->Arg(1000)->Arg(20000);

}  // namespace
