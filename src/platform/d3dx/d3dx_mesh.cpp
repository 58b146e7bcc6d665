/*
 * Keeps meshes in system memory and implements the D3DX mesh interface over them: creating,
 * locking, cloning, finding adjacency, optimising and drawing. A creation call checks the
 * declaration and sizes, then hands out a mesh owning one vertex buffer, one index buffer and an
 * attribute id per face. Callers fill these through locks, and each lock that may write raises a
 * version number, which drawing uses to tell stale data from current. DrawSubset picks face runs
 * from the attribute table or, without one, from the per-face ids, and sends each run to the
 * installed draw hook or else to the device. Outstanding locks block OptimizeInplace, because it
 * replaces the storage the locked pointers refer to.
 */
#include "platform/d3dx/d3dx_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Shared by all meshes and not owned here. While it is null, meshes draw through their own device.
ZMeshDrawHook* g_drawHook = nullptr;

// Largest vertex or index buffer a mesh may have (1 GiB).
constexpr std::uint64_t kMaxMeshBufferBytes = std::uint64_t(1) << 30;

// ---- buffers ------------------------------------------------------------------

// Memory behind a vertex or index buffer. Every lock that may write counts as
// a change, so the device uploads again after it.
struct BufferStore {
    std::vector<unsigned char> bytes;
    // Locks nest: this counts those still open, and OptimizeInplace refuses to run until it is
    // back to 0.
    int locks = 0;
    // Raised when a writing lock is taken, not when it is released, and also when OptimizeInplace
    // swaps the bytes.
    std::uint32_t version = 0;

    // Hands out a pointer straight into the bytes, so it stays valid only while the vector is not
    // resized or swapped. On failure *data is null and neither the lock count nor the version
    // changes.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags)
    {
        if (!data) return D3DERR_INVALIDCALL;
        *data = nullptr;
        // Size 0 asks for everything from offset to the end, and an offset equal to the buffer
        // size is still accepted. For other sizes the test subtracts instead of adding, so offset
        // + size cannot wrap round: with 100 bytes, offset 90 and size 20 fail because 20 > 10.
        if (size == 0) {
            if (offset > bytes.size()) return D3DERR_INVALIDCALL;
        } else if (offset > bytes.size() || size > bytes.size() - offset) {
            return D3DERR_INVALIDCALL;
        }
        ++locks;
        // A read-only lock leaves the version alone, so cached ranges and uploaded copies stay
        // usable.
        if (!(flags & D3DLOCK_READONLY)) ++version;
        *data = bytes.empty() ? nullptr : bytes.data() + offset;
        return S_OK;
    }

    HRESULT Unlock()
    {
        // An unlock without a matching lock is an error and does not take the count below 0.
        if (locks <= 0) return D3DERR_INVALIDCALL;
        --locks;
        return S_OK;
    }
};

// The store is public so that the mesh can read the bytes directly, without taking a lock or
// raising the version.
class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    BufferStore store;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return store.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return store.Unlock(); }
    UINT GetSize() override { return static_cast<UINT>(store.bytes.size()); }
};

class IndexBuffer final : public RefCounted<IDirect3DIndexBuffer9> {
public:
    explicit IndexBuffer(D3DFORMAT format) : format_(format) {}
    BufferStore store;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return store.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return store.Unlock(); }
    UINT GetSize() override { return static_cast<UINT>(store.bytes.size()); }
    D3DFORMAT GetFormat() override { return format_; }
    void SetFormat(D3DFORMAT f) { format_ = f; }

private:
    D3DFORMAT format_;
};

// ---- element conversion for clones ----------------------------------------------

bool IsFloatType(BYTE t) { return t <= D3DDECLTYPE_FLOAT4; }

// Reads an element as four floats (missing components 0, w 1 for float types).
void ReadElement(const unsigned char* p, BYTE type, float out[4])
{
    // Defaults come first because narrower types fill only the leading components: a FLOAT2 (3, 4)
    // reads as (3, 4, 0, 1).
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (IsFloatType(type)) {
        // Relies on the float types being numbered from FLOAT1 to FLOAT4, so the copy is 4 to 16
        // bytes and fits in out.
        std::memcpy(out, p, D3DXGetDeclTypeSize(type));
    } else if (type == D3DDECLTYPE_D3DCOLOR) {
        // Bytes B, G, R, A to r, g, b, a.
        out[0] = p[2] / 255.0f;
        out[1] = p[1] / 255.0f;
        out[2] = p[0] / 255.0f;
        out[3] = p[3] / 255.0f;
    } else if (type == D3DDECLTYPE_UBYTE4 || type == D3DDECLTYPE_UBYTE4N) {
        // UBYTE4N is scaled to 0..1, while plain UBYTE4 keeps its whole numbers: a byte of 255
        // reads as 1.0 or as 255.0.
        const float k = type == D3DDECLTYPE_UBYTE4N ? 1.0f / 255.0f : 1.0f;
        for (int i = 0; i < 4; ++i) out[i] = p[i] * k;
    } else if (type == D3DDECLTYPE_SHORT2 || type == D3DDECLTYPE_SHORT4) {
        const int n = type == D3DDECLTYPE_SHORT2 ? 2 : 4;
        for (int i = 0; i < n; ++i) {
            std::int16_t s;
            // Copied rather than read through a short pointer, since an element need not be
            // aligned for the type.
            std::memcpy(&s, p + 2 * i, 2);
            out[i] = s;
        }
    }
}

