#pragma once
// A small key store of our own that stands for HKEY_CLASSES_ROOT: keys named by
// backslash paths (compared without regard to ASCII case), each with an optional
// default value. All of it lives in one file, by default
// $XDG_CONFIG_HOME/zanthmirova/classes_root.keys; tests point it elsewhere.
#include <string>
#include <string_view>

namespace zplat {

// Empty restores the default location.
void SetKeyStorePath(std::string path);
std::string KeyStorePath();

enum class KeyValueType { None, String, Binary };

struct KeyValue
{
    KeyValueType type = KeyValueType::None;
    std::u16string text;   // String values
    std::string bytes;     // Binary values
};

// False when the key does not exist (or the store cannot be read).
bool ReadKeyDefault(std::u16string_view key, KeyValue& value);
// Creates the key (and the keys above it) when missing and sets its default value
// as a string. False when the store cannot be written; the store is then unchanged.
bool WriteKeyDefault(std::u16string_view key, std::u16string_view value);
// Sets a default value that is not a string (for tests of readers that want strings).
bool WriteKeyBinaryDefault(std::u16string_view key, std::string_view bytes);
// Removes a key and everything below it; true when the store was written.
bool DeleteKey(std::u16string_view key);

}  // namespace zplat
