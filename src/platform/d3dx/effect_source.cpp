/*
 * Splits an effect file into parameters, functions and techniques, and produces the plain HLSL
 * that remains for the shader compiler. Lex turns the text into tokens that remember their byte
 * ranges, and Parser walks them once with a single cursor, filling the EffectSource as it goes.
 * Techniques and parameter declarations are marked for removal by byte range, with short
 * replacement declarations noted beside them; Run applies both at the end. Since lookups see what
 * has been read so far, a shader variable has to be declared before the pass that names it. The
 * first error ends the parse.
 */
#include "platform/d3dx/effect_source.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace zfx {

namespace {

enum class Tok { Ident, Number, String, Punct, Directive, End };

// The text is a copy, with the quotes of a string still on it. The byte range lets the parser
// blank or cut out the original source, comments and spacing included.
struct Token {
    Tok kind;
    std::string text;
    size_t begin, end;  // byte range in the source
    int line;
};

// The cast matters: isalpha and its relatives are undefined for negative char values, which bytes
// above 127 can be.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments give no tokens, so they stay in the HLSL unless they lie inside a removed range. The
// list ends with an End token even for empty text, which Peek relies on.
std::vector<Token> Lex(const std::string& s)
{
    std::vector<Token> out;
    size_t i = 0;
    int line = 1;
    // True while only blanks or comments have been seen on the line; a '#' counts as a directive
    // only then.
    bool lineStart = true;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/')) {
                if (s[i] == '\n') ++line;
                ++i;
            }
            i = std::min(s.size(), i + 2);
            continue;
        }
        const size_t b = i;
        const int l = line;
        if (c == '#' && lineStart) {
            // A preprocessor line (with its continuations) stays in the HLSL as it is.
            while (i < s.size() && s[i] != '\n') {
                // Steps onto the escaped line break, and the step below goes past it. The main
                // loop never sees that break, so the line is counted here.
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') {
                    ++line;
                    ++i;
                }
                ++i;
            }
            out.push_back({Tok::Directive, s.substr(b, i - b), b, i, l});
            continue;
        }
        lineStart = false;
        if (IsIdentStart(c)) {
            while (i < s.size() && IsIdentChar(s[i])) ++i;
            out.push_back({Tok::Ident, s.substr(b, i - b), b, i, l});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A sign belongs to the number only right after an e, so "1e-3f" is one token while
            // "1-2" is three. The first character is a digit or a point, so s[i - 1] is not read
            // before the token's start.
            while (i < s.size() && (IsIdentChar(s[i]) || s[i] == '.' ||
                                    ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
                ++i;
            out.push_back({Tok::Number, s.substr(b, i - b), b, i, l});
        } else if (c == '"') {
            ++i;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. A line break does end it, which keeps a missing quote from swallowing the
            // rest of the file.
            while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < s.size()) ++i;
                ++i;
            }
            if (i < s.size() && s[i] == '"') ++i;
            out.push_back({Tok::String, s.substr(b, i - b), b, i, l});
        } else {
            // Punctuation is one character per token, so the parser can compare single brackets
            // and separators; "<=" arrives as two tokens.
            ++i;
            out.push_back({Tok::Punct, std::string(1, c), b, i, l});
        }
    }
    out.push_back({Tok::End, "", s.size(), s.size(), line});
    return out;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Recursive descent over the token list. A parse method that returns false has already set error_,
// and callers pass the false straight up. The source text is held by reference and must outlive
// the parser.
class Parser {
public:
    Parser(const std::string& text, const std::string& name, EffectSource* out)
        : text_(text), name_(name), toks_(Lex(text)), out_(out), keep_(text.size(), true)
    {
    }

