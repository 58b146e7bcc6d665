/*
 * Turns effect text into techniques whose passes hold linked shader programs, and drives the
 * device with them. Load parses the text, gets the compiled passes, perhaps from the cache, and
 * links each one; the parameter setters afterwards only change stored values. Begin saves the
 * device states that the current technique touches, BeginPass applies a pass and ends in
 * CommitChanges, which sends textures, sampler states and constants, and End restores what was
 * saved. A value set after BeginPass therefore needs another CommitChanges before drawing. Handles
 * are pointers to names stored in the effect, and plain names work as well.
 */
#include "platform/d3dx/d3dx_effect.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/d3dx/effect_compiler.h"
#include "platform/d3dx/effect_compiler_process.h"
#include "platform/d3dx/effect_source.h"
#include "platform/d3dx/effect_states.h"
#include "platform/gfx/d3d_object.h"
#include "platform/sys/codepage.h"
#include "platform/sys/file.h"

namespace {

using namespace zfx;

constexpr int kUtf8 = 65001;

// Effect files already compiled in this run, by name and text: the same effect
// loaded again (another path spelling, a device reset, the next show) skips the
// compiler program, and a file that failed fails again at once with the same
// message.
struct CompiledFile {
    bool ok = false;
    std::vector<CompiledPass> passes;
    std::string log;
};
// Guards the map from FileCache for the lookup and the insertion, but is not held while compiling.
// Two threads that miss on the same key both compile, and emplace keeps the entry that came first.
std::mutex g_cacheLock;
std::map<std::string, CompiledFile>& FileCache()
{
    static std::map<std::string, CompiledFile> cache;
    return cache;
}

bool CompileFileCached(const std::string& text, const std::string& name, std::vector<CompiledPass>* passes,
                       std::string* log)
{
    std::string key = name;
    // The zero byte keeps name and text apart; without it, name "a" with text "bc" and name "ab"
    // with text "c" would share a key.
    key += '\0';
    key += text;
    {
        std::lock_guard<std::mutex> lock(g_cacheLock);
        const auto it = FileCache().find(key);
        if (it != FileCache().end()) {
            *passes = it->second.passes;
            *log = it->second.log;
            return it->second.ok;
        }
    }
    CompiledFile file;
    bool transient = false;
    file.ok = CompileEffectPasses(text, name, &file.passes, &file.log, &transient);
    *passes = file.passes;
    *log = file.log;
    // Taken now because file is moved into the map below.
    const bool ok = file.ok;
    // A transient outcome is left out, so the next load compiles again. Other results, failures
    // included, stay until D3DXClearEffectCache.
    if (!transient) {
        std::lock_guard<std::mutex> lock(g_cacheLock);
        FileCache().emplace(std::move(key), std::move(file));
    }
    return ok;
}

// The name inside "<Name>" or "(Name)".
std::string ReferencedName(const std::string& value)
{
    std::string n;
    // The characters are dropped wherever they stand, so "< Tex0 >" gives "Tex0" and a bare name
    // passes through unchanged.
    for (char c : value)
        if (c != '<' && c != '>' && c != '(' && c != ')' && c != ' ') n += c;
    return n;
}

// One device state as it was before the effect changed it. The index is the sampler unit;
// restoring a render state does not use it.
struct SavedState {
    StateTarget target;
    DWORD index, state, value;
};

// One pass ready to draw. The effect holds a reference to program and releases it in its
// destructor.
struct PassRuntime {
    IZEffectProgram* program = nullptr;
    CompiledPass compiled;
    // Index 0 is the vertex stage and 1 the pixel stage; each vector runs parallel to the members
    // of that stage's layout.
    std::vector<int> memberParam[2];  // parameter of each constant-block member, -1 for none
    std::vector<int> samplers;        // sampler parameters read by the pass
    // Points into source_, so its techniques must not be moved or changed after Load.
    const Pass* pass = nullptr;
};

struct TechniqueRuntime {
    std::string name;
    std::vector<PassRuntime> passes;
};

// The loaded effect. It holds references to the device, to the textures set on its parameters and
// to the programs of its passes.
class Effect final : public RefCounted<ID3DXEffect> {
public:
    explicit Effect(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

    // Parses and compiles; false with the messages in *log.
    bool Load(const std::string& text, const std::string& name, std::string* log)
    {
        // An effect without techniques compiles; it has nothing to draw with.
        if (!ParseEffectSource(text, name, &source_, log)) return false;
        // values_ and source_.parameters share their indexes: a parameter number found by name
        // serves for both.
        values_.resize(source_.parameters.size());
        unsigned nextUnit = 0;
        for (size_t i = 0; i < source_.parameters.size(); ++i) {
            const Parameter& p = source_.parameters[i];
            if (p.cls == ParamClass::Numeric) {
                // An element count of 0 means a plain value and is treated as 1. A 4x4 matrix with
                // 4 elements gets 64 floats; those without a default stay 0, and surplus defaults
                // are dropped.
                values_[i].data.assign(static_cast<size_t>(p.rows * p.cols * std::max(1, p.elements)), 0.0f);
                std::copy_n(p.defaults.begin(), std::min(p.defaults.size(), values_[i].data.size()),
                            values_[i].data.begin());
            } else if (p.cls == ParamClass::Sampler) {
                // Units are given in declaration order to every sampler of the effect, whether a
                // pass reads it or not, so the limit applies to the whole effect and not to a
                // single pass.
                if (nextUnit >= kD3DMaxStages) {
                    *log = name + ": error: more than " + std::to_string(kD3DMaxStages) + " samplers";
                    return false;
                }
                values_[i].unit = nextUnit++;
            }
        }
        size_t passCount = 0;
        for (const Technique& tech : source_.techniques) passCount += tech.passes.size();
        std::vector<CompiledPass> compiled;
        if (passCount > 0) {
            if (!CompileFileCached(text, name, &compiled, log)) return false;
            // The compiled passes come as one flat list in technique order. With techniques of 2
            // and 1 passes, entry 2 is the only pass of the second technique, so a differing count
            // would attach shaders to the wrong passes.
            if (compiled.size() != passCount) {
                *log = name + ": error: the shader compiler gave a malformed answer";
                return false;
            }
        }
        // Programs are kept in place as they are made, so that a failure
        // half-way releases them with the effect.
        size_t next = 0;
        for (size_t t = 0; t < source_.techniques.size(); ++t) {
            const Technique& tech = source_.techniques[t];
            techniques_.emplace_back();
            // A technique without a name gets one from its position, such as "technique0", because
            // handles and lookups work by name.
            techniques_.back().name = tech.name.empty() ? "technique" + std::to_string(t) : tech.name;
            for (const Pass& pass : tech.passes) {
                techniques_.back().passes.emplace_back();
                PassRuntime& pr = techniques_.back().passes.back();
                pr.pass = &pass;
                pr.compiled = std::move(compiled[next++]);
                if (!Link(&pr, name, log)) return false;
            }
        }
        return true;
    }

    D3DXHANDLE GetTechnique(UINT index) override
    {
        // The handle stays valid as long as the effect, since techniques_ no longer grows after
        // Load.
        return index < techniques_.size() ? techniques_[index].name.c_str() : nullptr;
    }
    // Begin saves states for the technique that is current at that moment, so the choice belongs
    // before Begin.
    HRESULT SetTechnique(D3DXHANDLE technique) override
    {
        const int t = FindTechnique(technique);
        if (t < 0) return D3DERR_INVALIDCALL;
        current_ = t;
        return D3D_OK;
    }
    D3DXHANDLE GetCurrentTechnique() override
    {
        return techniques_.empty() ? nullptr : techniques_[static_cast<size_t>(current_)].name.c_str();
    }
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override
    {
        if (parent || !name) return nullptr;
        const int p = FindParameter(name);
        return p < 0 ? nullptr : source_.parameters[static_cast<size_t>(p)].name.c_str();
    }

    // A parameter counts as used when a constant-block member marked used maps to it, when the
    // pass reads it as a sampler or as the texture behind one, or when a pass state assigns it as
    // a texture. An unknown or null parameter or technique gives FALSE.
    BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override
    {
        const int p = FindParameter(parameter);
        const int t = FindTechnique(technique);
        if (p < 0 || t < 0) return FALSE;
        const Parameter& param = source_.parameters[static_cast<size_t>(p)];
        for (const PassRuntime& pr : techniques_[static_cast<size_t>(t)].passes) {
            for (int stage = 0; stage < 2; ++stage) {
                const StageLayout& layout = stage == 0 ? pr.compiled.vertex : pr.compiled.pixel;
                for (size_t m = 0; m < layout.members.size(); ++m)
                    if (layout.members[m].used && pr.memberParam[stage][m] == p) return TRUE;
            }
            for (int s : pr.samplers) {
                if (s == p) return TRUE;
                if (param.cls == ParamClass::Texture && SamplerTexture(s) == p) return TRUE;
            }
            if (param.cls == ParamClass::Texture)
                for (const StateAssignment& a : pr.pass->states)
                    if (LookUpState(a.name).target == StateTarget::Texture && ReferencedName(a.value) == param.name)
                        return TRUE;
        }
        return FALSE;
    }

    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override
    {
        const int p = FindParameter(parameter);
        if (p < 0) return D3DERR_INVALIDCALL;
        const ParamClass cls = source_.parameters[static_cast<size_t>(p)].cls;
        if (cls != ParamClass::Texture && cls != ParamClass::Sampler) return D3DERR_INVALIDCALL;
        Value& v = values_[static_cast<size_t>(p)];
        // The new reference is taken before the old one is dropped, so setting the same texture
        // again cannot destroy it in between.
        if (texture) texture->AddRef();
        if (v.texture) v.texture->Release();
        v.texture = texture;
        return D3D_OK;
    }
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override
    {
        return vector ? SetFloats(parameter, &vector->x, 1, 4) : D3DERR_INVALIDCALL;
    }
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override
    {
        return matrix ? SetFloats(parameter, &matrix->_11, 4, 4) : D3DERR_INVALIDCALL;
    }
    HRESULT SetFloat(D3DXHANDLE parameter, float value) override { return SetFloats(parameter, &value, 1, 1); }
    HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, UINT count) override
    {
        const int p = FindParameter(parameter);
        if (p < 0 || !values || source_.parameters[static_cast<size_t>(p)].cls != ParamClass::Numeric)
            return D3DERR_INVALIDCALL;
        const std::vector<float>& d = values_[static_cast<size_t>(p)].data;
        // When count exceeds the stored floats, the rest of the caller's array is left untouched.
        std::copy_n(d.begin(), std::min<size_t>(count, d.size()), values);
        return D3D_OK;
    }

