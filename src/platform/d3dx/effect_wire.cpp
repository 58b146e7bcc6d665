/*
 * Turns compiled passes, or the compiler's error message, into one flat byte record and back. The
 * encoding side appends marks, counts, texts and stage layouts to a string. The decoding side
 * walks the bytes with a Reader that refuses to go past the end, and tests counts and lengths
 * before it allocates for them. PutLayout and ReadLayout must keep the same field order, because
 * the record carries no field names.
 */
#include "platform/d3dx/effect_wire.h"

#include <cstdint>
#include <cstring>

#include "platform/d3dx/effect_compiler_limits.h"

namespace zfx {
namespace {

constexpr char kPassesMark[8] = {'Z', 'M', 'F', 'X', 'P', 'A', 'S', '1'};
constexpr char kErrorMark[8] = {'Z', 'M', 'F', 'X', 'E', 'R', 'R', '1'};

// Appends the four bytes as they lie in memory, and Reader::U32 copies them back in the same way.
// The result is the little-endian layout on a little-endian machine.
void PutU32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutText(std::string& out, const std::string& s)
{
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

void PutLayout(std::string& out, const StageLayout& layout)
{
    PutU32(out, layout.blockSize);
    PutU32(out, static_cast<std::uint32_t>(layout.members.size()));
    for (const BlockMember& m : layout.members) {
        PutText(out, m.name);
        // These five numbers go out in the order in which ReadLayout takes them. A change here
        // needs the same change there and a new mark.
        for (unsigned v : {m.offset, m.arrayStride, m.matrixStride, m.spvColumns, m.spvVectorSize}) PutU32(out, v);
        out += static_cast<char>(m.rowMajor ? 1 : 0);
        out += static_cast<char>(m.used ? 1 : 0);
    }
    PutU32(out, static_cast<std::uint32_t>(layout.samplers.size()));
    for (const std::string& s : layout.samplers) PutText(out, s);
}

// A cursor over bytes it does not own, so the buffer must outlive it. pos_ never exceeds size_,
// which keeps the subtraction size_ - pos_ from wrapping.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    bool Take(void* dest, std::size_t bytes)
    {
        // Compares with what is left instead of adding to pos_, since a sum with a huge length
        // could overflow and pass the test.
        if (bytes > size_ - pos_) return false;
        if (bytes) std::memcpy(dest, data_ + pos_, bytes);
        pos_ += bytes;
        return true;
    }
    bool U32(unsigned& v)
    {
        std::uint32_t u = 0;
        if (!Take(&u, 4)) return false;
        v = u;
        return true;
    }
    bool Flag(bool& v)
    {
        unsigned char c = 0;
        // Only 0 and 1 count as a flag; another byte means the record is damaged or out of step.
        if (!Take(&c, 1) || c > 1) return false;
        v = c == 1;
        return true;
    }
    bool Text(std::string& s, std::size_t limit)
    {
        unsigned n = 0;
        // The length is checked against both the limit and the bytes left before the string is
        // allocated.
        if (!U32(n) || n > limit || n > size_ - pos_) return false;
        s.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return true;
    }
    bool AtEnd() const { return pos_ == size_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

constexpr std::size_t kMaxName = 1024;

bool ReadLayout(Reader& r, StageLayout& layout)
{
    unsigned members = 0, samplers = 0;
    // The count is tested before the resize below, so a bad count can't cause a huge allocation.
    if (!r.U32(layout.blockSize) || !r.U32(members) || members > kEffectWireMaxMembers) return false;
    // The block the program fills for the stage stays small.
    if (layout.blockSize > (1u << 20)) return false;
    layout.members.resize(members);
    for (BlockMember& m : layout.members) {
        if (!r.Text(m.name, kMaxName) || !r.U32(m.offset) || !r.U32(m.arrayStride) || !r.U32(m.matrixStride) ||
            !r.U32(m.spvColumns) || !r.U32(m.spvVectorSize) || !r.Flag(m.rowMajor) || !r.Flag(m.used))
            return false;
        if (m.spvColumns < 1 || m.spvColumns > 4 || m.spvVectorSize < 1 || m.spvVectorSize > 4) return false;
    }
    if (!r.U32(samplers) || samplers > kEffectWireMaxSamplers) return false;
    layout.samplers.resize(samplers);
    for (std::string& s : layout.samplers)
        if (!r.Text(s, kMaxName)) return false;
    return true;
}

}  // namespace

std::string EncodeCompiledPasses(const std::vector<CompiledPass>& passes)
{
    std::string out(kPassesMark, sizeof kPassesMark);
    PutU32(out, static_cast<std::uint32_t>(passes.size()));
    for (const CompiledPass& p : passes) {
        PutText(out, p.vertexGlsl);
        PutText(out, p.pixelGlsl);
        PutLayout(out, p.vertex);
        PutLayout(out, p.pixel);
    }
    return out;
}

std::string EncodeCompileError(const std::string& log)
{
    std::string out(kErrorMark, sizeof kErrorMark);
    PutText(out, log.substr(0, kEffectMaxAnswer / 2));
    return out;
}

// Returns true for a well-formed error record too, so callers must look at compiled to tell the
// two apart. On failure *out is back to an empty answer, never half filled.
bool DecodeCompileAnswer(const unsigned char* data, std::size_t size, CompileAnswer* out)
{
    *out = CompileAnswer{};
    if (!data) return false;
    Reader r(data, size);
    char mark[8];
    if (!r.Take(mark, 8)) return false;
    if (std::memcmp(mark, kErrorMark, 8) == 0) {
        if (!r.Text(out->log, kEffectMaxAnswer) || !r.AtEnd()) {
            *out = CompileAnswer{};
            return false;
        }
        return true;
    }
    unsigned count = 0;
    if (std::memcmp(mark, kPassesMark, 8) != 0 || !r.U32(count) || count > kEffectWireMaxPasses) return false;
    out->passes.resize(count);
    for (CompiledPass& p : out->passes) {
        if (!r.Text(p.vertexGlsl, kEffectMaxGlsl) || !r.Text(p.pixelGlsl, kEffectMaxGlsl) ||
            !ReadLayout(r, p.vertex) || !ReadLayout(r, p.pixel)) {
            *out = CompileAnswer{};
            return false;
        }
    }
    // Bytes after the last pass mean that the record is not what its counts say, so it is refused
    // as a whole.
    if (!r.AtEnd()) {
        *out = CompileAnswer{};
        return false;
    }
    out->compiled = true;
    return true;
}

}  // namespace zfx