    bool Run(std::string* error)
    {
        while (Peek().kind != Tok::End) {
            if (!TopLevel()) {
                *error = error_;
                return false;
            }
        }
        // The HLSL: the kept bytes, removed ones turned to spaces (line breaks stay).
        std::string hlsl;
        hlsl.reserve(text_.size());
        // One index is enough because declarations are parsed front to back, so replacements_ is
        // already in rising byte order.
        size_t r = 0;
        for (size_t i = 0; i < text_.size(); ++i) {
            while (r < replacements_.size() && replacements_[r].first == i) hlsl += replacements_[r++].second;
            // Keeping the line breaks keeps the compiler's line numbers equal to those of the
            // effect file. "float a = 1;" becomes "float a; " followed by 12 spaces, then its own
            // line break.
            hlsl += keep_[i] || text_[i] == '\n' ? text_[i] : ' ';
        }
        out_->hlsl = std::move(hlsl);
        return true;
    }

private:
    // Looking past the end yields the End token again, so callers need no bounds checks.
    const Token& Peek(size_t ahead = 0) const { return toks_[std::min(pos_ + ahead, toks_.size() - 1)]; }
    const Token& Next()
    {
        // The reference stays valid after the cursor moves, since toks_ does not change after
        // construction. End is not stepped over.
        const Token& t = Peek();
        if (t.kind != Tok::End) ++pos_;
        return t;
    }
    // Tests the token kind too, so a string token is not mistaken for punctuation.
    bool Is(const char* p, size_t ahead = 0) const { return Peek(ahead).kind == Tok::Punct && Peek(ahead).text == p; }
    bool IsWord(const char* w) const { return Peek().kind == Tok::Ident && Peek().text == w; }

    bool Fail(const std::string& message)
    {
        // The line comes from the current token, so call this before consuming the offending one.
        error_ = name_ + "(" + std::to_string(Peek().line) + "): error: " + message;
        return false;
    }
    bool Expect(const char* p)
    {
        if (!Is(p)) return Fail(std::string("'") + p + "' expected, found '" + Peek().text + "'");
        Next();
        return true;
    }
    // Skips a balanced group that starts at the current "(", "[" or "{".
    bool SkipGroup()
    {
        // The first token is consumed before the depth is tested, so the caller must be at an
        // opening bracket. All three kinds share one count; whether the kinds match is not
        // checked.
        int depth = 0;
        do {
            const Token& t = Next();
            if (t.kind == Tok::End) return Fail("unbalanced brackets");
            if (t.kind == Tok::Punct) {
                if (t.text == "(" || t.text == "[" || t.text == "{") ++depth;
                if (t.text == ")" || t.text == "]" || t.text == "}") --depth;
            }
        } while (depth > 0);
        return true;
    }
    // The range is half open: byte e stays.
    void Remove(size_t b, size_t e) { std::fill(keep_.begin() + static_cast<long>(b), keep_.begin() + static_cast<long>(e), false); }

    // Consumes at least one token or fails, which is what makes the loop in Run end.
    bool TopLevel()
    {
        const Token& t = Peek();
        if (t.kind == Tok::Directive) {
            Next();
            return true;
        }
        if (t.kind == Tok::Punct && t.text == ";") {
            Next();
            return true;
        }
        if (t.kind != Tok::Ident) return Fail("unexpected '" + t.text + "'");
        // Technique keywords are matched in any letter case, while struct, typedef and cbuffer
        // must be lower case.
        const std::string w = Lower(t.text);
        if (w == "technique" || w == "technique9" || w == "technique10" || w == "technique11") return ParseTechnique();
        if (t.text == "struct" || t.text == "typedef" || t.text == "cbuffer") return SkipDeclaration();
        return ParseDeclaration();
    }

    // A struct, typedef or cbuffer: kept for the compiler as written.
    bool SkipDeclaration()
    {
        while (!Is(";")) {
            if (Peek().kind == Tok::End) return Fail("';' expected");
            if (Is("{")) {
                if (!SkipGroup()) return false;
                if (!Is(";")) return true;  // a cbuffer needs no ';'
                continue;
            }
            Next();
        }
        Next();
        return true;
    }

    // The tokens from here to the first of the stop characters at depth 0, joined.
    std::string Expression(const char* stops, size_t* endByte = nullptr)
    {
        std::string s;
        int depth = 0;
        while (Peek().kind != Tok::End) {
            const Token& t = Peek();
            // Stop characters inside brackets do not count: with stops ",;" the text "f(a,b), c"
            // gives "f ( a , b )" and leaves the cursor at the second comma.
            if (t.kind == Tok::Punct && depth == 0 && std::string(stops).find(t.text[0]) != std::string::npos) break;
            if (t.kind == Tok::Punct && (t.text == "(" || t.text == "[" || t.text == "{")) ++depth;
            if (t.kind == Tok::Punct && (t.text == ")" || t.text == "]" || t.text == "}")) --depth;
            // A closing bracket with no opening one ends the expression and is left for the
            // caller, who has to check what stopped it.
            if (depth < 0) break;
            if (!s.empty()) s += ' ';
            s += t.text;
            // Written only when a token is taken, so a caller that presets it can tell an empty
            // expression.
            if (endByte) *endByte = t.end;
            Next();
        }
        return s;
    }