// Scales, clamps to 0..255 and rounds to nearest: 0.5 at scale 255 is 127.5 and gives 128. The
// negated test also sends NaN to 0, which a plain s <= 0 would let through to the cast.
unsigned char ToByte(float v, float scale)
{
    const float s = v * scale;
    if (!(s > 0.0f)) return 0;
    if (s >= 255.0f) return 255;
    return static_cast<unsigned char>(s + 0.5f);
}

// The counterpart of ReadElement: takes four floats and stores as many components as the type
// holds, dropping the rest. A type outside the handled ones writes nothing.
void WriteElement(unsigned char* p, BYTE type, const float in[4])
{
    if (IsFloatType(type)) {
        std::memcpy(p, in, D3DXGetDeclTypeSize(type));
    } else if (type == D3DDECLTYPE_D3DCOLOR) {
        p[0] = ToByte(in[2], 255.0f);
        p[1] = ToByte(in[1], 255.0f);
        p[2] = ToByte(in[0], 255.0f);
        p[3] = ToByte(in[3], 255.0f);
    } else if (type == D3DDECLTYPE_UBYTE4 || type == D3DDECLTYPE_UBYTE4N) {
        const float k = type == D3DDECLTYPE_UBYTE4N ? 255.0f : 1.0f;
        for (int i = 0; i < 4; ++i) p[i] = ToByte(in[i], k);
    } else if (type == D3DDECLTYPE_SHORT2 || type == D3DDECLTYPE_SHORT4) {
        const int n = type == D3DDECLTYPE_SHORT2 ? 2 : 4;
        for (int i = 0; i < n; ++i) {
            float v = in[i];
            // Clamping comes before the cast because converting an out-of-range float to a short
            // is undefined. NaN fails the comparison and becomes -32768. The cast then cuts off
            // the fraction, so 2.9 is stored as 2.
            if (!(v > -32768.0f)) v = -32768.0f;
            if (v > 32767.0f) v = 32767.0f;
            const std::int16_t s = static_cast<std::int16_t>(v);
            std::memcpy(p + 2 * i, &s, 2);
        }
    }
}

// Accepts a declaration only if it has elements, all in stream 0 and of a type with a known size,
// and a vertex size above 0. The constructor copies and measures a declaration without checking
// it, so callers run this first.
bool ValidDeclaration(const D3DVERTEXELEMENT9* decl)
{
    const UINT n = D3DXGetDeclLength(decl);
    if (n == 0) return false;
    for (UINT i = 0; i < n; ++i) {
        if (decl[i].Stream != 0) return false;  // meshes use one stream
        if (D3DXGetDeclTypeSize(decl[i].Type) == 0) return false;
    }
    return D3DXGetDeclVertexSize(decl, 0) > 0;
}

// ---- the mesh -------------------------------------------------------------------

class Mesh final : public RefCounted<ID3DXMesh> {
public:
    Mesh(DWORD options, const D3DVERTEXELEMENT9* decl, IDirect3DDevice9* device)
        : options_(options), device_(device)
    {
        const UINT n = D3DXGetDeclLength(decl);
        // The extra element is the end marker, which later walks over decl_ need in order to stop.
        std::memcpy(decl_, decl, sizeof(D3DVERTEXELEMENT9) * (n + 1));
        stride_ = D3DXGetDeclVertexSize(decl_, 0);
        // The mesh holds its own reference to the device, given back in the destructor. A null
        // device is allowed, but such a mesh can then be drawn only through a hook.
        if (device_) device_->AddRef();
        vb_ = new VertexBuffer;
        // The index width is fixed here from the options, and IndexSize reads it back from the
        // buffer's format.
        ib_ = new IndexBuffer((options & D3DXMESH_32BIT) ? D3DFMT_INDEX32 : D3DFMT_INDEX16);
    }

    // Sizes the buffers; throws std::bad_alloc.
    void Allocate(DWORD faces, DWORD vertices)
    {
        faces_ = faces;
        vertices_ = vertices;
        // The product is formed in size_t, not DWORD. All bytes start at zero, which CloneMesh
        // relies on for elements the source does not have.
        vb_->store.bytes.assign(static_cast<size_t>(vertices) * stride_, 0);
        ib_->store.bytes.assign(static_cast<size_t>(faces) * 3 * IndexSize(), 0);
        // One id per face, so every face starts in subset 0.
        attributes_.assign(faces, 0);
    }