    HRESULT Begin(UINT* passes, DWORD flags) override
    {
        if (!passes || techniques_.empty()) return D3DERR_INVALIDCALL;
        *passes = static_cast<UINT>(techniques_[static_cast<size_t>(current_)].passes.size());
        saved_.clear();
        savedTextures_.clear();
        // With D3DXFX_DONOTSAVESTATE both lists stay empty, and End then restores nothing.
        if (!(flags & D3DXFX_DONOTSAVESTATE)) SaveStates();
        begun_ = true;
        return D3D_OK;
    }
    HRESULT BeginPass(UINT pass) override
    {
        if (!begun_ || techniques_.empty()) return D3DERR_INVALIDCALL;
        const TechniqueRuntime& t = techniques_[static_cast<size_t>(current_)];
        if (pass >= t.passes.size()) return D3DERR_INVALIDCALL;
        activePass_ = static_cast<int>(pass);
        const PassRuntime& pr = t.passes[pass];
        // The pass's own states go first and the samplers follow in CommitChanges, so on a unit
        // that both set, the sampler's texture and states win.
        for (const StateAssignment& a : pr.pass->states) ApplyState(a);
        return CommitChanges();
    }
    HRESULT CommitChanges() override
    {
        // Outside a pass there is nothing to send; the stored values wait for the next BeginPass.
        if (activePass_ < 0) return D3D_OK;
        const PassRuntime& pr = techniques_[static_cast<size_t>(current_)].passes[static_cast<size_t>(activePass_)];
        for (int s : pr.samplers) {
            const Parameter& sp = source_.parameters[static_cast<size_t>(s)];
            const DWORD unit = values_[static_cast<size_t>(s)].unit;
            const int tex = SamplerTexture(s);
            // A texture parameter named in the sampler's state block takes precedence, even while
            // it holds null. A texture set on the sampler itself counts only when no such
            // parameter is found.
            device_->SetTexture(unit, tex >= 0 ? values_[static_cast<size_t>(tex)].texture
                                               : values_[static_cast<size_t>(s)].texture);
            for (const StateAssignment& a : sp.samplerStates) {
                const StateInfo info = LookUpState(a.name);
                DWORD value = 0;
                if (info.target == StateTarget::Sampler && ParseStateValue(info, a.value, &value))
                    device_->SetSamplerState(unit, static_cast<D3DSAMPLERSTATETYPE>(info.state), value);
            }
        }
        for (int stage = 0; stage < 2; ++stage) Pack(pr, stage);
        device_->SetEffectProgram(pr.program);
        return D3D_OK;
    }
    // Textures and states set by the pass stay on the device until End.
    HRESULT EndPass() override
    {
        activePass_ = -1;
        device_->SetEffectProgram(nullptr);
        return D3D_OK;
    }
    HRESULT End() override
    {
        activePass_ = -1;
        begun_ = false;
        device_->SetEffectProgram(nullptr);
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->target == StateTarget::Render)
                device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(it->state), it->value);
            else if (it->target == StateTarget::Sampler)
                device_->SetSamplerState(it->index, static_cast<D3DSAMPLERSTATETYPE>(it->state), it->value);
        }
        // The reference that GetTexture gave in SaveStates is released only after the texture is
        // back on the device.
        for (auto& [unit, texture] : savedTextures_) {
            device_->SetTexture(unit, texture);
            if (texture) texture->Release();
        }
        saved_.clear();
        savedTextures_.clear();
        return D3D_OK;
    }

