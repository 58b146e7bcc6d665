// The command line: the input split at line breaks into arguments (no window exists).
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), true);
    (void)ready;
    // The first entry stands for the program name, so "a\nb" becomes three arguments.
    std::vector<std::string> args{"zanthmirova"};
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i)
    {
        if (data[i] == '\n')
        {
            args.push_back(current);
            current.clear();
        }
        else if (data[i] != 0)
        {
            // Zero bytes are left out because a C string would end at them.
            current.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // The standard requires argv[argc] to be null; the count passed below leaves this entry out.
    // The pointers stay valid only while args is unchanged.
    argv.push_back(nullptr);
    ZCommandLineOptions options;
    ParseCommandLine(options, static_cast<int>(args.size()), argv.data(), [](zplat::NativeWindowId) { return false; });
    return 0;
}