    // ---- ID3DXMesh ----
    HRESULT DrawSubset(DWORD attribId) override;
    DWORD GetNumFaces() override { return faces_; }
    DWORD GetNumVertices() override { return vertices_; }
    DWORD GetFVF() override
    {
        DWORD fvf = 0;
        // Not every declaration can be expressed as an FVF code; 0 reports that case.
        if (FAILED(D3DXFVFFromDeclarator(decl_, &fvf))) return 0;
        return fvf;
    }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override
    {
        if (!declaration) return D3DERR_INVALIDCALL;
        // Copies the end marker too, so the caller gets a complete declaration.
        std::memcpy(declaration, decl_, sizeof(D3DVERTEXELEMENT9) * (D3DXGetDeclLength(decl_) + 1));
        return S_OK;
    }
    DWORD GetNumBytesPerVertex() override { return stride_; }
    DWORD GetOptions() override { return options_; }
    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device) return D3DERR_INVALIDCALL;
        *device = device_;
        // The caller receives a reference it must release. For a mesh without a device the call
        // succeeds and returns null.
        if (device_) device_->AddRef();
        return S_OK;
    }
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override
    {
        D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
        if (clone) *clone = nullptr;
        if (FAILED(D3DXDeclaratorFromFVF(fvf, decl))) return D3DERR_INVALIDCALL;
        return CloneMesh(options, decl, device, clone);
    }
    HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                      ID3DXMesh** clone) override;
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override
    {
        if (!buffer) return D3DERR_INVALIDCALL;
        // The caller's reference keeps the buffer alive even after the mesh is gone. It is the
        // mesh's own buffer, so locks taken on it count here as well.
        vb_->AddRef();
        *buffer = vb_;
        return S_OK;
    }
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override
    {
        if (!buffer) return D3DERR_INVALIDCALL;
        ib_->AddRef();
        *buffer = ib_;
        return S_OK;
    }
    // Offset 0 and size 0 lock the whole buffer.
    HRESULT LockVertexBuffer(DWORD flags, void** data) override { return vb_->Lock(0, 0, data, flags); }
    HRESULT UnlockVertexBuffer() override { return vb_->Unlock(); }
    HRESULT LockIndexBuffer(DWORD flags, void** data) override { return ib_->Lock(0, 0, data, flags); }
    HRESULT UnlockIndexBuffer() override { return ib_->Unlock(); }
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override
    {
        if (!table && !size) return D3DERR_INVALIDCALL;
        // Either argument may be null, so a caller can ask for the count first and then pass a
        // table with room for that many entries.
        if (size) *size = static_cast<DWORD>(table_.size());
        if (table && !table_.empty()) std::memcpy(table, table_.data(), table_.size() * sizeof(D3DXATTRIBUTERANGE));
        return S_OK;
    }
    HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) override;
    HRESULT LockAttributeBuffer(DWORD /*flags*/, DWORD** data) override
    {
        if (!data) return D3DERR_INVALIDCALL;
        // Counted apart from the buffer locks and without a version: attribute ids decide which
        // faces are drawn, not what vertex or index data is uploaded.
        ++attributeLocks_;
        *data = attributes_.empty() ? nullptr : attributes_.data();
        return S_OK;
    }
    HRESULT UnlockAttributeBuffer() override
    {
        if (attributeLocks_ <= 0) return D3DERR_INVALIDCALL;
        --attributeLocks_;
        return S_OK;
    }
    HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) override
    {
        if (!table && size) return D3DERR_INVALIDCALL;
        // Each range must lie within the faces, again tested by subtraction to avoid wrapping:
        // with 10 faces, start 8 and count 3 fail because 3 > 2. The vertex fields are not
        // checked, and drawing works out its own vertex range.
        for (DWORD i = 0; i < size; ++i)
            if (table[i].FaceStart > faces_ || table[i].FaceCount > faces_ - table[i].FaceStart)
                return D3DERR_INVALIDCALL;
        try {
            // Size 0 empties the table, which sends DrawSubset back to the per-face ids.
            table_.assign(table, table + size);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                            ID3DXBuffer** vertexRemap) override;
    HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                     ID3DXBuffer** vertexRemap, ID3DXMesh** optimised) override
    {
        if (!optimised) return D3DERR_INVALIDCALL;
        *optimised = nullptr;
        ID3DXMesh* copy = nullptr;
        // The work is done on a full copy with the same options, declaration and device, so this
        // mesh is left unchanged. If optimising fails, the copy is released and *optimised stays
        // null.
        HRESULT hr = CloneMesh(options_, decl_, device_, &copy);
        if (FAILED(hr)) return hr;
        hr = copy->OptimizeInplace(flags, adjacencyIn, adjacencyOut, faceRemap, vertexRemap);
        if (FAILED(hr)) {
            copy->Release();
            return hr;
        }
        *optimised = copy;
        return S_OK;
    }

protected:
    ~Mesh() override
    {
        // The hook knows a mesh by its address (the key in Geometry), which a later mesh may
        // reuse, so it must drop what it holds before the memory goes.
        if (g_drawHook) g_drawHook->ForgetMesh(this);
        if (deviceDecl_) deviceDecl_->Release();
        if (device_) device_->Release();
        vb_->Release();
        ib_->Release();
    }

