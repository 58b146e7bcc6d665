// Frames per second of the headless device: 50,000 lit, textured, alpha-blended
// triangles at 500 x 375 with the frame read back after every present, on two
// llvmpipe threads; and, as the yardstick, a plain OpenGL program of our own
// doing the same work (the same vertices uploaded every frame, one point
// light with specular, the same material, the same texture sampled as the
// device samples it (trilinear), the same culling, blending, alpha test and
// read-back). Before timing, the reference draws one
// frame and compares it with a frame of the device: the pixels each draws
// ("device_pixels_drawn", "reference_pixels_drawn") and the pixels where they
// differ by more than one step in a channel ("pixels_unlike_device") or at all
// ("pixels_not_identical"). When the two do not draw the same picture the
// reference says so on stderr and is not timed.
#include <benchmark/benchmark.h>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/memory_tuning.h"
#include "engine/render_device.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/gfx/d3d_object.h"

namespace {

// As the program does at start-up.
[[maybe_unused]] const bool kAllocatorTuned = zplat::KeepFreedMemoryForReuse();

constexpr int kWidth = 500, kHeight = 375;
constexpr int kTriangles = 50000;

// Processor time of every thread of the process (the rasterizer's threads too):
// unlike the wall clock it stays meaningful on a busy machine.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::vector<ZVertex> MakeGrid() {
    // 250 x 100 cells of two triangles each over a plane in front of the camera.
    const int cols = 250, rows = kTriangles / 2 / cols;
    std::vector<ZVertex> v;
    v.reserve(static_cast<size_t>(kTriangles) * 3);
    const D3DXVECTOR3 tangent(1, 0, 0);
    auto at = [&](int cx, int cy) {
        const float x = -8.0f + 16.0f * cx / cols, y = 6.0f - 12.0f * cy / rows;
        D3DXVECTOR3 n(0.3f * x / 8.0f, 0.2f * y / 6.0f, -1.0f);
        D3DXVec3Normalize(&n, &n);
        return ZVertex(D3DXVECTOR3(x, y, 10.0f + 0.1f * x), n, static_cast<float>(cx) / cols * 4.0f,
                       static_cast<float>(cy) / rows * 4.0f, tangent);
    };
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            const ZVertex a = at(cx, cy), b = at(cx + 1, cy), c = at(cx, cy + 1), d = at(cx + 1, cy + 1);
            v.insert(v.end(), {a, b, c, b, d, c});
        }
    return v;
}

// The same grid as a mesh: shared vertices, 16-bit indices would overflow, so 32-bit.
ID3DXMesh* MakeGridMesh(IDirect3DDevice9* device, const ZRenderDevice& rd) {
    const int cols = 250, rows = kTriangles / 2 / cols;
    ID3DXMesh* mesh = nullptr;
    if (FAILED(D3DXCreateMesh(kTriangles, (cols + 1) * (rows + 1), D3DXMESH_MANAGED | D3DXMESH_32BIT,
                              rd.GetVertexDeclaration(), device, &mesh)))
        return nullptr;
    void* p = nullptr;
    mesh->LockVertexBuffer(0, &p);
    const D3DXVECTOR3 tangent(1, 0, 0);
    std::vector<ZVertex> v;
    for (int cy = 0; cy <= rows; ++cy)
        for (int cx = 0; cx <= cols; ++cx) {
            const float x = -8.0f + 16.0f * cx / cols, y = 6.0f - 12.0f * cy / rows;
            D3DXVECTOR3 n(0.3f * x / 8.0f, 0.2f * y / 6.0f, -1.0f);
            D3DXVec3Normalize(&n, &n);
            v.emplace_back(D3DXVECTOR3(x, y, 10.0f + 0.1f * x), n, static_cast<float>(cx) / cols * 4.0f,
                           static_cast<float>(cy) / rows * 4.0f, tangent);
        }
    rd.CopyVerticesToDevice(v.data(), p, static_cast<int>(v.size()));
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(0, &p);
    auto* idx = static_cast<std::uint32_t*>(p);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            const std::uint32_t a = cy * (cols + 1) + cx, b = a + 1, c = a + cols + 1, d = c + 1;
            for (std::uint32_t i : {a, b, c, b, d, c}) *idx++ = i;
        }
    mesh->UnlockIndexBuffer();
    return mesh;
}

