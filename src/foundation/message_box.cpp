/*
 * Carries every message box from the request to the installed sink. A box first passes
 * HoldMessage, which swallows it on a thread where a HeldMessages object lives; an owned box then
 * also asks the host whether it may appear. Present converts the paths in the text and calls the
 * sink, or writes a warning line and picks a default answer when there is none. Sink and host are
 * process-wide, while the holding state belongs to each thread.
 */
#include "foundation/message_box.h"

#include "foundation/display_path.h"
#include "foundation/held_messages.h"

#include "platform/sys/debug_output.h"

const char16_t* const kProductCaption = u"ZanthMirova DX9";
const char16_t* const kOwnerlessCaption = u"KLib";

namespace
{
// The innermost HeldMessages of this thread; null when boxes are not held.
thread_local HeldMessages* t_held = nullptr;
}  // namespace

// Holders nest as a linked stack through m_previous, so they must be destroyed in reverse order on
// the thread that made them.
HeldMessages::HeldMessages() : m_previous(t_held) { t_held = this; }

HeldMessages::~HeldMessages() { t_held = m_previous; }

// True (and counted) when the calling thread holds its boxes.
bool HoldMessage()
{
    if (t_held == nullptr)
        return false;
    // Only the innermost holder counts; outer ones are not told.
    ++t_held->m_count;
    return true;
}

namespace {

MessageBoxSink& CurrentSink()
{
    static MessageBoxSink sink;
    return sink;
}

MessageBoxHost& BuiltInHost()
{
    static MessageBoxHost host;
    return host;
}

// Null means that no host is installed, and GetMessageBoxHost then falls back to the built-in one.
MessageBoxHost*& CurrentHost()
{
    static MessageBoxHost* host = nullptr;
    return host;
}

int Present(const MessageBoxRequest& given)
{
    // Paths in a message are shown in the platform's form.
    MessageBoxRequest request = given;
    request.text = DisplayPath(given.text);
    MessageBoxSink& sink = CurrentSink();
    if (sink)
        return sink(request);
    // Without a box to show it in, the message is at least a line on the terminal.
    ZString line = request.caption + u": " + request.text;
    zplat::UserWarning(line.View());
    switch (request.buttons) {
    case MessageButtons::YesNo:
        return IDNO;
    case MessageButtons::YesNoCancel:
        return IDCANCEL;
    case MessageButtons::Ok:
        break;
    }
    return IDOK;
}

// An owned product box: silent in fullscreen and quiet mode; the skin input flag
// is cleared while it is open and then put back as it was (it may already have been
// off, e.g. under a modal dialog).
int ShowOwnedBox(const ZString& text, MessageIcon icon, MessageButtons buttons)
{
    // Asked before the host, so a held thread touches neither host nor sink, and a box that
    // fullscreen or quiet mode would suppress is still counted.
    if (HoldMessage())
        return 0;
    MessageBoxHost& host = GetMessageBoxHost();
    if (!host.IsRenderWindowWindowed() || host.IsQuiet())
        return 0;
    MessageBoxRequest request;
    request.caption = kProductCaption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.ownedByRenderWindow = true;
    bool saved = host.IsSkinInputEnabled();
    host.SetSkinInputEnabled(false);
    int result = Present(request);
    host.SetSkinInputEnabled(saved);
    return result;
}

}  // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    // The move leaves the stored sink in an unspecified state until the next line assigns the new
    // one.
    MessageBoxSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

MessageBoxHost* SetMessageBoxHost(MessageBoxHost* host)
{
    MessageBoxHost* previous = CurrentHost();
    CurrentHost() = host;
    return previous;
}

MessageBoxHost& GetMessageBoxHost()
{
    MessageBoxHost* host = CurrentHost();
    return host ? *host : BuiltInHost();
}

int ShowMessage(const ZString& text, int kind)
{
    switch (kind) {
    case MESSAGE_ERROR:
        return ShowOwnedBox(text, MessageIcon::Error, MessageButtons::Ok);
    case MESSAGE_INFORMATION:
        return ShowOwnedBox(text, MessageIcon::Information, MessageButtons::Ok);
    case MESSAGE_QUESTION:
        return ShowOwnedBox(text, MessageIcon::Question, MessageButtons::YesNo);
    case MESSAGE_YES_NO_CANCEL:
        return ShowOwnedBox(text, MessageIcon::Warning, MessageButtons::YesNoCancel);
    case MESSAGE_WARNING:
        return ShowOwnedBox(text, MessageIcon::Warning, MessageButtons::Ok);
    default:
        return ShowOwnedBox(text, MessageIcon::None, MessageButtons::Ok);
    }
}

void ShowVideoRenderError()
{
    ZString text(u"I'm afraid ");
    text.Append(kProductCaption);
    text.Append(u" has problems rendering your video.");
    ShowOwnedBox(text, MessageIcon::Error, MessageButtons::Ok);
}

void ShowOwnerlessBox(const ZString& caption, const ZString& text, MessageIcon icon)
{
    // The host is not consulted here, so only a holder on this thread keeps the box back.
    if (HoldMessage())
        return;
    MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = MessageButtons::Ok;
    request.ownedByRenderWindow = false;
    Present(request);
}

void ShowErrorBox(const ZString& text)
{
    ShowOwnerlessBox(ZString(kOwnerlessCaption), text, MessageIcon::Error);
}

MessageBoxCapture::MessageBoxCapture(int answer) : m_answer(answer)
{
    // The sink captures this, so the object must stay in place while installed. m_answer is read
    // at each box, so SetAnswer affects the boxes that follow.
    m_previous = SetMessageBoxSink([this](const MessageBoxRequest& request) {
        m_shown.push_back(request);
        return m_answer;
    });
}

MessageBoxCapture::~MessageBoxCapture()
{
    // Puts back the sink found at construction; nested captures must therefore end in reverse
    // order.
    SetMessageBoxSink(std::move(m_previous));
}