    bool ParseAnnotations(std::vector<Annotation>* list)
    {
        // Annotations are optional; without a "<" nothing is consumed and the list is left alone.
        if (!Is("<")) return true;
        Next();
        while (!Is(">")) {
            if (Peek().kind == Tok::End) return Fail("'>' expected");
            Annotation a;
            if (Peek().kind != Tok::Ident) return Fail("annotation type expected");
            a.type = Next().text;
            if (Peek().kind != Tok::Ident) return Fail("annotation name expected");
            a.name = Next().text;
            if (Is("[")) {
                // The array size of an annotation is skipped and not recorded.
                if (!SkipGroup()) return false;
            }
            if (!Expect("=")) return false;
            a.value = Expression(";");
            // Drops the quotes of a string value; other values stay as space-joined tokens.
            if (a.value.size() >= 2 && a.value.front() == '"') a.value = a.value.substr(1, a.value.size() - 2);
            if (!Expect(";")) return false;
            list->push_back(a);
        }
        Next();
        return true;
    }

    // "Name[index] = value;" lists of sampler_state blocks and passes.
    bool ParseStates(std::vector<StateAssignment>* states, ShaderCall* vs, ShaderCall* ps)
    {
        if (!Expect("{")) return false;
        while (!Is("}")) {
            if (Peek().kind != Tok::Ident) return Fail("state name expected, found '" + Peek().text + "'");
            StateAssignment a;
            a.line = Peek().line;
            a.name = Next().text;
            if (Is("[")) {
                Next();
                if (Peek().kind != Tok::Number) return Fail("state index expected");
                a.index = std::atoi(Next().text.c_str());
                if (!Expect("]")) return false;
            }
            if (!Expect("=")) return false;
            const std::string lower = Lower(a.name);
            // Passes give both shader slots and sampler blocks give neither, so testing vs covers
            // ps. The shader assignments go to their slots and do not appear in the state list.
            if (vs && (lower == "vertexshader" || lower == "pixelshader")) {
                ShaderCall* call = lower == "vertexshader" ? vs : ps;
                if (!ParseShaderValue(call)) return false;
            } else {
                a.value = Expression(";");
                states->push_back(a);
            }
            if (!Expect(";")) return false;
        }
        Next();
        return true;
    }

    // compile profile function(arguments) | NULL | name | (name) | <name>
    bool ParseShaderValue(ShaderCall* call)
    {
        call->line = Peek().line;
        if (IsWord("compile")) {
            Next();
            if (Peek().kind != Tok::Ident) return Fail("shader profile expected");
            call->profile = Next().text;
            if (Peek().kind != Tok::Ident) return Fail("shader function expected");
            call->function = Next().text;
            if (!Expect("(")) return false;
            while (!Is(")")) {
                // Brackets nest, so "f(a, float3(1, 2, 3))" has two arguments, the second being
                // "float3 ( 1 , 2 , 3 )". An empty argument, also the one met at the end of the
                // file, is an error.
                std::string arg = Expression(",)");
                if (arg.empty()) return Fail("shader argument expected");
                call->arguments.push_back(arg);
                if (Is(",")) Next();
                else if (!Is(")")) return Fail("')' expected, found '" + Peek().text + "'");
            }
            Next();
            return true;
        }
        if (IsWord("asm")) return Fail("assembly shaders are not supported");
        // Resets the whole call, including the line stored above.
        if (IsWord("NULL") || IsWord("null")) {
            Next();
            *call = ShaderCall{};
            return true;
        }
        // A shader variable, by name.
        const bool bracket = Is("(") || Is("<");
        if (bracket) Next();
        if (Peek().kind != Tok::Ident) return Fail("shader expected");
        const std::string name = Next().text;
        if (bracket) Next();
        // Finds only variables declared earlier in the file. Their call is copied, so the pointer
        // into the parameter list is not kept while the list can still grow.
        const Parameter* p = out_->FindParameter(name);
        if (!p || p->cls != ParamClass::Shader) return Fail("'" + name + "' is not a shader");
        *call = p->shader;
        return true;
    }