private:
    UINT IndexSize() const { return ib_->GetFormat() == D3DFMT_INDEX32 ? 4u : 2u; }

    DWORD Index(DWORD face, int corner) const
    {
        // Three indices per face, one after the other: corner 1 of face 2 is index 7, at byte 14
        // with 16-bit indices. The result may lie past the vertices, so callers compare it with
        // vertices_ before using it.
        const size_t i = static_cast<size_t>(face) * 3 + corner;
        if (IndexSize() == 4) {
            std::uint32_t v;
            std::memcpy(&v, ib_->store.bytes.data() + i * 4, 4);
            return v;
        }
        std::uint16_t v;
        std::memcpy(&v, ib_->store.bytes.data() + i * 2, 2);
        return v;
    }

    // Points at the x, y, z of a vertex inside the buffer. Returns null when the declaration has
    // no FLOAT3 position or the vertex is out of range.
    const float* Position(DWORD vertex) const
    {
        const D3DVERTEXELEMENT9* e = FindDeclElement(decl_, D3DDECLUSAGE_POSITION, 0);
        if (!e || e->Type != D3DDECLTYPE_FLOAT3 || vertex >= vertices_) return nullptr;
        return reinterpret_cast<const float*>(vb_->store.bytes.data() + static_cast<size_t>(vertex) * stride_ +
                                              e->Offset);
    }

    // A view of the mesh for the draw hook. It points into the mesh's own storage without copying,
    // so it must not be kept beyond a change to the buffers.
    ZMeshGeometry Geometry() const
    {
        ZMeshGeometry g;
        g.key = this;
        // Vertex version in the high half, index version in the low half, so a change to either
        // gives a new number: versions 3 and 2 give 0x0000000300000002.
        g.version = (static_cast<std::uint64_t>(vb_->store.version) << 32) | ib_->store.version;
        g.declaration = decl_;
        g.stride = stride_;
        g.vertices = vb_->store.bytes.data();
        g.vertexCount = vertices_;
        g.indices = ib_->store.bytes.data();
        g.indexFormat = ib_->GetFormat();
        g.faceCount = faces_;
        return g;
    }

    HRESULT DrawFaces(DWORD faceStart, DWORD faceCount);
    // The lowest and highest vertex the faces use; false when one is past the
    // vertices. Kept per face run until the indices change.
    bool FaceVertexRange(DWORD faceStart, DWORD faceCount, DWORD& lo, DWORD& hi);

    // One remembered result of FaceVertexRange, failures included, so a bad run is not scanned
    // again on each draw.
    struct FaceRange {
        DWORD faceStart, faceCount, lo, hi;
        bool valid;
    };
    // Once this many runs are remembered, further ones are scanned on every call until the list is
    // cleared.
    static constexpr std::size_t kRangesKept = 16;
    std::vector<FaceRange> ranges_;
    std::uint32_t rangesVersion_ = 0;
    DWORD rangesVertices_ = 0;

    DWORD options_;
    IDirect3DDevice9* device_;
    IDirect3DVertexDeclaration9* deviceDecl_ = nullptr;
    D3DVERTEXELEMENT9 decl_[MAX_FVF_DECL_SIZE];
    UINT stride_ = 0;
    DWORD faces_ = 0;
    DWORD vertices_ = 0;
    VertexBuffer* vb_;
    IndexBuffer* ib_;
    std::vector<DWORD> attributes_;
    int attributeLocks_ = 0;
    std::vector<D3DXATTRIBUTERANGE> table_;
};

bool Mesh::FaceVertexRange(DWORD faceStart, DWORD faceCount, DWORD& lo, DWORD& hi)
{
    // Ranges found since the indices last changed; none is kept while the
    // indices are locked, as they may still be being written.
    const bool keep = ib_->store.locks == 0;
    // The vertex count matters as well as the indices, because the same index can be valid for one
    // count and out of range for another.
    if (rangesVersion_ != ib_->store.version || rangesVertices_ != vertices_) {
        ranges_.clear();
        rangesVersion_ = ib_->store.version;
        rangesVertices_ = vertices_;
    }
    if (keep)
        for (const FaceRange& r : ranges_)
            if (r.faceStart == faceStart && r.faceCount == faceCount) {
                lo = r.lo;
                hi = r.hi;
                return r.valid;
            }
    // Start values reversed, lo at the largest DWORD and hi at 0, so the first index read replaces
    // both.
    lo = D3DX_UNUSED;
    hi = 0;
    bool valid = true;
    // One bad index fails the whole run. lo and hi then cover only the part scanned so far and
    // must not be used.
    for (DWORD f = faceStart; f < faceStart + faceCount && valid; ++f)
        for (int c = 0; c < 3; ++c) {
            const DWORD i = Index(f, c);
            if (i >= vertices_) {
                valid = false;
                break;
            }
            lo = std::min(lo, i);
            hi = std::max(hi, i);
        }
    if (keep && ranges_.size() < kRangesKept) ranges_.push_back(FaceRange{faceStart, faceCount, lo, hi, valid});
    return valid;
}

