// The effect programs of the device: linked from the GLSL of an effect pass,
// shared by equal sources, and drawn with the device's other states.
#include <epoxy/gl.h>

#include <map>

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_device.h"

namespace zgfx {

class GlEffectProgram final : public RefCounted<IZEffectProgram> {
public:
    // Takes over a program that is already linked. The uniform locations are looked up once here,
    // since they stay fixed until the program is linked again.
    GlEffectProgram(unsigned program, std::vector<ZEffectSamplerUnit> samplers)
        : program_(program), samplers_(std::move(samplers))
    {
        pixel_ = glGetUniformLocation(program, "zfx_pixel");
        alphaFunc_ = glGetUniformLocation(program, kEffectAlphaFunc);
        alphaRef_ = glGetUniformLocation(program, kEffectAlphaRef);
        colourOverride_ = glGetUniformLocation(program, kEffectColourOverride);
        const char* blocks[2] = {kEffectVertexBlock, kEffectPixelBlock};
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        for (unsigned i = 0; i < 2; ++i) {
            buffers_[i] = buffers[i];
            const GLuint index = glGetUniformBlockIndex(program, blocks[i]);
            hasBlock_[i] = index != GL_INVALID_INDEX;
            // Block i is tied to binding point i, the same slot Use binds buffers_[i] to, so 0
            // serves the vertex constants and 1 the pixel constants.
            if (hasBlock_[i]) glUniformBlockBinding(program, index, i);
        }
        // glUniform1i writes to the program in use, so this one must be current before the sampler
        // units are set. The units are stored in the program and need no repeat per draw.
        glUseProgram(program);
        for (const ZEffectSamplerUnit& s : samplers_) {
            const GLint loc = glGetUniformLocation(program, s.name.c_str());
            // A sampler the linker dropped as unused has location -1 and is skipped.
            if (loc >= 0) glUniform1i(loc, static_cast<GLint>(s.unit));
        }
    }

    // Stage 0 is the vertex block and 1 the pixel block. The bytes are copied and only marked
    // dirty; the upload waits for the next Use, so several changes between two draws cost one
    // upload.
    void SetConstants(int stage, const void* data, std::size_t size) override
    {
        if (stage < 0 || stage > 1 || !data) return;
        const auto* bytes = static_cast<const unsigned char*>(data);
        constants_[stage].assign(bytes, bytes + size);
        dirty_[stage] = true;
    }

    // Uses the program with its constants and the device's alpha test.
    void Use(float pixelX, float pixelY, int alphaFunc, float alphaRef, const float colourOverride[4])
    {
        glUseProgram(program_);
        for (unsigned i = 0; i < 2; ++i) {
            if (!hasBlock_[i]) continue;
            glBindBuffer(GL_UNIFORM_BUFFER, buffers_[i]);
            // Unchanged constants stay in the GL buffer from the earlier upload. Both flags start
            // true, so the first Use creates the buffer's storage even if SetConstants was never
            // called.
            if (dirty_[i]) {
                glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(constants_[i].size()),
                             constants_[i].empty() ? nullptr : constants_[i].data(), GL_STREAM_DRAW);
                dirty_[i] = false;
            }
            // Done on every use, because the binding points belong to the context and another
            // effect program puts its own buffers there.
            glBindBufferBase(GL_UNIFORM_BUFFER, i, buffers_[i]);
        }
        // GL ignores location -1, so a shader that lacks one of these uniforms needs no check.
        glUniform2f(pixel_, pixelX, pixelY);
        glUniform1i(alphaFunc_, alphaFunc);
        glUniform1f(alphaRef_, alphaRef);
        glUniform4fv(colourOverride_, 1, colourOverride);
    }

    const std::vector<ZEffectSamplerUnit>& Samplers() const { return samplers_; }

private:
    ~GlEffectProgram() override
    {
        if (GlContextAcquire()) {
            glDeleteProgram(program_);
            GLuint buffers[2] = {buffers_[0], buffers_[1]};
            glDeleteBuffers(2, buffers);
            // GL may give a deleted buffer name to a new buffer, so a remembered binding compared
            // by name alone could wrongly look current.
            GlNoteBufferDeletes();
        }
    }

    unsigned program_;
    std::vector<ZEffectSamplerUnit> samplers_;
    GLint pixel_ = -1, alphaFunc_ = -1, alphaRef_ = -1, colourOverride_ = -1;
    GLuint buffers_[2] = {};
    bool hasBlock_[2] = {};
    std::vector<unsigned char> constants_[2];
    bool dirty_[2] = {true, true};
};

