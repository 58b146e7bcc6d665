/*
 * Translates the states that an effect file writes as text into Direct3D 9 state numbers and DWORD
 * values. LookUpState finds a name in a fixed table and returns its target and number.
 * ParseStateValue takes that pair back, searches the same table by number to learn how the value
 * is written, and then tries booleans, the words of that sort of state and plain numbers, in that
 * order. The tables are built on first use and only read afterwards, and their keys are lower case
 * because both functions fold their input before looking it up.
 */
#include "platform/d3dx/effect_states.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <cstring>
#include <map>

namespace zfx {

namespace {

std::string Lower(std::string s)
{
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a byte
    // above 127 would be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// How the value of a state is read. The kind picks the word list in Names, and Float alone changes
// how a number is stored. Bool, Number, Float and Colour have no words of their own, so they take
// just true, false and numbers.
enum class Kind { Bool, Number, Float, Blend, Compare, Cull, Fill, Shade, BlendOp, StencilOp, Filter, Address, ZEnable, Colour };

// One row of the table. LookUpState hands out target and state but not the kind, which is why
// ParseStateValue has to find the row again.
struct Entry {
    StateTarget target;
    DWORD state;
    Kind kind;
};

// The table of known states, keyed by lower-case name. A new key must be lower case too, or
// LookUpState can't find it. A new Render or Sampler row needs a target and state pair that no
// other row has, since ParseStateValue stops at the first row with that pair. The Ignored rows do
// share one pair, which does no harm: their kinds, Bool and Number, are read in the same way.
const std::map<std::string, Entry>& Table()
{
    static const std::map<std::string, Entry> table = {
        {"zenable", {StateTarget::Render, D3DRS_ZENABLE, Kind::ZEnable}},
        {"fillmode", {StateTarget::Render, D3DRS_FILLMODE, Kind::Fill}},
        {"shademode", {StateTarget::Render, D3DRS_SHADEMODE, Kind::Shade}},
        {"zwriteenable", {StateTarget::Render, D3DRS_ZWRITEENABLE, Kind::Bool}},
        {"alphatestenable", {StateTarget::Render, D3DRS_ALPHATESTENABLE, Kind::Bool}},
        {"srcblend", {StateTarget::Render, D3DRS_SRCBLEND, Kind::Blend}},
        {"destblend", {StateTarget::Render, D3DRS_DESTBLEND, Kind::Blend}},
        {"cullmode", {StateTarget::Render, D3DRS_CULLMODE, Kind::Cull}},
        {"zfunc", {StateTarget::Render, D3DRS_ZFUNC, Kind::Compare}},
        {"alpharef", {StateTarget::Render, D3DRS_ALPHAREF, Kind::Number}},
        {"alphafunc", {StateTarget::Render, D3DRS_ALPHAFUNC, Kind::Compare}},
        {"ditherenable", {StateTarget::Render, D3DRS_DITHERENABLE, Kind::Bool}},
        {"alphablendenable", {StateTarget::Render, D3DRS_ALPHABLENDENABLE, Kind::Bool}},
        {"fogenable", {StateTarget::Render, D3DRS_FOGENABLE, Kind::Bool}},
        {"specularenable", {StateTarget::Render, D3DRS_SPECULARENABLE, Kind::Bool}},
        {"stencilenable", {StateTarget::Render, D3DRS_STENCILENABLE, Kind::Bool}},
        {"stencilfail", {StateTarget::Render, D3DRS_STENCILFAIL, Kind::StencilOp}},
        {"stencilzfail", {StateTarget::Render, D3DRS_STENCILZFAIL, Kind::StencilOp}},
        {"stencilpass", {StateTarget::Render, D3DRS_STENCILPASS, Kind::StencilOp}},
        {"stencilfunc", {StateTarget::Render, D3DRS_STENCILFUNC, Kind::Compare}},
        {"stencilref", {StateTarget::Render, D3DRS_STENCILREF, Kind::Number}},
        {"stencilmask", {StateTarget::Render, D3DRS_STENCILMASK, Kind::Number}},
        {"stencilwritemask", {StateTarget::Render, D3DRS_STENCILWRITEMASK, Kind::Number}},
        {"texturefactor", {StateTarget::Render, D3DRS_TEXTUREFACTOR, Kind::Colour}},
        {"lighting", {StateTarget::Render, D3DRS_LIGHTING, Kind::Bool}},
        {"pointsize", {StateTarget::Render, D3DRS_POINTSIZE, Kind::Float}},
        {"colorwriteenable", {StateTarget::Render, D3DRS_COLORWRITEENABLE, Kind::Number}},
        {"blendop", {StateTarget::Render, D3DRS_BLENDOP, Kind::BlendOp}},
        {"twosidedstencilmode", {StateTarget::Render, D3DRS_TWOSIDEDSTENCILMODE, Kind::Bool}},
        {"ccw_stencilfail", {StateTarget::Render, D3DRS_CCW_STENCILFAIL, Kind::StencilOp}},
        {"ccw_stencilzfail", {StateTarget::Render, D3DRS_CCW_STENCILZFAIL, Kind::StencilOp}},
        {"ccw_stencilpass", {StateTarget::Render, D3DRS_CCW_STENCILPASS, Kind::StencilOp}},
        {"ccw_stencilfunc", {StateTarget::Render, D3DRS_CCW_STENCILFUNC, Kind::Compare}},
        {"blendfactor", {StateTarget::Render, D3DRS_BLENDFACTOR, Kind::Colour}},
        {"separatealphablendenable", {StateTarget::Render, D3DRS_SEPARATEALPHABLENDENABLE, Kind::Bool}},
        {"srcblendalpha", {StateTarget::Render, D3DRS_SRCBLENDALPHA, Kind::Blend}},
        {"destblendalpha", {StateTarget::Render, D3DRS_DESTBLENDALPHA, Kind::Blend}},
        {"blendopalpha", {StateTarget::Render, D3DRS_BLENDOPALPHA, Kind::BlendOp}},
        {"depthbias", {StateTarget::Render, D3DRS_DEPTHBIAS, Kind::Float}},
        {"slopescaledepthbias", {StateTarget::Render, D3DRS_SLOPESCALEDEPTHBIAS, Kind::Float}},
        {"addressu", {StateTarget::Sampler, D3DSAMP_ADDRESSU, Kind::Address}},
        {"addressv", {StateTarget::Sampler, D3DSAMP_ADDRESSV, Kind::Address}},
        {"addressw", {StateTarget::Sampler, D3DSAMP_ADDRESSW, Kind::Address}},
        {"bordercolor", {StateTarget::Sampler, D3DSAMP_BORDERCOLOR, Kind::Colour}},
        {"magfilter", {StateTarget::Sampler, D3DSAMP_MAGFILTER, Kind::Filter}},
        {"minfilter", {StateTarget::Sampler, D3DSAMP_MINFILTER, Kind::Filter}},
        {"mipfilter", {StateTarget::Sampler, D3DSAMP_MIPFILTER, Kind::Filter}},
        {"mipmaplodbias", {StateTarget::Sampler, D3DSAMP_MIPMAPLODBIAS, Kind::Float}},
        {"maxmiplevel", {StateTarget::Sampler, D3DSAMP_MAXMIPLEVEL, Kind::Number}},
        {"maxanisotropy", {StateTarget::Sampler, D3DSAMP_MAXANISOTROPY, Kind::Number}},
        {"texture", {StateTarget::Texture, 0, Kind::Number}},
        // Fixed-function states that shaders make meaningless.
        {"normalizenormals", {StateTarget::Ignored, 0, Kind::Bool}},
        {"localviewer", {StateTarget::Ignored, 0, Kind::Bool}},
        {"colorvertex", {StateTarget::Ignored, 0, Kind::Bool}},
        {"vertexshaderconstant", {StateTarget::Ignored, 0, Kind::Number}},
        {"pixelshaderconstant", {StateTarget::Ignored, 0, Kind::Number}},
    };
    return table;
}

// Gives the words a kind accepts, with the numbers of the matching Direct3D 9 enumeration. The
// same word can mean different things: "zero" is 1 as a blend factor but 2 as a stencil operation,
// and "none" is 1 for culling but 0 for a filter. This is why the lists are kept apart by kind.
const std::map<std::string, DWORD>& Names(Kind kind)
{
    static const std::map<std::string, DWORD> blend = {
        {"zero", 1}, {"one", 2}, {"srccolor", 3}, {"invsrccolor", 4}, {"srcalpha", 5}, {"invsrcalpha", 6},
        {"destalpha", 7}, {"invdestalpha", 8}, {"destcolor", 9}, {"invdestcolor", 10}, {"srcalphasat", 11},
        {"blendfactor", 14}, {"invblendfactor", 15}};
    static const std::map<std::string, DWORD> compare = {{"never", 1}, {"less", 2}, {"equal", 3}, {"lessequal", 4},
                                                         {"greater", 5}, {"notequal", 6}, {"greaterequal", 7},
                                                         {"always", 8}};
    static const std::map<std::string, DWORD> cull = {{"none", 1}, {"cw", 2}, {"ccw", 3}};
    static const std::map<std::string, DWORD> fill = {{"point", 1}, {"wireframe", 2}, {"solid", 3}};
    static const std::map<std::string, DWORD> shade = {{"flat", 1}, {"gouraud", 2}, {"phong", 3}};
    static const std::map<std::string, DWORD> blendOp = {
        {"add", 1}, {"subtract", 2}, {"revsubtract", 3}, {"min", 4}, {"max", 5}};
    static const std::map<std::string, DWORD> stencilOp = {{"keep", 1}, {"zero", 2}, {"replace", 3}, {"incrsat", 4},
                                                           {"decrsat", 5}, {"invert", 6}, {"incr", 7}, {"decr", 8}};
    static const std::map<std::string, DWORD> filter = {{"none", 0}, {"point", 1}, {"linear", 2}, {"anisotropic", 3}};
    static const std::map<std::string, DWORD> address = {
        {"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4}, {"mirroronce", 5}};
    // Only the third depth mode needs a word here, because ParseStateValue has already turned true
    // and false into 1 and 0.
    static const std::map<std::string, DWORD> zEnable = {{"usew", 2}};
    // An empty list for the kinds without words. It is static because the function returns a
    // reference, which must outlive the call.
    static const std::map<std::string, DWORD> none;
    switch (kind) {
    case Kind::Blend: return blend;
    case Kind::Compare: return compare;
    case Kind::Cull: return cull;
    case Kind::Fill: return fill;
    case Kind::Shade: return shade;
    case Kind::BlendOp: return blendOp;
    case Kind::StencilOp: return stencilOp;
    case Kind::Filter: return filter;
    case Kind::Address: return address;
    case Kind::ZEnable: return zEnable;
    default: return none;
    }
}

// Reads a number as it may stand in an effect file, with brackets, a minus sign or a float suffix
// around it. On failure *out is left as it was.
bool ParseNumber(const std::string& text, double* out)
{
    std::string t = text;
    // Values arrive as tokens joined by spaces, so a negative number may come as "- 1" and a
    // bracketed one as "( 0.5 )". With blanks and brackets gone they read "-1" and "0.5".
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '(' || c == ')'; }), t.end());
    bool negative = false;
    // The sign is taken off here and put back at the end, so the digits are parsed without it.
    if (!t.empty() && t[0] == '-') {
        negative = true;
        t = t.substr(1);
    }
    while (!t.empty() && (t.back() == 'f' || t.back() == 'F')) t.pop_back();
    // Nothing is left when the text was empty, a lone minus sign or just a suffix letter.
    if (t.empty()) return false;
    double v = 0;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        unsigned long long u = 0;
        if (std::from_chars(t.data() + 2, t.data() + t.size(), u, 16).ec != std::errc()) return false;
        v = static_cast<double>(u);
    } else if (std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc()) {
        return false;
    }
    *out = negative ? -v : v;
    return true;
}

}  // namespace