// The device with the benchmark's scene: camera, ambient colour, one point
// light, the checker texture and the material of every frame.
struct DeviceScene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ZRenderDevice rd;
    IDirect3DTexture9* tex = nullptr;
    ZTextureStage stage;
    std::vector<ZVertex> grid;
    ID3DXMesh* mesh = nullptr;
    const char* error = nullptr;  // why the scene could not be made

    explicit DeviceScene(bool asMesh) {
        setenv("LP_NUM_THREADS", "2", 1);  // before the GL context exists
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d) {
            error = "no OpenGL context";
            return;
        }
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device))) {
            device = nullptr;
            error = "no device";
            return;
        }
        rd.AttachDevice(device);
        D3DXMATRIX world, view, proj;
        D3DXMatrixIdentity(&world);
        D3DXMatrixIdentity(&view);
        D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 3, static_cast<float>(kWidth) / kHeight, 1.0f, 100.0f);
        rd.SetWorldMatrix(world);
        rd.SetViewMatrix(view);
        rd.SetProjectionMatrix(proj);
        rd.SetAmbientColour(0.2f, 0.2f, 0.2f);
        rd.SetLight(0, 1, 0.9f, 0.8f, 2, 3, 4);
        device->CreateTexture(256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
        for (DWORD level = 0; level < tex->GetLevelCount(); ++level) {
            D3DSURFACE_DESC d{};
            tex->GetLevelDesc(level, &d);
            D3DLOCKED_RECT lr{};
            tex->LockRect(level, &lr, nullptr, 0);
            for (UINT y = 0; y < d.Height; ++y)
                for (UINT x = 0; x < d.Width; ++x)
                    reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] =
                        ((x / 8 + y / 8) % 2) ? 0xFFE0C080u : 0xC0404080u;
            tex->UnlockRect(level);
        }
        stage.texture = tex;
        stage.alpha = true;
        grid = MakeGrid();
        mesh = asMesh ? MakeGridMesh(device, rd) : nullptr;
    }

    ~DeviceScene() {
        if (device) device->SetTexture(0, nullptr);
        if (mesh) mesh->Release();
        if (tex) tex->Release();
        if (device) {
            rd.ReleaseVertexDeclaration();
            device->Release();
        }
        if (d3d) d3d->Release();
    }

    // One frame: cleared, the grid drawn with specular 0.5 (power 127.5) and
    // transparency 0.3 (alpha 0.7, blended, back faces culled), presented and read back.
    void Draw(ZGfxFrame& frame) {
        rd.ClearTargetAndDepth(D3DCOLOR_XRGB(30, 30, 60));
        device->BeginScene();
        rd.ApplyMaterialState(nullptr, stage, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0.5f, 0.3f, true, true,
                              true);
        if (mesh) rd.DrawMeshSubset(mesh, nullptr, 0);
        else rd.DrawTriangles(kTriangles, grid.data(), nullptr);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->GetPresentedFrame(&frame);
    }
};

