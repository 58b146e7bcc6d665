/*
 * Keeps the whole store in one text file, read afresh for each lookup or change, so nothing is
 * cached between calls. A lookup parses the file into a map ordered by folded name and copies one
 * value out. A change goes through Modify, which takes StoreMutex, makes the folders, takes the
 * lock file, loads the map, lets a callback alter it and writes all of it back. The mutex orders
 * the threads of this process and the lock file orders processes. StoreMutex guards the path
 * override as well.
 */
#include "platform/sys/key_store.h"

#include "platform/sys/utf.h"

#include "platform/sys/file.h"
#include "platform/sys/path.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace zplat {
namespace {

constexpr std::string_view kHeader = "ZanthMirova key store 1";

struct Entry
{
    std::string name;  // as first written
    KeyValue value;
};
using Store = std::map<std::string, Entry>;  // by folded name

// Built on first use, so a static initialiser elsewhere can already call in. The mutex is not
// recursive: code running under it must not call SetKeyStorePath, ReadKeyDefault or Modify.
std::mutex& StoreMutex()
{
    static std::mutex m;
    return m;
}

std::string& OverridePath()
{
    static std::string path;
    return path;
}

// "\A\B\" becomes "A\B". A key of nothing but separators ends up empty, which the callers refuse;
// doubled separators inside a name stay.
std::string NormalName(std::u16string_view key)
{
    std::string name = Utf16ToUtf8(key);
    while (!name.empty() && name.front() == '\\')
        name.erase(name.begin());
    while (!name.empty() && name.back() == '\\')
        name.pop_back();
    return name;
}

// Only ASCII letters change. The bytes of a multi-byte UTF-8 character are all 128 or more and
// pass through, so "É" and "é" name two keys.
std::string Fold(const std::string& name)
{
    std::string f = name;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return f;
}

// In the file a tab parts the fields and a newline ends a record, so neither may stand raw in a
// name or text. Backslashes are doubled to tell them from escapes: the key A\tmp is written A\\tmp
// and does not come back with a tab in it.
std::string Escape(std::string_view s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Undoes Escape. An unknown escape gives its second character, and a lone backslash at the end is
// kept.
std::string Unescape(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string ToHex(std::string_view bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (char b : bytes) {
        out += digits[(static_cast<unsigned char>(b) >> 4) & 15];
        out += digits[static_cast<unsigned char>(b) & 15];
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AddKey(Store& store, const std::string& name)
{
    // The keys above a key exist too, as in the registry.
    std::size_t pos = 0;
    for (;;) {
        std::size_t sep = name.find('\\', pos);
        // The prefix runs from the start of the name, not from pos: A\B\C gives A, A\B and A\B\C
        // in turn.
        std::string part = sep == std::string::npos ? name : name.substr(0, sep);
        if (!part.empty()) {
            auto it = store.find(Fold(part));
            // A key already there keeps its first spelling and its value.
            if (it == store.end())
                store.emplace(Fold(part), Entry{part, KeyValue{}});
        }
        if (sep == std::string::npos)
            break;
        pos = sep + 1;
    }
}

Store Parse(const std::string& bytes)
{
    Store store;
    std::size_t pos = 0;
    bool first = true;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (first) {
            first = false;
            if (line != kHeader)
                return Store();  // not ours: treated as empty
            continue;
        }
        // The shortest record is a kind letter, a tab and one character of name.
        if (line.size() < 3 || line[1] != '\t')
            continue;
        std::string_view rest = line.substr(2);
        std::size_t tab = rest.find('\t');
        // With no second tab, `tab` is npos and the whole rest is the name, as in a K record.
        std::string name = Unescape(rest.substr(0, tab));
        if (name.empty())
            continue;
        AddKey(store, name);
        // AddKey has already made this entry with its name, so the subscript only finds it.
        Entry& e = store[Fold(name)];
        if (line[0] == 'S' && tab != std::string_view::npos) {
            e.value.type = KeyValueType::String;
            e.value.text = Utf8ToUtf16(Unescape(rest.substr(tab + 1)));
        } else if (line[0] == 'B' && tab != std::string_view::npos) {
            std::string_view hex = rest.substr(tab + 1);
            std::string raw;
            bool ok = hex.size() % 2 == 0;
            for (std::size_t i = 0; ok && i + 1 < hex.size(); i += 2) {
                int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
                ok = hi >= 0 && lo >= 0;
                raw += static_cast<char>((hi << 4) | lo);
            }
            // An odd number of digits or a bad digit leaves the key in the store with its value
            // untouched.
            if (ok) {
                e.value.type = KeyValueType::Binary;
                e.value.bytes = raw;
            }
        }
    }
    return store;
}

// The map's order puts a key before the keys below it, and equal stores give equal bytes.
std::string Serialize(const Store& store)
{
    std::string out(kHeader);
    out += '\n';
    for (const auto& [folded, e] : store) {
        switch (e.value.type) {
        case KeyValueType::None:
            out += "K\t" + Escape(e.name) + "\n";
            break;
        case KeyValueType::String:
            out += "S\t" + Escape(e.name) + "\t" + Escape(Utf16ToUtf8(e.value.text)) + "\n";
            break;
        case KeyValueType::Binary:
            out += "B\t" + Escape(e.name) + "\t" + ToHex(e.value.bytes) + "\n";
            break;
        }
    }
    return out;
}

// Makes the folders above the file `path`, not `path` itself. Here it hides the MakeFolders of
// path.h, which would turn the last component into a folder too. It climbs to the first folder
// that exists, then makes the missing ones on the way back down.
bool MakeFolders(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    std::string folder = path.substr(0, slash);
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!MakeFolders(folder))
        return false;
    // Another process may have made the folder since the stat, hence EEXIST is no failure.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Serialises read-modify-write against other processes of ours.
class StoreLock
{
public:
    explicit StoreLock(const std::string& path)
    {
        // Without O_CLOEXEC a program started meanwhile would inherit the descriptor and keep the
        // lock alive.
        m_fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    // The close releases the flock; the lock file itself stays for the next change.
    ~StoreLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
};

// A file that exists but cannot be read is a failure, so that Modify does not write a nearly empty
// store over it.
bool LoadStore(const std::string& path, Store& store)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        store.clear();
        return !PathExists(path);  // a missing store is an empty one
    }
    store = Parse(bytes);
    return true;
}

template <class Change>
bool Modify(std::u16string_view key, Change change)
{
    std::string name = NormalName(key);
    if (name.empty())
        return false;
    std::lock_guard<std::mutex> guard(StoreMutex());
    std::string path = KeyStorePath();
    if (!MakeFolders(path))
        return false;
    // The lock file lies beside the store, so the folder must exist by now. The lock has to
    // precede the load, since what is loaded gets written back.
    StoreLock lock(path);
    Store store;
    if (!LoadStore(path, store))
        return false;
    change(store, name);
    return WriteWholeFile(path, Serialize(store));
}

}  // namespace

void SetKeyStorePath(std::string path)
{
    std::lock_guard<std::mutex> guard(StoreMutex());
    OverridePath() = std::move(path);
}

// Takes no lock, because Modify calls it with StoreMutex held and locking again would deadlock.
std::string KeyStorePath()
{
    if (!OverridePath().empty())
        return OverridePath();
    return UserConfigFolder() + "/zanthmirova/classes_root.keys";
}

// A key that exists without a value, such as one made only as a parent, gives true with type None.
bool ReadKeyDefault(std::u16string_view key, KeyValue& value)
{
    value = KeyValue{};
    std::string name = NormalName(key);
    if (name.empty())
        return false;
    Store store;
    {
        std::lock_guard<std::mutex> guard(StoreMutex());
        std::string path = OverridePath().empty() ? UserConfigFolder() + "/zanthmirova/classes_root.keys"
                                                  : OverridePath();
        if (!LoadStore(path, store))
            return false;
    }
    auto it = store.find(Fold(name));
    if (it == store.end())
        return false;
    value = it->second.value;
    return true;
}

bool WriteKeyDefault(std::u16string_view key, std::u16string_view value)
{
    std::u16string text(value);
    return Modify(key, [&](Store& store, const std::string& name) {
        AddKey(store, name);
        Entry& e = store[Fold(name)];
        e.value.type = KeyValueType::String;
        e.value.text = text;
        e.value.bytes.clear();
    });
}

bool WriteKeyBinaryDefault(std::u16string_view key, std::string_view bytes)
{
    std::string raw(bytes);
    return Modify(key, [&](Store& store, const std::string& name) {
        AddKey(store, name);
        Entry& e = store[Fold(name)];
        e.value.type = KeyValueType::Binary;
        e.value.text.clear();
        e.value.bytes = raw;
    });
}

bool DeleteKey(std::u16string_view key)
{
    return Modify(key, [&](Store& store, const std::string& name) {
        std::string folded = Fold(name);
        // The whole map is walked because the range is not contiguous: a-b sorts between a and
        // a\b.
        for (auto it = store.begin(); it != store.end();) {
            // The added separator keeps a key ab from counting as below a.
            if (it->first == folded || it->first.rfind(folded + "\\", 0) == 0)
                it = store.erase(it);
            else
                ++it;
        }
    });
}

}  // namespace zplat