    bool ParseTechnique()
    {
        const size_t begin = Next().begin;
        Technique tech;
        if (Peek().kind == Tok::Ident) tech.name = Next().text;
        if (!ParseAnnotations(&tech.annotations)) return false;
        if (!Expect("{")) return false;
        while (!Is("}")) {
            if (!IsWord("pass")) return Fail("'pass' expected, found '" + Peek().text + "'");
            Pass pass;
            pass.line = Next().line;
            if (Peek().kind == Tok::Ident) pass.name = Next().text;
            // Annotations of a pass are checked for syntax and then dropped.
            std::vector<Annotation> ignored;
            if (!ParseAnnotations(&ignored)) return false;
            if (!ParseStates(&pass.states, &pass.vertexShader, &pass.pixelShader)) return false;
            tech.passes.push_back(pass);
        }
        const size_t end = Next().end;
        // The technique is blanked from its keyword to its closing brace, with no replacement
        // text.
        Remove(begin, end);
        out_->techniques.push_back(std::move(tech));
        return true;
    }

    // A function (kept) or a global variable declaration (reduced).
    bool ParseDeclaration()
    {
        // Start of the range to blank, modifiers included. It goes unused for functions and
        // constants, whose text stays.
        const size_t declBegin = Peek().begin;
        std::vector<std::string> modifiers;
        static const char* kModifiers[] = {"static", "uniform", "extern", "shared", "const", "volatile",
                                           "row_major", "column_major", "inline", "precise"};
        while (Peek().kind == Tok::Ident &&
               std::find_if(std::begin(kModifiers), std::end(kModifiers),
                            [&](const char* m) { return Peek().text == m; }) != std::end(kModifiers))
            modifiers.push_back(Next().text);
        if (Peek().kind != Tok::Ident) return Fail("type expected, found '" + Peek().text + "'");
        std::string type = Next().text;
        // Joined without blanks, so "vector<float, 4>" becomes "vector<float,4>", the form
        // NumericTypeShape takes apart.
        if (Is("<")) {  // vector<float, 4>, matrix<float, 4, 4>
            while (!Is(">")) {
                if (Peek().kind == Tok::End) return Fail("'>' expected");
                type += Next().text;
            }
            type += Next().text;
        }
        if (Peek().kind != Tok::Ident) return Fail("name expected after '" + type + "'");
        // Looks one token past the name, so ParseFunction starts with the cursor still on the
        // name.
        if (Is("(", 1)) return ParseFunction(type);

        // "const float x" is a constant of the code, but "uniform const float x" is a parameter;
        // "static" makes a constant in either case.
        const bool isStatic = std::find(modifiers.begin(), modifiers.end(), "static") != modifiers.end() ||
                              (std::find(modifiers.begin(), modifiers.end(), "const") != modifiers.end() &&
                               std::find(modifiers.begin(), modifiers.end(), "uniform") == modifiers.end());
        const std::string lowerType = Lower(type);
        // Matches by prefix, so texture2D and samplerCUBE fall in with the plain names.
        const bool isTexture = lowerType.rfind("texture", 0) == 0;
        const bool isSampler = lowerType.rfind("sampler", 0) == 0;
        const bool isShader = lowerType == "vertexshader" || lowerType == "pixelshader";
        const bool isString = type == "string";
        if (isStatic) {
            // Constants of the shader code, not parameters.
            while (!Is(";")) {
                if (Peek().kind == Tok::End) return Fail("';' expected");
                if (Is("{") || Is("(")) {
                    if (!SkipGroup()) return false;
                } else {
                    Next();
                }
            }
            Next();
            return true;
        }
        // Collects one declaration per name: "float a = 1, b[2];" turns into "float a; float b[2];
        // ".
        std::string replacement;
        for (;;) {
            Parameter p;
            p.type = type;
            // This is an identifier on every round, checked before the loop for the first name and
            // after the comma for later ones.
            p.name = Next().text;
            if (isTexture) p.cls = ParamClass::Texture;
            else if (isSampler) p.cls = ParamClass::Sampler;
            else if (isShader) p.cls = ParamClass::Shader;
            else if (isString) p.cls = ParamClass::String;
            else if (!NumericTypeShape(type, &p.rows, &p.cols, &p.isInt))
                return Fail("unknown type '" + type + "' of '" + p.name + "'");
            std::string arraySuffix;
            if (Is("[")) {
                Next();
                if (Peek().kind != Tok::Number) return Fail("array size expected");
                // The size must be a literal from 1 to 1024, as macros and constants are not
                // resolved here. Peek leaves the token in place for the suffix below.
                p.elements = std::atoi(Peek().text.c_str());
                if (p.elements <= 0 || p.elements > 1024) return Fail("bad array size");
                arraySuffix = "[" + Next().text + "]";
                if (!Expect("]")) return false;
            }
            if (Is(":")) {
                Next();
                if (Peek().kind != Tok::Ident) return Fail("semantic expected");
                // A register binding is skipped and a semantic goes to the parameter; neither
                // reaches the replacement text.
                if (IsWord("register")) {
                    Next();
                    if (!SkipGroup()) return false;
                } else {
                    p.semantic = Next().text;
                }
            }
            if (!ParseAnnotations(&p.annotations)) return false;
            if (Is("=")) {
                Next();
                if (isSampler) {
                    if (!IsWord("sampler_state")) return Fail("sampler_state expected");
                    Next();
                    if (!ParseStates(&p.samplerStates, nullptr, nullptr)) return false;
                } else if (isShader) {
                    if (!ParseShaderValue(&p.shader)) return false;
                } else if (isTexture) {
                    // The default value of a texture is read past and dropped.
                    Expression(",;");
                } else if (isString) {
                    if (Peek().kind != Tok::String) return Fail("string expected");
                    const std::string quoted = Next().text;
                    p.text = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
                } else {
                    ParseDefaults(&p);
                }
            }
            // Textures, shaders and strings get no replacement, so they vanish from the HLSL. Of
            // the modifiers, the two matrix orders survive because they change the memory layout
            // of a matrix.
            if (p.cls == ParamClass::Numeric) {
                std::string mods;
                for (const std::string& m : modifiers)
                    if (m == "row_major" || m == "column_major") mods += m + " ";
                replacement += mods + type + " " + p.name + arraySuffix + "; ";
            } else if (p.cls == ParamClass::Sampler) {
                replacement += type + " " + p.name + arraySuffix + "; ";
            }
            // Checked before the insert, so names in the parameter list are unique and
            // FindParameter has one possible match.
            if (out_->FindParameter(p.name)) return Fail("redefinition of '" + p.name + "'");
            out_->parameters.push_back(std::move(p));
            if (Is(",")) {
                Next();
                if (Peek().kind != Tok::Ident) return Fail("name expected");
                continue;
            }
            break;
        }
        if (!Is(";")) return Fail("';' expected, found '" + Peek().text + "'");
        const size_t end = Next().end;
        Remove(declBegin, end);
        // The replacement goes in where the blanked range starts and holds no line break, so later
        // lines keep their numbers.
        replacements_.push_back({declBegin, replacement});
        return true;
    }