void BM_RenderFrame(benchmark::State& state) {
    DeviceScene scene(state.range(0) != 0);
    if (scene.error) {
        state.SkipWithError(scene.error);
        return;
    }
    ZGfxFrame frame;
    int frames = 0;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        scene.Draw(frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["process_cpu_ms"] = frames ? (ProcessCpuMs() - cpuStart) / frames : 0.0;
}

// Argument 0: a user-memory triangle list (DrawTriangles); 1: an indexed mesh (DrawMeshSubset).
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

namespace {
// A fixed number of frames, for comparing the processor time of two builds.
BENCHMARK(BM_RenderFrame)->Name("BM_RenderFrame_40Frames")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
}  // namespace

namespace {

const char* kRawVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in vec2 aTex;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uLightPos;
uniform vec3 uLightColour;
uniform float uRange;
uniform vec3 uAmbient;
uniform vec4 uMaterial;
uniform vec3 uMatSpecular;
uniform float uPower;
uniform vec2 uPixel;
out vec4 vDiffuse;
out vec3 vSpecular;
out vec2 vTex;
void main() {
  vec4 P4 = uWorldView * vec4(aPos, 1.0);
  // As the device: rows top first, pixel centres on integer positions, depth 0..1 to -1..1.
  vec4 clip = uProjection * P4;
  clip.x += uPixel.x * clip.w;
  clip.y = -clip.y + uPixel.y * clip.w;
  clip.z = 2.0 * clip.z - clip.w;
  gl_Position = clip;
  vec3 N = normalize(uNormalMatrix * aNormal);
  vec3 P = P4.xyz;
  vec3 V = normalize(-P);
  vec3 d = uLightPos - P;
  float dist = length(d);
  vec3 L = d / dist;
  vec3 diffuse = vec3(0.0), specular = vec3(0.0);
  if (dist <= uRange) {
    float NdotL = dot(N, L);
    if (NdotL > 0.0) {
      diffuse = uLightColour * NdotL;
      float NdotH = dot(N, normalize(L + V));
      if (NdotH > 0.0) specular = uLightColour * pow(NdotH, uPower);
    }
  }
  vDiffuse = vec4(clamp(uAmbient * uMaterial.rgb + uMaterial.rgb * diffuse, 0.0, 1.0), uMaterial.a);
  vSpecular = clamp(uMatSpecular * specular, 0.0, 1.0);
  vTex = aTex;
}
)";

const char* kRawFragment = R"(#version 330 core
in vec4 vDiffuse;
in vec3 vSpecular;
in vec2 vTex;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vTex) * vDiffuse;
  if (c.a < 1.0 / 255.0) discard;  // the device's alpha test of blended draws
  fragColor = vec4(clamp(c.rgb + vSpecular, 0.0, 1.0), c.a);
}
)";

GLuint CompileRaw(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

struct FrameComparison {
    long unlike = 0;          // pixels where a channel differs by more than one step
    long notIdentical = 0;    // pixels that differ at all
    long deviceDrawn = 0;     // pixels that are not the clear colour
    long referenceDrawn = 0;
};

// The reference's frame (BGRA, top row first) against the device's.
FrameComparison CompareWithDevice(const std::vector<std::uint8_t>& frame, const ZGfxFrame& device) {
    FrameComparison result;
    if (device.width != kWidth || device.height != kHeight || device.pixels.size() != frame.size()) {
        result.unlike = kWidth * kHeight;
        return result;
    }
    auto isClear = [](const std::uint8_t* p) { return p[0] == 60 && p[1] == 30 && p[2] == 30; };
    const size_t rowBytes = static_cast<size_t>(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* ref = frame.data() + static_cast<size_t>(y) * rowBytes;
        const int deviceRow = device.topRowFirst ? y : kHeight - 1 - y;
        const std::uint8_t* dev = device.pixels.data() + static_cast<size_t>(deviceRow) * rowBytes;
        for (int x = 0; x < kWidth; ++x, ref += 4, dev += 4) {
            result.deviceDrawn += isClear(dev) ? 0 : 1;
            result.referenceDrawn += isClear(ref) ? 0 : 1;
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(ref[c]) - int(dev[c])));
            result.notIdentical += worst > 0 ? 1 : 0;
            result.unlike += worst > 1 ? 1 : 0;
        }
    }
    return result;
}

