/*
 * Draws ranges of mesh faces from GL buffers that are kept per mesh key and filled again when the
 * mesh's version changes. A draw finds or creates the entry, sets its vertex declaration,
 * refreshes the buffers if needed and passes their names to the device. Devices of another kind,
 * and threads that do not own the GL context, draw from the mesh's own memory instead. One mutex
 * guards the entries for the whole draw, so a mesh cannot be forgotten halfway through.
 */
#include "platform/gfx/gl_mesh_cache.h"

#include <epoxy/gl.h>

#include <mutex>
#include <unordered_map>

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_device.h"

namespace zgfx {
namespace {

class GlMeshCache final : public ZMeshDrawHook {
public:
    HRESULT DrawMeshFaces(IDirect3DDevice9* device, const ZMeshGeometry& mesh, UINT faceStart, UINT faceCount,
                          UINT minVertex, UINT vertexCount) override {
        if (!device) device = GlDevice::Current();
        if (!device || !mesh.declaration || !mesh.vertices || !mesh.indices) return D3DERR_INVALIDCALL;
        std::lock_guard<std::mutex> guard(mutex_);
        Entry& e = entries_[mesh.key];
        // A declaration belongs to the device that made it, so a draw on another device replaces
        // it. After a failed creation the pointer stays null and the next draw tries again.
        if (!e.declaration || e.declarationDevice != device) {
            if (e.declaration) e.declaration->Release();
            e.declaration = nullptr;
            const HRESULT hr = device->CreateVertexDeclaration(mesh.declaration, &e.declaration);
            if (FAILED(hr)) return hr;
            e.declarationDevice = device;
        }
        const HRESULT hr = device->SetVertexDeclaration(e.declaration);
        if (FAILED(hr)) return hr;
        const size_t indexSize = mesh.indexFormat == D3DFMT_INDEX16 ? 2 : 4;
        auto* gl = dynamic_cast<GlDevice*>(device);
        if (!gl || !GlContextIsOwnerThread()) {
            // Another device (or thread): the plain user-memory road.
            const auto* indices = static_cast<const unsigned char*>(mesh.indices) + faceStart * 3 * indexSize;
            // Indices start at the first wanted face: face 10 with 16-bit indices lies 10 * 3 * 2
            // = 60 bytes in. Vertices are passed from their beginning, since the indices count
            // from there.
            return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, minVertex, vertexCount, faceCount, indices,
                                                  mesh.indexFormat, mesh.vertices, mesh.stride);
        }
        if (e.vbo == 0 || e.version != mesh.version) {
            if (e.vbo == 0) {
                GLuint names[2];
                glGenBuffers(2, names);
                e.vbo = names[0];
                e.ibo = names[1];
            }
            // The copy target is used for uploads because it leaves the array buffer and the
            // vertex array's index buffer bindings alone.
            glBindBuffer(GL_COPY_WRITE_BUFFER, e.vbo);
            glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(mesh.vertexCount) * mesh.stride, mesh.vertices,
                         GL_STATIC_DRAW);
            glBindBuffer(GL_COPY_WRITE_BUFFER, e.ibo);
            glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(mesh.faceCount) * 3 * indexSize, mesh.indices,
                         GL_STATIC_DRAW);
            glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
            e.version = mesh.version;
        }
        return gl->DrawFromBuffers(e.vbo, e.ibo, mesh.indexFormat, mesh.stride, faceStart, faceCount, minVertex,
                                   vertexCount);
    }

    void ForgetMesh(const void* key) override {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) return;
        // Buffer names are queued, not deleted on the spot, so this method itself makes no GL call
        // and needs no current context.
        GlQueueDelete(GlObjectKind::Buffer, it->second.vbo);
        GlQueueDelete(GlObjectKind::Buffer, it->second.ibo);
        if (it->second.declaration) it->second.declaration->Release();
        entries_.erase(it);
    }

private:
    struct Entry {
        std::uint64_t version = 0;
        unsigned vbo = 0, ibo = 0;
        IDirect3DVertexDeclaration9* declaration = nullptr;
        IDirect3DDevice9* declarationDevice = nullptr;
    };
    std::mutex mutex_;
    std::unordered_map<const void*, Entry> entries_;
};

}  // namespace

void InstallMeshCache() {
    static GlMeshCache cache;
    if (GetMeshDrawHook() != &cache) SetMeshDrawHook(&cache);
}

}  // namespace zgfx