HRESULT Mesh::DrawFaces(DWORD faceStart, DWORD faceCount)
{
    // An empty run would leave lo above hi, so it must be handled before the range is worked out.
    if (faceCount == 0) return S_OK;
    // The vertex range the faces use (indices past the vertex count are not drawn).
    DWORD lo = D3DX_UNUSED, hi = 0;
    if (!FaceVertexRange(faceStart, faceCount, lo, hi)) return D3DERR_INVALIDCALL;
    // hi is inclusive, hence the + 1: indices from 4 to 9 make 6 vertices. A hook replaces the
    // device path completely, and device_ may be null here.
    if (g_drawHook) return g_drawHook->DrawMeshFaces(device_, Geometry(), faceStart, faceCount, lo, hi - lo + 1);
    // Created on the first plain draw and kept for later ones, so a mesh drawn only through the
    // hook never makes one.
    if (!deviceDecl_) {
        const HRESULT hr = device_->CreateVertexDeclaration(decl_, &deviceDecl_);
        if (FAILED(hr)) return hr;
    }
    HRESULT hr = device_->SetVertexDeclaration(deviceDecl_);
    if (FAILED(hr)) return hr;
    // Only the index pointer moves to the first face: face 10 with 16-bit indices starts at byte
    // 60. The vertex pointer below stays at vertex 0, because the indices count from there and lo
    // only tells the device which part is used.
    const unsigned char* indices = ib_->store.bytes.data() + static_cast<size_t>(faceStart) * 3 * IndexSize();
    return device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, lo, hi - lo + 1, faceCount, indices,
                                           ib_->GetFormat(), vb_->store.bytes.data(), stride_);
}