    // Flattens an initializer by picking out its numbers and booleans in order: "float4(1, -2,
    // 0.5f, 0)" gives 1, -2, 0.5, 0. The type name is an identifier token, so its digit is not
    // taken for a value.
    void ParseDefaults(Parameter* p)
    {
        int depth = 0;
        bool negative = false;
        while (Peek().kind != Tok::End) {
            const Token& t = Peek();
            // A comma at depth 0 starts the next declared name; inside brackets it separates
            // values.
            if (t.kind == Tok::Punct && depth == 0 && (t.text == ";" || t.text == ",")) break;
            if (t.kind == Tok::Punct && (t.text == "(" || t.text == "{")) ++depth;
            if (t.kind == Tok::Punct && (t.text == ")" || t.text == "}")) --depth;
            // Each minus flips the sign of the next value, which clears the flag again.
            if (t.kind == Tok::Punct && t.text == "-") negative = !negative;
            if (t.kind == Tok::Number || (t.kind == Tok::Ident && (t.text == "true" || t.text == "false"))) {
                float v = 0.0f;
                if (t.text == "true") v = 1.0f;
                else if (t.text != "false") {
                    std::string num = t.text;
                    while (!num.empty() && (num.back() == 'f' || num.back() == 'F' || num.back() == 'h')) num.pop_back();
                    const char* first = num.c_str();
                    // from_chars ignores the locale, so the decimal separator is a point whatever
                    // the process has set. A value it cannot represent counts as 0.
                    if (std::from_chars(first, first + num.size(), v).ec != std::errc()) v = 0.0f;
                }
                p->defaults.push_back(negative ? -v : v);
                negative = false;
            }
            Next();
        }
    }

