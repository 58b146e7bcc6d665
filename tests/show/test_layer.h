/*
 * Stands in for the application around a show, so that show code can run in a test. The layer
 * answers the base class's queries with constants or with values the test chose. The hooks answer
 * from public fields set beforehand and append messages and commands to vectors for checking
 * afterwards. Nothing reaches the show until a scope object installs the hooks.
 */
#pragma once
// A plain layer kind over any tables, and hooks that record what the show asks.
#include "show/layer.h"
#include "show/show_hooks.h"

#include <string>
#include <vector>

class TestLayer : public ZLayer
{
public:
    TestLayer(ZShow* show, int kind, const ZPropertyDescription* table, int count,
              const ZChoiceEntry* list1 = nullptr, int count1 = 0,
              const ZChoiceEntry* list2 = nullptr, int count2 = 0, int parentIndex = -1)
        : ZLayer(show, list1, count1, list2, count2, nullptr, 0, table, count), m_kind(kind),
          m_parentIndex(parentIndex)
    {
    }
    int GetType() const override { return m_kind; }
    double GetDrawDepth() const override { return m_depth; }
    ZString GetDisplayName() const override { return u"Test"; }
    void UpdateLayerMenu() override {}
    bool IsPropertyEnabled(int) const override { return true; }
    int GetParentPropertyIndex() const override { return m_parentIndex; }

    double m_depth = 0.0;

private:
    int m_kind;
    int m_parentIndex;
};

class RecordingAppHooks : public ZShowAppHooks
{
public:
    bool IsEditable() override { return editable; }
    bool ToolWindowExists() override { return toolWindow; }
    // One call appends to both vectors, so messages[i] and kinds[i] belong together. The answer is
    // 0 for every kind of message.
    int ShowMessage(const ZString& text, int kind) override
    {
        messages.push_back(text.ToUtf8());
        kinds.push_back(kind);
        return 0;
    }
    void EnableCommand(int id, bool on) override { commands.push_back({id, on}); }
    ZLayer* GetCurrentLayer() override { return current; }
    uint32_t GetMillisecondClock() override { return clock; }
    bool ShouldAdvanceAnimation() override { return advance; }

    bool editable = true;
    bool toolWindow = false;
    bool advance = false;
    uint32_t clock = 0;
    ZLayer* current = nullptr;
    std::vector<std::string> messages;
    std::vector<int> kinds;
    std::vector<std::pair<int, bool>> commands;
};

// Installs the hooks for the lifetime of a test.
class ScopedAppHooks
{
public:
    // Keeps no ownership: the hooks object must outlive this scope. Scopes do not nest, because
    // the destructor installs null and not the hooks that were there before.
    explicit ScopedAppHooks(ZShowAppHooks* hooks) { SetShowAppHooks(hooks); }
    ~ScopedAppHooks() { SetShowAppHooks(nullptr); }
};