// Ignores case, so "ZEnable" and "ZENABLE" both give the Render target with D3DRS_ZENABLE. A name
// outside the table gives the default StateInfo, whose target is Unknown. No row has that target,
// so ParseStateValue then returns false for it.
StateInfo LookUpState(const std::string& name)
{
    const auto it = Table().find(Lower(name));
    if (it == Table().end()) return {};
    return {it->second.target, it->second.state};
}

// Finds the row of the state by a linear search and reads the value by the kind of that row. It
// returns false, with *out unchanged, for a state without a row and for a value that is neither a
// known word nor a number.
bool ParseStateValue(const StateInfo& info, const std::string& value, DWORD* out)
{
    std::string key;
    for (const auto& [name, entry] : Table())
        if (entry.target == info.target && entry.state == info.state) {
            // Booleans come before the word lists and apply to any kind, so "TRUE" gives 1 even
            // for a state that is normally set by a word or a number.
            const std::string v = Lower(value);
            if (v == "true") {
                *out = 1;
                return true;
            }
            if (v == "false") {
                *out = 0;
                return true;
            }
            // For example "CCW" for CullMode is folded to "ccw" and gives 3. A number works as
            // well: "3" is not in the list and falls through to ParseNumber.
            const auto& names = Names(entry.kind);
            const auto n = names.find(v);
            if (n != names.end()) {
                *out = n->second;
                return true;
            }
            double d = 0;
            if (!ParseNumber(value, &d)) return false;
            // The device takes float states as the bits of a float inside a DWORD. "0.5" for
            // DepthBias is therefore stored as 0x3F000000, where a plain conversion would give 0.
            if (entry.kind == Kind::Float) {
                const float f = static_cast<float>(d);
                std::memcpy(out, &f, sizeof f);
            } else {
                // Whole numbers of 32 bits, negative ones wrapping as the device takes them.
                if (!std::isfinite(d) || d <= -2147483649.0 || d >= 4294967296.0) return false;
                *out = static_cast<DWORD>(static_cast<long long>(d));
            }
            return true;
        }
    return false;
}

}  // namespace zfx