    bool ParseFunction(const std::string& returnType)
    {
        Function f;
        f.returnType = returnType;
        f.name = Next().text;
        Next();  // (
        while (!Is(")")) {
            // e starts equal to b and moves only if Expression takes a token, so e > b means there
            // is a parameter. It is cut from the source, not joined from tokens, and keeps its
            // spacing as written.
            size_t b = Peek().begin, e = b;
            Expression(",)", &e);
            if (Peek().kind == Tok::End) return Fail("')' expected");
            if (e > b) f.parameters.push_back(text_.substr(b, e - b));
            // A stray closing bracket stops the expression without being consumed.
            if (Is(",")) Next();
            else if (!Is(")")) return Fail("')' expected, found '" + Peek().text + "'");
        }
        Next();
        if (Is(":")) {
            Next();
            if (Peek().kind == Tok::Ident) f.returnSemantic = Next().text;
        }
        // A prototype is not recorded, though its text stays in the HLSL; the function list holds
        // definitions.
        if (Is(";")) {
            Next();
            return true;
        }
        if (!Is("{")) return Fail("function body expected for '" + f.name + "'");
        // The body is skipped by counting brackets and not examined; checking it is left to the
        // shader compiler.
        if (!SkipGroup()) return false;
        out_->functions.push_back(std::move(f));
        return true;
    }

    const std::string& text_;
    std::string name_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
    EffectSource* out_;
    // One flag per source byte, true while the byte stays in the HLSL.
    std::vector<bool> keep_;
    // Insert position in source bytes, and the text that goes before that byte.
    std::vector<std::pair<size_t, std::string>> replacements_;
    std::string error_;
};

}  // namespace

// The match is exact in letter case. The pointer goes into the vector, so adding a parameter can
// invalidate it.
const Parameter* EffectSource::FindParameter(const std::string& name) const
{
    for (const Parameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// With overloads, the first definition in the file is returned.
const Function* EffectSource::FindFunction(const std::string& name) const
{
    for (const Function& f : functions)
        if (f.name == name) return &f;
    return nullptr;
}

// Returns the shape of a numeric type name, or false for a name that is not one; rows and cols are
// written only on success. Template forms are first rewritten to the short spelling, so one loop
// handles both.
bool NumericTypeShape(const std::string& type, int* rows, int* cols, bool* isInt)
{
    std::string t = type;
    if (t == "matrix") t = "float4x4";
    if (t == "vector") t = "float4";
    if (t.rfind("matrix<", 0) == 0 || t.rfind("vector<", 0) == 0) {
        // vector<float,4> / matrix<float,4,4>
        const bool isMatrix = t[0] == 'm';
        std::vector<std::string> parts;
        std::string cur;
        // Both prefixes are 7 characters long. "matrix<float,4,3>" splits into float, 4 and 3 and
        // is rebuilt as "float4x3".
        for (size_t i = 7; i < t.size(); ++i) {
            if (t[i] == ',' || t[i] == '>') {
                parts.push_back(cur);
                cur.clear();
            } else {
                cur += t[i];
            }
        }
        if (parts.size() != (isMatrix ? 3u : 2u)) return false;
        t = parts[0] + parts[1] + (isMatrix ? "x" + parts[2] : "");
    }
    static const char* kScalars[] = {"float", "half", "double", "int", "uint", "bool", "dword", "min16float"};
    // No name in the table is a prefix of another, so at most one entry matches and the order does
    // not matter.
    for (const char* s : kScalars) {
        const std::string base(s);
        if (t.rfind(base, 0) != 0) continue;
        const std::string rest = t.substr(base.size());
        *isInt = base == "int" || base == "uint" || base == "bool" || base == "dword";
        if (rest.empty()) {
            *rows = *cols = 1;
            return true;
        }
        // A vector is one row: "float3" gives 1 row and 3 columns.
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            *rows = 1;
            *cols = rest[0] - '0';
            return true;
        }
        // Rows come first: "float4x3" gives 4 rows and 3 columns. Sizes outside 1 to 4, such as
        // "float5", end in false.
        if (rest.size() == 3 && rest[1] == 'x' && rest[0] >= '1' && rest[0] <= '4' && rest[2] >= '1' && rest[2] <= '4') {
            *rows = rest[0] - '0';
            *cols = rest[2] - '0';
            return true;
        }
    }
    return false;
}

bool ParseEffectSource(const std::string& text, const std::string& name, EffectSource* out, std::string* error)
{
    *out = EffectSource{};
    // Whatever was parsed before an error stays in out, but its HLSL is assigned only on success,
    // so use the result only after true.
    Parser parser(text, name, out);
    return parser.Run(error);
}

}  // namespace zfx
