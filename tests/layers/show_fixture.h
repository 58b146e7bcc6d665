#pragma once
// Hooks and scratch folders for the show-file and layer tests.
#include "layers/layer_kinds.h"
#include "show/layer.h"
#include "show/show.h"
#include "show/show_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

class FakeAppHooks : public ZShowAppHooks
{
public:
    bool IsEditable() override { return editable; }
    bool ToolWindowExists() override { return toolWindow; }
    int ShowMessage(const ZString& text, int kind) override
    {
        messages.push_back(text.ToUtf8());
        kinds.push_back(kind);
        return 0;
    }
    void EnableCommand(int id, bool on) override { commands[id] = on; }
    ZLayer* GetCurrentLayer() override { return current; }
    uint32_t GetMillisecondClock() override { return clock; }
    bool ShouldAdvanceAnimation() override { return advance; }

    bool editable = true;
    bool toolWindow = true;
    bool advance = false;
    uint32_t clock = 0;
    ZLayer* current = nullptr;
    std::vector<std::string> messages;
    std::vector<int> kinds;
    std::map<int, bool> commands;
};

class ScratchPathHooks : public ZMediaPathHooks
{
public:
    ZString GetUndoFolder() override { return ZString::FromUtf8(undo); }
    ZString GetPresetsFolder() override { return ZString::FromUtf8(presets); }
    std::string undo;
    std::string presets;
};

class ShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("ZM_TEST_TMP");
        std::filesystem::path base = tmp != nullptr ? tmp : std::filesystem::temp_directory_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together form the folder name, so tests with different names never
        // share files.
        dir = base / "layers" / (std::string(info->test_suite_name()) + "_" + info->name());
        // Files left by an earlier run go first; otherwise a test could read stale output.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Undo");
        std::filesystem::create_directories(dir / "Presets");
        paths.undo = (dir / "Undo").string();
        paths.presets = (dir / "Presets").string();
        SetShowAppHooks(&app);
        SetMediaPathHooks(&paths);
        InstallLayerKinds();
    }
    void TearDown() override
    {
        SetShowAppHooks(nullptr);
        SetMediaPathHooks(nullptr);
    }
    ZString Path(const std::string& name) const { return ZString::FromUtf8((dir / name).string()); }
    std::string Bytes(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        // Binary mode keeps line endings and zero bytes as stored. A file that can't be opened
        // yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(dir / name, std::ios::binary);
        out << bytes;
    }
    // UTF-16LE with byte-order mark from ASCII text.
    static std::string Utf16(const std::string& ascii)
    {
        std::string out = "\xFF\xFE";
        for (char c : ascii)
        {
            // Each character becomes its low byte followed by a zero, so "A" gives FF FE 41 00.
            // This holds only for codes below 128.
            out.push_back(c);
            out.push_back('\0');
        }
        return out;
    }

    FakeAppHooks app;
    ScratchPathHooks paths;
    std::filesystem::path dir;
};