HRESULT Mesh::DrawSubset(DWORD attribId)
{
    // The device's hook can draw any mesh; the plain road needs the mesh's device.
    if (!device_ && !g_drawHook) return D3DERR_INVALIDCALL;
    // A table takes precedence over the per-face ids. Several entries may carry the same id and
    // each is drawn in turn; an id that is not found draws nothing and still succeeds.
    if (!table_.empty()) {
        for (const D3DXATTRIBUTERANGE& r : table_) {
            if (r.AttribId != attribId) continue;
            const HRESULT hr = DrawFaces(r.FaceStart, r.FaceCount);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    // No table: draw each run of faces carrying the id.
    DWORD f = 0;
    // Neighbouring faces with the id are joined into one draw. Ids {1, 0, 0, 1} asked for 0 give
    // one run from face 1 with 2 faces; asked for 1 they give two runs of one face.
    while (f < faces_) {
        if (attributes_[f] != attribId) {
            ++f;
            continue;
        }
        DWORD end = f;
        while (end < faces_ && attributes_[end] == attribId) ++end;
        const HRESULT hr = DrawFaces(f, end - f);
        if (FAILED(hr)) return hr;
        f = end;
    }
    return S_OK;
}

HRESULT Mesh::CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                        ID3DXMesh** clone)
{
    if (!clone) return D3DERR_INVALIDCALL;
    *clone = nullptr;
    if (!ValidDeclaration(declaration)) return D3DERR_INVALIDCALL;
    // 16-bit indices could not reach all the vertices of a larger mesh.
    if (!(options & D3DXMESH_32BIT) && vertices_ > 0xFFFF) return D3DERR_INVALIDCALL;
    Mesh* m = nullptr;
    try {
        // Without a device argument the clone uses this mesh's device. The constructor takes its
        // own reference either way.
        m = new Mesh(options, declaration, device ? device : device_);
        m->Allocate(faces_, vertices_);
        // Vertices, element by element.
        const UINT n = D3DXGetDeclLength(m->decl_);
        for (UINT k = 0; k < n; ++k) {
            const D3DVERTEXELEMENT9& to = m->decl_[k];
            // Elements are matched by usage and usage index, not by place, so the clone may
            // reorder, add or drop elements. Source elements absent from the new declaration are
            // lost.
            const D3DVERTEXELEMENT9* from = FindDeclElement(decl_, to.Usage, to.UsageIndex);
            if (!from) continue;  // stays zero
            for (DWORD v = 0; v < vertices_; ++v) {
                const unsigned char* src = vb_->store.bytes.data() + static_cast<size_t>(v) * stride_ + from->Offset;
                unsigned char* dst = m->vb_->store.bytes.data() + static_cast<size_t>(v) * m->stride_ + to.Offset;
                // Equal types are copied bit for bit; others pass through four floats. A D3DCOLOR
                // cloned to FLOAT4 turns a red byte of 255 into 1.0 in x.
                if (from->Type == to.Type) {
                    std::memcpy(dst, src, D3DXGetDeclTypeSize(to.Type));
                } else {
                    float f[4];
                    ReadElement(src, from->Type, f);
                    WriteElement(dst, to.Type, f);
                }
            }
        }
        for (DWORD f = 0; f < faces_; ++f)
            for (int c = 0; c < 3; ++c) {
                // Indices are read at this mesh's width and written at the clone's, which may
                // differ.
                const DWORD i = Index(f, c);
                const size_t at = static_cast<size_t>(f) * 3 + c;
                if (m->IndexSize() == 4) {
                    const std::uint32_t v = i;
                    std::memcpy(m->ib_->store.bytes.data() + at * 4, &v, 4);
                } else {
                    const std::uint16_t v = static_cast<std::uint16_t>(i);
                    std::memcpy(m->ib_->store.bytes.data() + at * 2, &v, 2);
                }
            }
        // Faces and vertices keep their numbers in a clone, so the ids and the table still fit
        // unchanged.
        m->attributes_ = attributes_;
        m->table_ = table_;
    } catch (const std::bad_alloc&) {
        // m is still null if creating the mesh itself failed; otherwise the release frees the
        // partly filled clone.
        if (m) m->Release();
        return E_OUTOFMEMORY;
    }
    *clone = m;
    return S_OK;
}

// Fills three entries per face, one per edge, with the neighbouring face or D3DX_UNUSED. Vertices
// at nearly the same place are merged first, then the edges are matched through a hash map. The
// caller's array must hold three entries for each face.
HRESULT Mesh::GenerateAdjacency(float epsilon, DWORD* adjacency)
{
    if (!adjacency) return D3DERR_INVALIDCALL;
    try {
        // One representative per group of coinciding corners.
        std::vector<DWORD> rep(vertices_);
        for (DWORD v = 0; v < vertices_; ++v) rep[v] = v;
        // Without a usable position, each vertex represents only itself and faces are neighbours
        // only where they share indices.
        if (FindDeclElement(decl_, D3DDECLUSAGE_POSITION, 0) && Position(0)) {
            std::vector<DWORD> order(vertices_);
            for (DWORD v = 0; v < vertices_; ++v) order[v] = v;
            // Sorting by x means the search below need only look back until x is more than eps
            // away, instead of comparing every pair.
            std::stable_sort(order.begin(), order.end(),
                             [&](DWORD a, DWORD b) { return Position(a)[0] < Position(b)[0]; });
            // A negative or NaN epsilon becomes 0, which merges only equal positions.
            const float eps = epsilon > 0.0f ? epsilon : 0.0f;
            for (size_t i = 0; i < order.size(); ++i) {
                const float* p = Position(order[i]);
                // Earlier vertices within eps in x; the first one that is its own representative wins.
                for (size_t j = i; j-- > 0;) {
                    const float* q = Position(order[j]);
                    if (p[0] - q[0] > eps) break;
                    // Joining only representatives keeps merging from chaining. With eps 1 and
                    // vertices at x = 0, 1 and 2, vertex 1 joins 0, but 2 skips 1 and is too far
                    // from 0, so it stands for itself.
                    if (rep[order[j]] != order[j]) continue;
                    if (std::abs(p[1] - q[1]) <= eps && std::abs(p[2] - q[2]) <= eps && std::abs(p[0] - q[0]) <= eps) {
                        rep[order[i]] = order[j];
                        break;
                    }
                }
            }
        }
        auto key = [](DWORD a, DWORD b) { return (static_cast<std::uint64_t>(a) << 32) | b; };
        // A list per edge, since several faces may run the same edge in the same direction.
        std::unordered_map<std::uint64_t, std::vector<DWORD>> edges;  // directed edge -> face*3+edge
        auto corner = [&](DWORD f, int c) {
            const DWORD i = Index(f, c);
            return i < vertices_ ? rep[i] : D3DX_UNUSED;
        };
        for (DWORD f = 0; f < faces_; ++f)
            for (int e = 0; e < 3; ++e) {
                const DWORD a = corner(f, e), b = corner(f, (e + 1) % 3);
                // Edges with an index out of range or with both ends merged into one point get no
                // neighbour.
                if (a == D3DX_UNUSED || b == D3DX_UNUSED || a == b) continue;
                edges[key(a, b)].push_back(f * 3 + e);
            }
        // No memory is allocated from here on, so running out of memory leaves the caller's array
        // untouched.
        std::fill(adjacency, adjacency + static_cast<size_t>(faces_) * 3, D3DX_UNUSED);
        auto pair = [&](DWORD f, int e, DWORD a, DWORD b) {
            auto it = edges.find(key(a, b));
            if (it == edges.end()) return false;
            // Takes the first slot on another face that is still free and links both sides at
            // once. A slot is used only once, so where three faces share an edge, one is left
            // without a neighbour there. Faces (0,1,2) and (2,1,3): edge 1 of face 0 looks up 2 to
            // 1, finds slot 3, and sets entry 1 to face 1 and entry 3 to face 0.
            for (DWORD slot : it->second) {
                const DWORD g = slot / 3;
                if (g == f || adjacency[slot] != D3DX_UNUSED) continue;
                adjacency[static_cast<size_t>(f) * 3 + e] = g;
                adjacency[slot] = f;
                return true;
            }
            return false;
        };
        for (DWORD f = 0; f < faces_; ++f)
            for (int e = 0; e < 3; ++e) {
                // Already linked from the other face's side.
                if (adjacency[static_cast<size_t>(f) * 3 + e] != D3DX_UNUSED) continue;
                const DWORD a = corner(f, e), b = corner(f, (e + 1) % 3);
                if (a == D3DX_UNUSED || b == D3DX_UNUSED || a == b) continue;
                // A neighbour with the same winding runs the edge backwards.
                if (!pair(f, e, b, a)) pair(f, e, a, b);
            }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Builds the new face order, vertex order and buffers beside the old ones, then swaps them in.
// COMPACT drops faces with bad indices and unused vertices; ATTRSORT groups faces by id and
// rebuilds the table. faceRemap needs room for the old face count, adjacencyOut for three entries
// per remaining face.
HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                              ID3DXBuffer** vertexRemap)
{
    if (vertexRemap) *vertexRemap = nullptr;
    // The swap below would leave locked pointers referring to freed memory. Locks taken through
    // GetVertexBuffer and GetIndexBuffer count too.
    if (vb_->store.locks || ib_->store.locks || attributeLocks_) return D3DERR_INVALIDCALL;
    try {
        // Face order.
        std::vector<DWORD> order;
        order.reserve(faces_);
        for (DWORD f = 0; f < faces_; ++f) {
            if (flags & D3DXMESHOPT_COMPACT) {
                bool valid = true;
                for (int c = 0; c < 3; ++c) valid = valid && Index(f, c) < vertices_;
                if (!valid) continue;
            }
            order.push_back(f);
        }
        // A stable sort, so faces with the same id keep their relative order.
        if (flags & D3DXMESHOPT_ATTRSORT)
            std::stable_sort(order.begin(), order.end(),
                             [&](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });
        const DWORD newFaces = static_cast<DWORD>(order.size());

        // Vertex order: by first use when compacting, else unchanged.
        std::vector<DWORD> newToOld;
        std::vector<DWORD> oldToNew(vertices_, D3DX_UNUSED);
        if (flags & D3DXMESHOPT_COMPACT) {
            for (DWORD f : order)
                for (int c = 0; c < 3; ++c) {
                    const DWORD i = Index(f, c);
                    // A vertex gets its new number at its first use. Faces (5,2,7) and (2,7,9)
                    // give newToOld {5, 2, 7, 9} and become (0,1,2) and (1,2,3). Indexing with i
                    // needs no check, as faces with bad indices were left out of order above.
                    if (oldToNew[i] == D3DX_UNUSED) {
                        oldToNew[i] = static_cast<DWORD>(newToOld.size());
                        newToOld.push_back(i);
                    }
                }
        } else {
            newToOld.resize(vertices_);
            for (DWORD v = 0; v < vertices_; ++v) newToOld[v] = oldToNew[v] = v;
        }
        const DWORD newVertices = static_cast<DWORD>(newToOld.size());

        std::vector<unsigned char> vbytes(static_cast<size_t>(newVertices) * stride_);
        for (DWORD v = 0; v < newVertices; ++v)
            std::memcpy(vbytes.data() + static_cast<size_t>(v) * stride_,
                        vb_->store.bytes.data() + static_cast<size_t>(newToOld[v]) * stride_, stride_);
        const UINT isz = IndexSize();
        std::vector<unsigned char> ibytes(static_cast<size_t>(newFaces) * 3 * isz);
        std::vector<DWORD> attrs(newFaces);
        for (DWORD nf = 0; nf < newFaces; ++nf) {
            const DWORD of = order[nf];
            attrs[nf] = attributes_[of];
            for (int c = 0; c < 3; ++c) {
                const DWORD old = Index(of, c);
                // An out-of-range index can get here only without COMPACT. It has no entry in
                // oldToNew and is carried over as it is.
                const DWORD i = old < vertices_ ? oldToNew[old] : old;
                const size_t at = static_cast<size_t>(nf) * 3 + c;
                if (isz == 4) {
                    const std::uint32_t v = i;
                    std::memcpy(ibytes.data() + at * 4, &v, 4);
                } else {
                    const std::uint16_t v = static_cast<std::uint16_t>(i);
                    std::memcpy(ibytes.data() + at * 2, &v, 2);
                }
            }
        }

        ID3DXBuffer* remapBuffer = nullptr;
        if (vertexRemap) {
            // The remap holds, for each new vertex, the number of the old one it came from.
            const HRESULT hr = D3DXCreateBuffer(newVertices * sizeof(DWORD), &remapBuffer);
            if (FAILED(hr)) return hr;
            if (newVertices) std::memcpy(remapBuffer->GetBufferPointer(), newToOld.data(), newVertices * sizeof(DWORD));
        }

        std::vector<DWORD> adjOut;
        if (adjacencyOut && adjacencyIn) {
            // Adjacency names faces by their old numbers, so the face order has to be inverted. If
            // face 1 of 3 is dropped, the map is {0, D3DX_UNUSED, 1}, and a neighbour that was
            // face 1 becomes D3DX_UNUSED.
            std::vector<DWORD> oldFaceToNew(faces_, D3DX_UNUSED);
            for (DWORD nf = 0; nf < newFaces; ++nf) oldFaceToNew[order[nf]] = nf;
            adjOut.resize(static_cast<size_t>(newFaces) * 3);
            for (DWORD nf = 0; nf < newFaces; ++nf)
                for (int e = 0; e < 3; ++e) {
                    const DWORD n = adjacencyIn[static_cast<size_t>(order[nf]) * 3 + e];
                    // faces_ must still be the old count here, which is why this comes before the
                    // commit. D3DX_UNUSED in the input fails the comparison and stays unused.
                    adjOut[static_cast<size_t>(nf) * 3 + e] = n < faces_ ? oldFaceToNew[n] : D3DX_UNUSED;
                }
        }

        // Commit.
        const DWORD oldFaces = faces_;
        vb_->store.bytes.swap(vbytes);
        // Raised by hand because no lock was involved; otherwise a drawer comparing versions would
        // keep using the old data.
        ++vb_->store.version;
        ib_->store.bytes.swap(ibytes);
        ++ib_->store.version;
        attributes_.swap(attrs);
        faces_ = newFaces;
        vertices_ = newVertices;
        if (flags & D3DXMESHOPT_ATTRSORT) {
            // After sorting, each id forms one run, so the table gets one entry per id: ids {0, 0,
            // 1} give runs (start 0, count 2) and (start 2, count 1).
            table_.clear();
            for (DWORD f = 0; f < faces_;) {
                DWORD end = f;
                DWORD lo = D3DX_UNUSED, hi = 0;
                while (end < faces_ && attributes_[end] == attributes_[f]) {
                    for (int c = 0; c < 3; ++c) {
                        lo = std::min(lo, Index(end, c));
                        hi = std::max(hi, Index(end, c));
                    }
                    ++end;
                }
                table_.push_back({attributes_[f], f, end - f, lo, hi - lo + 1});
                f = end;
            }
        }
        if (faceRemap) {
            // Gives the old face behind each new one. The entries left over after dropped faces
            // are marked unused.
            for (DWORD f = 0; f < oldFaces; ++f) faceRemap[f] = f < newFaces ? order[f] : D3DX_UNUSED;
        }
        // Given input adjacency is only renumbered, which keeps the caller's own links. Without
        // it, adjacency is worked out from the new mesh with epsilon 0.
        if (adjacencyOut) {
            if (adjacencyIn)
                std::copy(adjOut.begin(), adjOut.end(), adjacencyOut);
            else
                GenerateAdjacency(0.0f, adjacencyOut);
        }
        if (vertexRemap) *vertexRemap = remapBuffer;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace

HRESULT D3DXCreateMesh(DWORD numFaces, DWORD numVertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh)
{
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    // An empty mesh cannot be created here, although compacting may later leave one with no faces.
    if (numFaces == 0 || numVertices == 0 || !ValidDeclaration(declaration)) return D3DERR_INVALIDCALL;
    if (!(options & D3DXMESH_32BIT) && numVertices > 0xFFFF) return D3DERR_INVALIDCALL;
    // Buffers beyond this are refused up front rather than left to the allocator.
    const std::uint64_t vertexBytes = std::uint64_t(numVertices) * D3DXGetDeclVertexSize(declaration, 0);
    // Worked out in 64 bits, because the products can exceed a DWORD. The limit allows 89478485
    // faces with 32-bit indices and twice that and a little more with 16-bit ones.
    const std::uint64_t indexBytes = std::uint64_t(numFaces) * 3 * ((options & D3DXMESH_32BIT) ? 4 : 2);
    if (vertexBytes > kMaxMeshBufferBytes || indexBytes > kMaxMeshBufferBytes) return E_OUTOFMEMORY;
    Mesh* m = nullptr;
    try {
        m = new Mesh(options, declaration, device);
        m->Allocate(numFaces, numVertices);
    } catch (const std::bad_alloc&) {
        // m is null when the constructor threw, and otherwise a mesh whose buffers could not be
        // sized.
        if (m) m->Release();
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        if (m) m->Release();
        return E_OUTOFMEMORY;
    }
    *mesh = m;
    return S_OK;
}

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh)
{
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    // Cleared before the FVF code is converted, so the caller sees null on that failure too. A
    // null mesh pointer is left for D3DXCreateMesh to reject.
    if (mesh) *mesh = nullptr;
    if (FAILED(D3DXDeclaratorFromFVF(fvf, decl))) return D3DERR_INVALIDCALL;
    return D3DXCreateMesh(numFaces, numVertices, options, decl, device, mesh);
}

// The hook is stored as a bare pointer, so it must stay alive until it is replaced or cleared with
// null. A mesh being destroyed tells only the hook installed at that moment.
void SetMeshDrawHook(ZMeshDrawHook* hook) { g_drawHook = hook; }
ZMeshDrawHook* GetMeshDrawHook() { return g_drawHook; }
