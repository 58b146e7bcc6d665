// The undo ring of the show: a snapshot file per edit, read back by Undo and Redo.
#include "show/layer.h"
#include "show/show.h"
#include "show/show_hooks.h"

void ZShow::UpdateUndoCommands()
{
    ShowAppHooks().EnableCommand(kCommandUndo, m_undo.CanUndo());
    ShowAppHooks().EnableCommand(kCommandRedo, m_undo.CanRedo());
}

void ZShow::ResetUndo()
{
    m_undo.Reset();
    ShowAppHooks().EnableCommand(kCommandUndo, false);
    ShowAppHooks().EnableCommand(kCommandRedo, false);
}

void ZShow::SaveUndoSnapshot()
{
    if (!ShowAppHooks().ToolWindowExists())
        return;
    const ZString path = m_path;
    const uint8_t modified = m_modified;
    const ZString file = m_undo.Push();
    // A snapshot that could not be written is not counted. Snapshots serve
    // this session only, so each edit does not wait for the disk.
    if (!WriteShow(file, false, false))
        m_undo.UndoPush();
    m_path = path;
    m_modified = modified;
    UpdateUndoCommands();
}

bool ZShow::StepUndo(bool back)
{
    if (back ? !m_undo.CanUndo() : !m_undo.CanRedo())
        return false;
    const ZString file = back ? m_undo.StepBack() : m_undo.StepForward();
    // Read aside and swap only on success, so a bad snapshot leaves the show as it was.
    ZShow aside;
    const bool toolWindow = ShowAppHooks().ToolWindowExists();
    (void)toolWindow;
    if (!aside.ReadShowInto(file, true, m_path))
    {
        // Step the ring back to where it was.
        if (back)
            m_undo.StepForward();
        else
            m_undo.StepBack();
        UpdateUndoCommands();
        return false;
    }
    SwapContents(aside);
    for (int i = 0; i < aside.m_layerCount; ++i)
        if (aside.m_layers[i] != nullptr)
            aside.m_layers[i]->ReleaseResources();
    m_modified = 1;
    UpdateUndoCommands();
    return true;
}

bool ZShow::Undo() { return StepUndo(true); }
bool ZShow::Redo() { return StepUndo(false); }