private:
    // Current value of one parameter: data serves numeric ones, texture serves textures and
    // samplers and owns a reference, and unit has a meaning for samplers only.
    struct Value {
        std::vector<float> data;
        IDirect3DBaseTexture9* texture = nullptr;
        unsigned unit = 0;
    };

    // Also runs for an effect whose Load failed half-way, so program can still be null. The device
    // goes last, after the textures and programs that were used with it.
    ~Effect() override
    {
        for (Value& v : values_)
            if (v.texture) v.texture->Release();
        for (TechniqueRuntime& t : techniques_)
            for (PassRuntime& p : t.passes)
                if (p.program) p.program->Release();
        device_->Release();
    }

    // Ties a compiled pass to the effect's parameters by name, then has the device build the
    // program. On failure the message is in *log and the caller gives up the whole effect.
    bool Link(PassRuntime* pr, const std::string& name, std::string* log)
    {
        std::vector<ZEffectSamplerUnit> units;
        for (const StageLayout* layout : {&pr->compiled.vertex, &pr->compiled.pixel})
            for (const std::string& s : layout->samplers) {
                const int p = FindParameter(s.c_str());
                if (p < 0 || source_.parameters[static_cast<size_t>(p)].cls != ParamClass::Sampler) {
                    *log = name + ": error: '" + s + "' is not a sampler of the effect";
                    return false;
                }
                // A sampler read by both stages is listed once, with one unit.
                if (std::find(pr->samplers.begin(), pr->samplers.end(), p) != pr->samplers.end()) continue;
                pr->samplers.push_back(p);
                units.push_back({s, values_[static_cast<size_t>(p)].unit});
            }
        for (int stage = 0; stage < 2; ++stage) {
            const StageLayout& layout = stage == 0 ? pr->compiled.vertex : pr->compiled.pixel;
            for (const BlockMember& m : layout.members) {
                const int p = FindParameter(m.name.c_str());
                // The -1 keeps the vector parallel to the layout's members; Pack skips such a
                // member and its bytes stay zero.
                pr->memberParam[stage].push_back(
                    p >= 0 && source_.parameters[static_cast<size_t>(p)].cls == ParamClass::Numeric ? p : -1);
            }
        }
        std::string linkLog;
        const HRESULT hr =
            device_->CreateEffectProgram(pr->compiled.vertexGlsl, pr->compiled.pixelGlsl, units, &pr->program, &linkLog);
        if (FAILED(hr)) {
            *log = hr == E_NOTIMPL ? name + ": error: the device cannot run shaders"
                                   : name + ": error: the shaders of a pass do not link\n" + linkLog;
            return false;
        }
        return true;
    }

    // A handle given out by this effect matches by its pointer, and any other string is compared
    // as text. The pointer must therefore lead to a readable string, and the first match wins.
    // Null gives -1.
    int FindParameter(const char* name) const
    {
        if (!name) return -1;
        for (size_t i = 0; i < source_.parameters.size(); ++i)
            if (source_.parameters[i].name.c_str() == name || source_.parameters[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    int FindTechnique(const char* name) const
    {
        if (!name) return -1;
        for (size_t i = 0; i < techniques_.size(); ++i)
            if (techniques_[i].name.c_str() == name || techniques_[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // The texture parameter a sampler's state block names, -1 for none.
    int SamplerTexture(int sampler) const
    {
        // The first texture state in the block decides; if the name in it is no parameter, the
        // result is -1 as well.
        for (const StateAssignment& a : source_.parameters[static_cast<size_t>(sampler)].samplerStates)
            if (LookUpState(a.name).target == StateTarget::Texture) return FindParameter(ReferencedName(a.value).c_str());
        return -1;
    }

    HRESULT SetFloats(D3DXHANDLE parameter, const float* values, int rows, int cols)
    {
        const int p = FindParameter(parameter);
        if (p < 0) return D3DERR_INVALIDCALL;
        const Parameter& param = source_.parameters[static_cast<size_t>(p)];
        if (param.cls != ParamClass::Numeric) return D3DERR_INVALIDCALL;
        std::vector<float>& d = values_[static_cast<size_t>(p)].data;
        // SetVector on a parameter of three components stores three and drops the fourth; on an
        // array of vectors it changes the first element only.
        if (rows == 1 && cols <= 4) {
            // A vector or a single value fills the first components.
            std::copy_n(values, std::min<size_t>(static_cast<size_t>(cols), d.size()), d.begin());
            return D3D_OK;
        }
        // Copies the part both sizes share, and each side steps by its own row length. For a 4x4
        // matrix set on 4 rows of 3, row 1 column 0 is read from values[4] and stored in d[3].
        // Only the first element of an array is written.
        for (int r = 0; r < std::min(rows, param.rows); ++r)
            for (int c = 0; c < std::min(cols, param.cols); ++c)
                d[static_cast<size_t>(r * param.cols + c)] = values[r * cols + c];
        return D3D_OK;
    }

    void ApplyState(const StateAssignment& a)
    {
        const StateInfo info = LookUpState(a.name);
        if (info.target == StateTarget::Texture) {
            const int p = FindParameter(ReferencedName(a.value).c_str());
            // A name that is no parameter clears the unit.
            device_->SetTexture(static_cast<DWORD>(a.index), p >= 0 ? values_[static_cast<size_t>(p)].texture : nullptr);
            return;
        }
        DWORD value = 0;
        // A value that cannot be parsed leaves the device's state as it is.
        if (!ParseStateValue(info, a.value, &value)) return;
        if (info.target == StateTarget::Render)
            device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(info.state), value);
        else if (info.target == StateTarget::Sampler)
            device_->SetSamplerState(static_cast<DWORD>(a.index), static_cast<D3DSAMPLERSTATETYPE>(info.state), value);
    }

    // Covers all passes of the current technique, because Begin cannot know which of them will be
    // drawn. It runs before any of their states is applied, so the values read are the caller's.
    void SaveStates()
    {
        auto saveTexture = [&](DWORD unit) {
            for (const auto& st : savedTextures_)
                if (st.first == unit) return;
            IDirect3DBaseTexture9* texture = nullptr;
            device_->GetTexture(unit, &texture);
            savedTextures_.push_back({unit, texture});
        };
        auto save = [&](StateTarget target, DWORD index, DWORD state) {
            // A state that several passes set is recorded once.
            for (const SavedState& s : saved_)
                if (s.target == target && s.index == index && s.state == state) return;
            DWORD value = 0;
            if (target == StateTarget::Render)
                device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value);
            else
                device_->GetSamplerState(index, static_cast<D3DSAMPLERSTATETYPE>(state), &value);
            saved_.push_back({target, index, state, value});
        };
        for (const PassRuntime& pr : techniques_[static_cast<size_t>(current_)].passes) {
            for (const StateAssignment& a : pr.pass->states) {
                const StateInfo info = LookUpState(a.name);
                if (info.target == StateTarget::Texture) saveTexture(static_cast<DWORD>(a.index));
                else if (info.target == StateTarget::Render || info.target == StateTarget::Sampler)
                    save(info.target, static_cast<DWORD>(a.index), info.state);
            }
            for (int s : pr.samplers) {
                const DWORD unit = values_[static_cast<size_t>(s)].unit;
                // Saved even if the sampler's block names no texture, since CommitChanges sets a
                // texture on the unit of each sampler the pass reads.
                saveTexture(unit);
                for (const StateAssignment& a : source_.parameters[static_cast<size_t>(s)].samplerStates) {
                    const StateInfo info = LookUpState(a.name);
                    if (info.target == StateTarget::Sampler) save(StateTarget::Sampler, unit, info.state);
                }
            }
        }
    }

    // Lays the parameters out as the stage's constant block declares them.
    void Pack(const PassRuntime& pr, int stage)
    {
        const StageLayout& layout = stage == 0 ? pr.compiled.vertex : pr.compiled.pixel;
        if (layout.blockSize == 0) return;
        // The block is built anew for every commit, and bytes that no parameter fills are sent as
        // zero.
        std::vector<unsigned char> block(layout.blockSize, 0);
        auto put = [&](size_t offset, float v, bool isInt) {
            // A component that would reach past the block's end is left out.
            if (offset + 4 > block.size()) return;
            if (isInt) {
                // Values are stored as floats throughout; integer members are converted here, with
                // the fraction cut off, so 2.9 becomes 2.
                const std::int32_t i = static_cast<std::int32_t>(v);
                std::memcpy(&block[offset], &i, 4);
            } else {
                std::memcpy(&block[offset], &v, 4);
            }
        };
        for (size_t m = 0; m < layout.members.size(); ++m) {
            const int p = pr.memberParam[stage][m];
            if (p < 0) continue;
            const BlockMember& bm = layout.members[m];
            const Parameter& param = source_.parameters[static_cast<size_t>(p)];
            const std::vector<float>& d = values_[static_cast<size_t>(p)].data;
            const int elements = std::max(1, param.elements);
            for (int e = 0; e < elements; ++e) {
                // With offset 16 and arrayStride 16, element 2 starts at byte 48.
                const size_t base = bm.offset + static_cast<size_t>(e) * bm.arrayStride;
                for (int r = 0; r < param.rows; ++r)
                    for (int c = 0; c < param.cols; ++c) {
                        // The floats lie element by element, then row by row: in an array of 4x4
                        // matrices, element 1, row 2, column 3 is (1 * 4 + 2) * 4 + 3 = 27.
                        const float v = d[static_cast<size_t>((e * param.rows + r) * param.cols + c)];
                        size_t off = base;
                        if (param.rows > 1 || bm.spvColumns > 1) {
                            // Rows and columns that the compiled member does not have are skipped,
                            // so they cannot overwrite its neighbours.
                            if (static_cast<unsigned>(r) >= bm.spvColumns || static_cast<unsigned>(c) >= bm.spvVectorSize)
                                continue;
                            // With a matrixStride of 16, row 1 column 2 goes to 2 * 16 + 1 * 4 =
                            // 36 when rowMajor is set, and to 1 * 16 + 2 * 4 = 24 otherwise.
                            off += bm.rowMajor ? static_cast<size_t>(c) * bm.matrixStride + static_cast<size_t>(r) * 4
                                               : static_cast<size_t>(r) * bm.matrixStride + static_cast<size_t>(c) * 4;
                        } else {
                            off += static_cast<size_t>(c) * 4;
                        }
                        put(off, v, param.isInt);
                    }
            }
        }
        pr.program->SetConstants(stage, block.data(), block.size());
    }

    IDirect3DDevice9* device_;
    EffectSource source_;
    std::vector<Value> values_;
    std::vector<TechniqueRuntime> techniques_;
    // The first technique is current until SetTechnique picks another.
    int current_ = 0;
    // Negative outside BeginPass and EndPass; CommitChanges relies on it.
    int activePass_ = -1;
    bool begun_ = false;
    std::vector<SavedState> saved_;
    std::vector<std::pair<DWORD, IDirect3DBaseTexture9*>> savedTextures_;
};

// Returns E_FAIL whether or not the message could be stored; if the buffer cannot be had, *errors
// stays null. The extra byte holds the terminating zero.
HRESULT Fail(const std::string& log, ID3DXBuffer** errors)
{
    if (errors) {
        *errors = nullptr;
        if (SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(log.size() + 1), errors)))
            std::memcpy((*errors)->GetBufferPointer(), log.c_str(), log.size() + 1);
    }
    return E_FAIL;
}

// Cuts at the last separator of either kind. The result names the effect in messages and in the
// cache key, which is why the same file reached by another path still hits the cache.
std::string FileName(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return zplat::EncodeCodePage(slash == std::u16string::npos ? path : path.substr(slash + 1), kUtf8);
}

}  // namespace