// Programs by their sources: effects loaded again share them.
class GlEffectProgramCache {
public:
    // Drops only the cache's own references; a program that an effect still holds lives on until
    // that effect releases it.
    ~GlEffectProgramCache()
    {
        for (auto& [key, program] : programs_) program->Release();
    }
    // Returns a borrowed pointer, or null when the key is unknown; a caller that keeps it must add
    // its own reference.
    GlEffectProgram* Find(const std::string& key)
    {
        const auto it = programs_.find(key);
        return it == programs_.end() ? nullptr : it->second;
    }
    // Takes a reference for the cache. The key must be new, as it is after a failed Find: an entry
    // already there would be overwritten without a Release.
    void Add(const std::string& key, GlEffectProgram* program)
    {
        program->AddRef();
        programs_[key] = program;
    }

private:
    std::map<std::string, GlEffectProgram*> programs_;
};

namespace {

// Returns the shader, or 0 after appending the compiler's messages to log, which must not be null.
GLuint CompileShader(GLenum type, const std::string& source, std::string* log)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte is reserved, so a reported length of 0 still gives a valid empty
        // string. Appending through c_str leaves out the terminating zero.
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        *log += text.c_str();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

HRESULT GlDevice::CreateEffectProgram(const std::string& vertexGlsl, const std::string& pixelGlsl,
                                      const std::vector<ZEffectSamplerUnit>& samplers, IZEffectProgram** program,
                                      std::string* log)
{
    if (!program) return D3DERR_INVALIDCALL;
    *program = nullptr;
    std::string ignored;
    std::string& messages = log ? *log : ignored;
    if (!GlContextAcquire()) return D3DERR_DRIVERINTERNALERROR;
    // The sampler units are part of the key because the constructor writes them into the program:
    // equal GLSL with other units needs another program. A sampler "tex" on unit 3 adds \x02, then
    // "tex=3".
    std::string key = vertexGlsl + '\x01' + pixelGlsl;
    for (const ZEffectSamplerUnit& s : samplers) key += '\x02' + s.name + '=' + std::to_string(s.unit);
    if (!effectPrograms_) effectPrograms_ = new GlEffectProgramCache();
    if (GlEffectProgram* found = effectPrograms_->Find(key)) {
        // The caller gets its own reference. Sharing includes the constants held in the object, so
        // an effect must set its own before it draws.
        found->AddRef();
        *program = found;
        return D3D_OK;
    }
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexGlsl, &messages);
    // The pixel shader is not compiled when the vertex shader failed, so the log then holds the
    // vertex messages alone.
    const GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, pixelGlsl, &messages) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return E_FAIL;
    }
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(prog, length, nullptr, text.data());
        messages += text.c_str();
        glDeleteProgram(prog);
        return E_FAIL;
    }
    // The reference from new goes to the caller, and Add takes a second one for the cache. The
    // program therefore outlives the effect and is found again on a reload.
    auto* p = new GlEffectProgram(prog, samplers);
    effectPrograms_->Add(key, p);
    *program = p;
    return D3D_OK;
}

void GlDevice::ReleaseEffectPrograms()
{
    // This pointer holds no reference, so it is cleared before the cache drops what may be the
    // last one.
    effectProgram_ = nullptr;
    delete effectPrograms_;
    effectPrograms_ = nullptr;
}

HRESULT GlDevice::SetEffectProgram(IZEffectProgram* program)
{
    // Only programs this device made are accepted.
    effectProgram_ = static_cast<GlEffectProgram*>(program);
    return D3D_OK;
}

bool GlDevice::PrepareEffectDraw()
{
    for (const ZEffectSamplerUnit& s : effectProgram_->Samplers()) {
        if (s.unit >= kD3DMaxStages) continue;
        if (BindStageTexture(s.unit) == 0) {
            // An empty stage samples as black: nothing of an earlier draw stays bound.
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            glBindTexture(GL_TEXTURE_3D, 0);
        }
    }
    for (unsigned a = kEffectUnusedAttribute; a <= kEffectLastAttribute; ++a) {
        // With its array disabled, an attribute reads the constant set on the next line, (0, 0, 0,
        // 1), instead of data left from an earlier draw.
        glDisableVertexAttribArray(a);
        glVertexAttrib4f(a, 0, 0, 0, 1);
    }
    // A disabled test is passed on as D3DCMP_ALWAYS, so the shader needs no separate switch. The
    // reference keeps its low byte on a 0 to 255 scale: 0x180 becomes 128.0.
    const bool alphaTest = rs_[D3DRS_ALPHATESTENABLE] && rs_[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS;
    effectProgram_->Use(1.0f / static_cast<float>(viewport_.Width), 1.0f / static_cast<float>(viewport_.Height),
                        alphaTest ? static_cast<int>(rs_[D3DRS_ALPHAFUNC]) : static_cast<int>(D3DCMP_ALWAYS),
                        static_cast<float>(rs_[D3DRS_ALPHAREF] & 0xFF), effectColour_);
    return true;
}

void GlDevice::SetEffectColourOverride(EffectColourMode mode, float r, float g, float b)
{
    // Only recorded here; PrepareEffectDraw hands the four values to Use, so a change takes effect
    // with the next effect draw.
    effectColour_[0] = r;
    effectColour_[1] = g;
    effectColour_[2] = b;
    effectColour_[3] = static_cast<float>(static_cast<int>(mode));
}

}  // namespace zgfx
