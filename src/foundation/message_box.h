#pragma once
// The system's message boxes. Every text the user is told goes through here; the
// box itself is drawn by a sink that the application installs (Qt), and tests
// install a capture instead.
#include "foundation/zstring.h"
#include "platform/sys/dialog_ids.h"

#include <functional>
#include <vector>

// The kind argument of ShowMessage.
enum MessageKind : int
{
    MESSAGE_ERROR = 0,           // error icon, OK
    MESSAGE_INFORMATION = 1,     // information icon, OK
    MESSAGE_QUESTION = 2,        // question icon, Yes and No
    MESSAGE_YES_NO_CANCEL = 3,   // warning icon, Yes, No and Cancel
    MESSAGE_WARNING = 4,         // warning icon, OK
};

// ShowMessage returns the system's button identifiers IDOK, IDCANCEL, IDYES, IDNO.

// The caption of every box of the product.
extern const char16_t* const kProductCaption;   // "ZanthMirova DX9"
// The caption of the ownerless boxes of the download, the AVI export and the picture report.
extern const char16_t* const kOwnerlessCaption; // "KLib"

enum class MessageIcon { None, Error, Information, Question, Warning };
enum class MessageButtons { Ok, YesNo, YesNoCancel };

struct MessageBoxRequest
{
    ZString caption;
    ZString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    bool ownedByRenderWindow = false;  // false: the box has no owner
};

// Shows the box modally and returns the identifier of the pressed button.
using MessageBoxSink = std::function<int(const MessageBoxRequest&)>;
// Installs a sink and returns the previous one. Without a sink a box is written
// to the debugger output and answered OK (OK boxes), No (Yes/No) or Cancel.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// What a box needs to know of the application, which lives above this layer.
class MessageBoxHost
{
public:
    virtual ~MessageBoxHost() = default;
    // False during fullscreen playback: boxes stay silent then.
    virtual bool IsRenderWindowWindowed() const { return true; }
    // The quiet command-line option /S.
    virtual bool IsQuiet() const { return false; }
    // The flag that tells that no modal box is open (skin toolbars ignore clicks while it is false).
    virtual bool IsSkinInputEnabled() const { return m_skinInput; }
    virtual void SetSkinInputEnabled(bool enabled) { m_skinInput = enabled; }

private:
    bool m_skinInput = true;
};
// Installs the host (null restores the built-in one, which is windowed and not quiet).
MessageBoxHost* SetMessageBoxHost(MessageBoxHost* host);
MessageBoxHost& GetMessageBoxHost();

// The product's message box (kind as MessageKind; any other value: no icon, OK).
// 0 without a box when the render window is not windowed or the quiet option is set.
int ShowMessage(const ZString& text, int kind);
// The error box "I'm afraid ZanthMirova DX9 has problems rendering your video.", same conditions.
void ShowVideoRenderError();
// The ownerless error box captioned "KLib", shown whatever the screen mode and /S.
void ShowErrorBox(const ZString& text);
// An ownerless box with OK only, shown whatever the screen mode and /S (result reports).
void ShowOwnerlessBox(const ZString& caption, const ZString& text, MessageIcon icon);

// Records every box while it lives and answers with the given button (tests).
class MessageBoxCapture
{
public:
    explicit MessageBoxCapture(int answer = IDOK);
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    void SetAnswer(int answer) { m_answer = answer; }
    const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }
    void Clear() { m_shown.clear(); }

private:
    MessageBoxSink m_previous;
    std::vector<MessageBoxRequest> m_shown;
    int m_answer;
};