// Its own EGL context beside the device's, made current for the run and the
// device's put back afterwards.
void BM_RawOpenGLReference(benchmark::State& state) {
    // The device's frame of the same scene, which the reference must match.
    ZGfxFrame deviceFrame;
    {
        DeviceScene scene(false);
        if (scene.error) {
            state.SkipWithError(scene.error);
            return;
        }
        scene.Draw(deviceFrame);
    }
    setenv("LP_NUM_THREADS", "2", 1);
    const EGLDisplay previousDisplay = eglGetCurrentDisplay();
    const EGLContext previousContext = eglGetCurrentContext();
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display =
        getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                           : EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
        state.SkipWithError("no EGL display");
        return;
    }
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }

    // The back buffer: colour RGBA8, depth 24 with stencil 8.
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, kWidth, kHeight);

    // The same checker texture with a full mip chain, sampled as the device
    // samples it in its default display mode (smooth, anisotropic filters with
    // the anisotropy at 1: trilinear), wrapping.
    std::vector<std::uint32_t> pixels(256 * 256);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (int level = 0, size = 256; size >= 1; ++level, size /= 2) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels[static_cast<size_t>(y * size + x)] = ((x / 8 + y / 8) % 2) ? 0xFFE0C080u : 0xC0404080u;
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    GLuint vs = CompileRaw(GL_VERTEX_SHADER, kRawVertex), fs = CompileRaw(GL_FRAGMENT_SHADER, kRawFragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!vs || !fs || !linked) {
        state.SkipWithError("the reference program does not compile");
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        return;
    }
    glUseProgram(program);
    D3DXMATRIX view, proj;
    D3DXMatrixIdentity(&view);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 3, static_cast<float>(kWidth) / kHeight, 1.0f, 100.0f);
    auto loc = [&](const char* name) { return glGetUniformLocation(program, name); };
    glUniformMatrix4fv(loc("uWorldView"), 1, GL_FALSE, &view._11);
    glUniformMatrix4fv(loc("uProjection"), 1, GL_FALSE, &proj._11);
    const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix3fv(loc("uNormalMatrix"), 1, GL_FALSE, identity3);
    glUniform3f(loc("uLightPos"), 2, 3, 4);
    glUniform3f(loc("uLightColour"), 1, 0.9f, 0.8f);
    glUniform1f(loc("uRange"), 4000.0f);
    glUniform3f(loc("uAmbient"), 0.2f, 0.2f, 0.2f);
    glUniform4f(loc("uMaterial"), 1, 1, 1, 0.7f);
    glUniform3f(loc("uMatSpecular"), 1, 1, 1);
    glUniform1f(loc("uPower"), 127.5f);
    glUniform1i(loc("uTexture"), 0);
    glUniform2f(loc("uPixel"), 1.0f / kWidth, 1.0f / kHeight);

    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(ZVertex);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The device's D3DCULL_CCW on an image drawn upside down in GL's terms.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);

    const std::vector<ZVertex> grid = MakeGrid();
    std::vector<std::uint8_t> frame(static_cast<size_t>(kWidth) * kHeight * 4);
    auto drawFrame = [&] {
        glClearColor(30 / 255.0f, 30 / 255.0f, 60 / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(ZVertex)), grid.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(grid.size()));
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
    };

    // Before timing: one frame of each, compared pixel by pixel (the
    // reference's rows come top first, as its image is drawn upside down in
    // GL's terms; the device hands its frame out as it says).
    drawFrame();
    const FrameComparison same = CompareWithDevice(frame, deviceFrame);
    state.counters["device_pixels_drawn"] = static_cast<double>(same.deviceDrawn);
    state.counters["reference_pixels_drawn"] = static_cast<double>(same.referenceDrawn);
    state.counters["pixels_unlike_device"] = static_cast<double>(same.unlike);
    state.counters["pixels_not_identical"] = static_cast<double>(same.notIdentical);
    bool matches = same.unlike == 0 && same.deviceDrawn == same.referenceDrawn && same.deviceDrawn > 0;
    if (!matches) {
        std::fprintf(stderr,
                     "BM_RawOpenGLReference: the reference does not draw what the device draws: %ld of %d pixels "
                     "differ by more than one step, %ld pixels drawn by the device, %ld by the reference\n",
                     same.unlike, kWidth * kHeight, same.deviceDrawn, same.referenceDrawn);
        state.SkipWithError("the reference does not draw what the device draws (see above)");
    }

    int frames = 0;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        if (!matches) break;
        drawFrame();
        benchmark::DoNotOptimize(frame.data());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["process_cpu_ms"] = frames ? (ProcessCpuMs() - cpuStart) / frames : 0.0;

    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteTextures(1, &texture);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    if (previousContext != EGL_NO_CONTEXT)
        eglMakeCurrent(previousDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, previousContext);
}
BENCHMARK(BM_RawOpenGLReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RawOpenGLReference)->Name("BM_RawOpenGLReference_40Frames")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