// Effects that already exist keep their own copies; only later loads compile again.
void D3DXClearEffectCache()
{
    std::lock_guard<std::mutex> lock(g_cacheLock);
    FileCache().clear();
}

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const char* name, DWORD,
                         ID3DXEffect** effect, ID3DXBuffer** errors)
{
    if (errors) *errors = nullptr;
    if (!device || !data || !effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    // The length decides where the text ends, so data needs no terminating zero.
    const std::string text(static_cast<const char*>(data), length);
    auto* e = new Effect(device);
    std::string log;
    try {
        // Releasing the half-built effect also frees the programs linked before the failure.
        if (!e->Load(text, name ? name : "effect", &log)) {
            e->Release();
            return Fail(log, errors);
        }
    } catch (const std::exception& ex) {
        // Exceptions thrown while loading, such as a failed allocation, end here as an ordinary
        // error message.
        e->Release();
        return Fail(std::string("error: ") + ex.what(), errors);
    }
    *effect = e;
    return D3D_OK;
}

HRESULT D3DXCreateEffectFromFileW(IDirect3DDevice9* device, const char16_t* path, const D3DXMACRO*, ID3DXInclude*,
                                  DWORD flags, ID3DXEffectPool*, ID3DXEffect** effect, ID3DXBuffer** errors)
{
    if (errors) *errors = nullptr;
    if (!device || !path || !effect) return D3DERR_INVALIDCALL;
    *effect = nullptr;
    const std::u16string wide(path);
    const std::string utf8 = zplat::EncodeCodePage(wide, kUtf8);
    std::string text;
    // A path that converts to nothing is reported like a file that cannot be opened.
    if (utf8.empty() || !zplat::ReadWholeFile(utf8, text)) return Fail(FileName(wide) + ": error: cannot open the file", errors);
    return D3DXCreateEffect(device, text.data(), static_cast<UINT>(text.size()), FileName(wide).c_str(), flags,
                            effect, errors);
}
