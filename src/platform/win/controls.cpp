/*
 * Presents Qt widgets as Win32 controls: callers hold window handles, and what happens in a widget
 * reaches the owning window as WM_COMMAND or scroll messages. CreateControl builds the widget,
 * connects its signals and registers it under a new handle; the public functions then turn a
 * handle back into a widget and do nothing, or return a neutral value, when the handle or the kind
 * does not fit. Changes made by the program run under a Programmatic guard, which the combo, list
 * and slider handlers check before they notify. Control ids and fonts are kept in maps keyed by
 * handle.
 */
#include "platform/win/controls.h"

#include "platform/win/control_messages.h"
#include "platform/win/controls_internal.h"
#include "platform/win/widget_handles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <map>

namespace zplat {
namespace {

// Above zero while the program itself changes a control: combo, list, slider
// and scroll notifications come only from the user, as on Win32.
int g_programmatic = 0;
// Marks a program change for as long as it is in scope. A count rather than a flag, so that guards
// can nest and the inner one does not end the outer.
struct Programmatic {
    Programmatic() { ++g_programmatic; }
    ~Programmatic() { --g_programmatic; }
};

// Packs the id into the low word and the code into the high word: id 1001 with EN_CHANGE gives
// 0x030003E9.
void Notify(WindowHandle dialog, int id, int code, WindowHandle control)
{
    SendMessage(dialog, WM_COMMAND, MakeWParam(id, code), static_cast<LParam>(control));
}

// A combo box that also reports its list opening and closing. CreateControl fills in dialog and id
// right after construction, since the overrides need them to address the message.
class ComboControl : public QComboBox
{
public:
    using QComboBox::QComboBox;
    WindowHandle dialog = 0;
    int id = 0;
    void showPopup() override
    {
        // Sent before the list opens, so the owner can still fill it in answer to the message.
        Notify(dialog, id, CBN_DROPDOWN, detail::HandleOf(this));
        QComboBox::showPopup();
    }
    // Set by ComboBoxShowDropDown around its own call to hidePopup; the close is then reported at
    // once, with no wait for a user's pick.
    bool closingByProgram = false;
    void hidePopup() override
    {
        // Must be read before the base call, which closes the list. Qt may also call hidePopup
        // with no list open, and that should not be reported as a close.
        const bool wasOpen = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (closingByProgram) {
            Notify(dialog, id, CBN_CLOSEUP, detail::HandleOf(this));
            return;
        }
        // An item clicked in the list becomes the selection only after the
        // list has closed; the close is reported once it has, so that the
        // selection read on CBN_CLOSEUP is the one the user picked.
        if (wasOpen)
            QTimer::singleShot(0, this, [this] { Notify(dialog, id, CBN_CLOSEUP, detail::HandleOf(this)); });
    }
};

// Null when the handle has no widget or the widget is of another class, so one test in the caller
// covers both. A base class works too: As<QAbstractSlider> finds track bars and scroll bars alike.
template <typename T>
T* As(WindowHandle h)
{
    return qobject_cast<T*>(detail::WidgetOf(h));
}

// The template id of each control made by CreateControl; an entry goes away when its widget is
// destroyed.
std::map<WindowHandle, int>& Ids()
{
    static std::map<WindowHandle, int> ids;
    return ids;
}

std::map<FontHandle, QFont>& Fonts()
{
    static std::map<FontHandle, QFont> fonts;
    return fonts;
}
// Starts at 1, so 0 is not handed out as a font, and deleting a font does not give its number
// back.
FontHandle g_nextFont = 1;

QString FromWin32Lines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// Expects bare \n line ends, as QPlainTextEdit returns them; text that already had \r\n would come
// out with \r\r\n.
QString ToWin32Lines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

// The Win32 trackbar/scroll code that the slider's last user action stands for.
int ScrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return TB_TOP;
    case QAbstractSlider::SliderToMaximum: return TB_BOTTOM;
    case QAbstractSlider::SliderMove: return TB_THUMBTRACK;
    // Reached when the value changed with no recorded action, where pending still holds -1.
    default: return TB_THUMBPOSITION;
    }
}

// Translates slider signals into Win32 scroll messages. Qt emits actionTriggered before the value
// changes, so the first handler stores the action and the second turns it into a code. A page step
// from 10 to 20 sends TB_PAGEDOWN with 20 and then TB_ENDTRACK. The high word carries 16 bits, so
// a position outside 0..65535 has to be read from the control itself.
void WireSlider(QAbstractSlider* slider, WindowHandle dialog, bool vertical)
{
    const unsigned message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // Shared by the two lambdas, which keep it alive for as long as their connections exist.
    auto pending = std::make_shared<int>(-1);
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [pending](int action) { *pending = action; });
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider, dialog, message, pending](int value) {
        if (g_programmatic)
            return;
        WindowHandle self = detail::HandleOf(slider);
        // During a drag each new value is a TB_THUMBTRACK; the closing TB_THUMBPOSITION and
        // TB_ENDTRACK come from sliderReleased below.
        if (slider->isSliderDown()) {
            SendMessage(dialog, message, MakeWParam(TB_THUMBTRACK, value), static_cast<LParam>(self));
            return;
        }
        int code = ScrollCode(*pending);
        *pending = -1;
        SendMessage(dialog, message, MakeWParam(code, value), static_cast<LParam>(self));
        SendMessage(dialog, message, MakeWParam(TB_ENDTRACK, 0), static_cast<LParam>(self));
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [slider, dialog, message] {
        WindowHandle self = detail::HandleOf(slider);
        SendMessage(dialog, message, MakeWParam(TB_THUMBPOSITION, slider->value()), static_cast<LParam>(self));
        SendMessage(dialog, message, MakeWParam(TB_ENDTRACK, 0), static_cast<LParam>(self));
    });
}

}  // namespace

namespace detail {

// Builds the widget for a template as a child of client, which owns it from then on. The initial
// text goes in through the constructors, before the signals are connected, so creating an edit
// sends no EN_CHANGE. Returns 0 for a kind the switch does not know.
WindowHandle CreateControl(const ControlTemplate& c, QWidget* client, WindowHandle dialog)
{
    const QString text = ToQString(std::u16string(c.text));
    const int id = c.id;
    QWidget* widget = nullptr;
    // Taken before the widget exists because the signal handlers below capture it by value.
    WindowHandle handle = NewWindowHandle();
    switch (c.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* b = new QPushButton(text, client);
        // Qt makes push buttons inside a QDialog auto-default, which would let Enter press
        // whichever one has the focus.
        b->setAutoDefault(false);
        // clicked comes from a user's click or from click(), not from setChecked: ButtonClick
        // therefore notifies and ButtonSetCheck does not.
        QObject::connect(b, &QPushButton::clicked, b, [=] { Notify(dialog, id, BN_CLICKED, handle); });
        widget = b;
        break;
    }
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(text, client);
        QObject::connect(b, &QCheckBox::clicked, b, [=] { Notify(dialog, id, BN_CLICKED, handle); });
        widget = b;
        break;
    }
    case ControlKind::RadioButton: {
        auto* b = new QRadioButton(text, client);
        QObject::connect(b, &QRadioButton::clicked, b, [=] { Notify(dialog, id, BN_CLICKED, handle); });
        widget = b;
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(text, client);
        break;
    case ControlKind::Label: {
        auto* l = new QLabel(text, client);
        // Right alignment wins when both style bits are set.
        l->setAlignment((c.style & kControlRightAlign) ? Qt::AlignRight | Qt::AlignVCenter
                        : (c.style & kControlCentre) ? Qt::AlignCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
        if (c.style & kControlBorder)
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        widget = l;
        break;
    }
    case ControlKind::Edit:
        if (c.style & kControlMultiline) {
            auto* e = new QPlainTextEdit(FromWin32Lines(text), client);
            e->setReadOnly(c.style & kControlReadOnly);
            // Not held back by g_programmatic: an edit reports changes made by the program as well
            // as by the user.
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [=] { Notify(dialog, id, EN_CHANGE, handle); });
            widget = e;
        } else {
            auto* e = new QLineEdit(text, client);
            e->setReadOnly(c.style & kControlReadOnly);
            if (c.style & kControlRightAlign)
                e->setAlignment(Qt::AlignRight);
            if (c.style & kControlPassword)
                e->setEchoMode(QLineEdit::Password);
            QObject::connect(e, &QLineEdit::textChanged, e, [=] { Notify(dialog, id, EN_CHANGE, handle); });
            widget = e;
        }
        break;
    case ControlKind::ComboBox: {
        auto* combo = new ComboControl(client);
        combo->dialog = dialog;
        combo->id = id;
        combo->setEditable(c.style & kControlEditable);
        // Without this, Enter in an editable box would add the typed text to the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(combo, &QComboBox::activated, combo, [=] {
            if (!g_programmatic)
                Notify(dialog, id, CBN_SELCHANGE, handle);
        });
        // The edit field exists only once setEditable has been called with true, so this has to
        // come after it. textEdited fires for typing but not for setText, so text set by the
        // program sends no CBN_EDITCHANGE.
        if (combo->lineEdit()) {
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                             [=] { Notify(dialog, id, CBN_EDITCHANGE, handle); });
        }
        widget = combo;
        break;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(client);
        if (c.style & kControlSorted)
            list->setSortingEnabled(true);
        // Qt emits this for program changes too, such as those of ListBoxSetCurSel, hence the test
        // inside.
        QObject::connect(list, &QListWidget::currentRowChanged, list, [=] {
            if (!g_programmatic)
                Notify(dialog, id, LBN_SELCHANGE, handle);
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list, [=] { Notify(dialog, id, LBN_DBLCLK, handle); });
        widget = list;
        break;
    }
    case ControlKind::TrackBar: {
        auto* s = new QSlider((c.style & kControlVertical) ? Qt::Vertical : Qt::Horizontal, client);
        s->setRange(0, 100);
        s->setTickPosition((c.style & kControlNoTicks) ? QSlider::NoTicks : QSlider::TicksBelow);
        WireSlider(s, dialog, c.style & kControlVertical);
        widget = s;
        break;
    }
    case ControlKind::ScrollBar: {
        auto* s = new QScrollBar((c.style & kControlVertical) ? Qt::Vertical : Qt::Horizontal, client);
        WireSlider(s, dialog, c.style & kControlVertical);
        widget = s;
        break;
    }
    case ControlKind::Picture: {
        auto* frame = new QFrame(client);
        if (c.style & kControlBorder)
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget = frame;
        break;
    }
    }
    if (!widget)
        return 0;
    // The vertical client offset is added here and in MoveWindowNoRedraw, and taken off again in
    // GetControlRect; the three must agree for a rectangle to come back as it was given.
    widget->setGeometry(c.x, c.y + ClientOffsetOf(widget), c.width, c.height);
    if (c.style & kControlDisabled)
        widget->setEnabled(false);
    // Called even for a visible control: Qt keeps a child hidden when it is added to a parent that
    // is already showing, until it is shown itself.
    widget->setVisible(!(c.style & kControlHidden));
    RegisterWidget(handle, widget, WidgetKind::Control);
    // SetWidgetText reads these two properties back when it has to send EN_CHANGE itself.
    widget->setProperty("zmDialog", QVariant::fromValue<qulonglong>(dialog));
    widget->setProperty("zmId", id);
    Ids()[handle] = id;
    QObject::connect(widget, &QObject::destroyed, [handle] { Ids().erase(handle); });
    return handle;
}

// 0 for an unknown handle and for one whose widget is gone. A combo box's edit field registered by
// ComboBoxGetEdit has no entry in Ids and gives 0 as well.
int ControlIdOf(WindowHandle control)
{
    auto it = Ids().find(control);
    return it == Ids().end() || !WidgetOf(control) ? 0 : it->second;
}

// Sets whatever the widget's class shows as its text. A top-level window is tested first, so it
// gets a title whatever its class is; a combo box without an edit field, and any class not listed,
// ignores the call.
void SetWidgetText(QWidget* w, const QString& text)
{
    if (w->isWindow()) {
        w->setWindowTitle(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Setting an edit's text always reports a change, even to the same text.
        if (e->text() == text)
            Notify(static_cast<WindowHandle>(e->property("zmDialog").toULongLong()), e->property("zmId").toInt(),
                   EN_CHANGE, HandleOf(e));
        else
            e->setText(text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(FromWin32Lines(text));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->lineEdit())
            c->lineEdit()->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    }
}

// The counterpart of SetWidgetText. Multi-line text comes back with \r\n, so a line break counts
// as two characters in the result. A class not listed gives an empty string.
QString WidgetText(const QWidget* w)
{
    if (w->isWindow())
        return w->windowTitle();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return ToWin32Lines(e->toPlainText());
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return QString();
}

}  // namespace detail

void EnableWindow(WindowHandle window, bool enable)
{
    if (QWidget* w = detail::WidgetOf(window))
        w->setEnabled(enable);
}

// Also false when a parent is disabled, since Qt passes that state down to the children.
bool IsWindowEnabled(WindowHandle window)
{
    QWidget* w = detail::WidgetOf(window);
    return w && w->isEnabled();
}

void SetFocus(WindowHandle window)
{
    QWidget* w = detail::WidgetOf(window);
    if (!w)
        return;
    // As on Windows, focusing a top-level window of the program activates it:
    // keys go to it even when another of the program's windows was active.
    if (w->isWindow() && w->isVisible() && !w->isActiveWindow())
        w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

// Climbs from the focused widget to the nearest one with a handle, so focus in an inner widget
// that has none is reported as focus in the control around it.
WindowHandle GetFocus()
{
    QWidget* w = QApplication::focusWidget();
    while (w) {
        if (WindowHandle h = detail::HandleOf(w))
            return h;
        w = w->parentWidget();
    }
    return 0;
}

// Child controls are placed directly; top-level windows and unknown handles go to MoveWindow.
void MoveWindowNoRedraw(WindowHandle window, const Rect& r)
{
    if (QWidget* w = detail::WidgetOf(window); w && !w->isWindow())
        w->setGeometry(r.left, r.top + detail::ClientOffsetOf(w), r.Width(), r.Height());
    else
        MoveWindow(window, r);
}

bool GetControlRect(WindowHandle control, Rect& out)
{
    QWidget* w = detail::WidgetOf(control);
    if (!w || w->isWindow())
        return false;
    QRect g = w->geometry().translated(0, -detail::ClientOffsetOf(w));
    // Right and bottom are one past the last pixel, so they are built from the size: left 10 and
    // width 50 give 60, where QRect::right() would give 59.
    out = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return true;
}

void InvalidateWindow(WindowHandle window)
{
    if (QWidget* w = detail::WidgetOf(window))
        w->update();
}

void EditLimitText(WindowHandle edit, int n)
{
    if (auto* e = As<QLineEdit>(edit)) {
        // Zero or a negative limit stands for 32767 characters in a single-line edit; in a
        // multi-line one it means no limit.
        e->setMaxLength(n > 0 ? n : 32767);
    } else if (auto* e = As<QPlainTextEdit>(edit)) {
        // A multi-line edit keeps at most n characters of what is typed or pasted.
        e->setProperty("zmLimit", n);
        // The handler is connected once per edit and reads the limit from the property at each
        // change, so a later call just stores a new number.
        if (!e->property("zmLimitWired").toBool()) {
            e->setProperty("zmLimitWired", true);
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
                int limit = e->property("zmLimit").toInt();
                QString t = e->toPlainText();
                if (limit > 0 && t.size() > limit) {
                    // Cuts at the end of the text, wherever the typing took place: with a limit of
                    // 5, an X typed after the a of "abcde" leaves "aXbcd". setPlainText moves the
                    // cursor to the start, so its place is saved first and put back, at most at
                    // the limit. It also emits textChanged again, and that nested call stops at
                    // the size test.
                    QTextCursor cursor = e->textCursor();
                    int pos = cursor.position();
                    e->setPlainText(t.left(limit));
                    cursor = e->textCursor();
                    cursor.setPosition(std::min<int>(pos, limit));
                    e->setTextCursor(cursor);
                }
            });
        }
    }
}

// 0 means no limit has been set on a multi-line edit, or that the handle is not an edit.
int EditGetLimit(WindowHandle edit)
{
    if (auto* e = As<QLineEdit>(edit))
        return e->maxLength();
    if (auto* e = As<QPlainTextEdit>(edit))
        return e->property("zmLimit").toInt();
    return 0;
}

void ButtonSetCheck(WindowHandle button, int state)
{
    if (auto* b = As<QCheckBox>(button)) {
        // The third state is switched on when first asked for and then stays on, so later clicks
        // by the user pass through it too.
        b->setTristate(state == BST_INDETERMINATE || b->isTristate());
        b->setCheckState(state == BST_CHECKED         ? Qt::Checked
                         : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
    } else if (auto* b = As<QAbstractButton>(button)) {
        // Other buttons have two states, so BST_INDETERMINATE leaves them unchecked.
        b->setChecked(state == BST_CHECKED);
    }
}

int ButtonGetCheck(WindowHandle button)
{
    if (auto* b = As<QCheckBox>(button))
        return b->checkState() == Qt::Checked          ? BST_CHECKED
               : b->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                         : BST_UNCHECKED;
    if (auto* b = As<QAbstractButton>(button))
        return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

// Acts like a click by the user: it toggles a check box and leads to BN_CLICKED. A disabled button
// ignores it.
void ButtonClick(WindowHandle button)
{
    if (auto* b = As<QAbstractButton>(button))
        b->click();
}

int ListBoxAddString(WindowHandle list, const std::u16string& text)
{
    auto* l = As<QListWidget>(list);
    if (!l)
        return -1;
    Programmatic quiet;
    auto* item = new QListWidgetItem(detail::ToQString(text));
    l->addItem(item);
    // Asked for after the insertion, because a sorted list chooses the place: adding "alpha" to
    // "beta" and "delta" returns 0.
    return l->row(item);
}

int ListBoxGetCount(WindowHandle list)
{
    auto* l = As<QListWidget>(list);
    return l ? l->count() : 0;
}

int ListBoxGetCurSel(WindowHandle list)
{
    auto* l = As<QListWidget>(list);
    if (!l)
        return -1;
    QListWidgetItem* item = l->currentItem();
    // Qt keeps the current item and the selection apart; an item that is current but not selected
    // counts as no selection.
    return item && item->isSelected() ? l->row(item) : -1;
}

// An index out of range, including -1, clears the selection and returns false, so false does not
// have to mean failure.
bool ListBoxSetCurSel(WindowHandle list, int index)
{
    auto* l = As<QListWidget>(list);
    if (!l)
        return false;
    Programmatic quiet;
    if (index < 0 || index >= l->count()) {
        l->setCurrentRow(-1);
        l->clearSelection();
        return false;
    }
    l->setCurrentRow(index);
    return true;
}

std::u16string ListBoxGetText(WindowHandle list, int index)
{
    auto* l = As<QListWidget>(list);
    if (!l || index < 0 || index >= l->count())
        return {};
    return l->item(index)->text().toStdU16String();
}

void ListBoxResetContent(WindowHandle list)
{
    if (auto* l = As<QListWidget>(list)) {
        Programmatic quiet;
        l->clear();
    }
}

int ComboBoxAddString(WindowHandle combo, const std::u16string& text)
{
    auto* c = As<QComboBox>(combo);
    if (!c)
        return -1;
    Programmatic quiet;
    // A new list keeps no selection, as an empty Win32 combo box shows none.
    const int before = c->currentIndex();
    c->addItem(detail::ToQString(text));
    // Qt selects the first item added to an empty box: the index goes from -1 to 0 and is set back
    // here.
    if (before < 0)
        c->setCurrentIndex(-1);
    return c->count() - 1;
}

int ComboBoxGetCount(WindowHandle combo)
{
    auto* c = As<QComboBox>(combo);
    return c ? c->count() : 0;
}

int ComboBoxGetCurSel(WindowHandle combo)
{
    auto* c = As<QComboBox>(combo);
    return c ? c->currentIndex() : -1;
}

bool ComboBoxSetCurSel(WindowHandle combo, int index)
{
    auto* c = As<QComboBox>(combo);
    if (!c)
        return false;
    Programmatic quiet;
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return false;
    }
    c->setCurrentIndex(index);
    return true;
}

std::u16string ComboBoxGetLBText(WindowHandle combo, int index)
{
    auto* c = As<QComboBox>(combo);
    if (!c || index < 0 || index >= c->count())
        return {};
    return c->itemText(index).toStdU16String();
}

void ComboBoxResetContent(WindowHandle combo)
{
    if (auto* c = As<QComboBox>(combo)) {
        Programmatic quiet;
        c->clear();
        if (c->lineEdit())
            c->lineEdit()->clear();
    }
}

// Looks for a whole item, ignoring case. The search begins after start, wraps round and tries
// start itself last: with 4 items and start 2 the order is 3, 0, 1, 2. A start out of range begins
// at 0.
int ComboBoxFindStringExact(WindowHandle combo, int start, const std::u16string& text)
{
    auto* c = As<QComboBox>(combo);
    if (!c || c->count() == 0)
        return -1;
    const QString wanted = detail::ToQString(text);
    const int n = c->count();
    int first = start < 0 || start >= n ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (c->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Qt creates the edit field itself, so it has no handle until the first call registers one; later
// calls return that same handle. 0 when the box is not editable.
WindowHandle ComboBoxGetEdit(WindowHandle combo)
{
    auto* c = As<QComboBox>(combo);
    if (!c || !c->lineEdit())
        return 0;
    QLineEdit* e = c->lineEdit();
    if (WindowHandle h = detail::HandleOf(e))
        return h;
    WindowHandle h = detail::NewWindowHandle();
    detail::RegisterWidget(h, e, detail::WidgetKind::Control);
    return h;
}

void ComboBoxShowDropDown(WindowHandle combo, bool show)
{
    if (auto* c = As<QComboBox>(combo)) {
        if (show) {
            // ComboControl declares no meta-object of its own, so qobject_cast could not tell it
            // from a plain QComboBox; the dynamic_cast below can.
            c->showPopup();
        } else if (auto* own = dynamic_cast<ComboControl*>(c)) {
            own->closingByProgram = true;
            own->hidePopup();
            // Left set, it would make a later close by the user report before the picked item is
            // selected.
            own->closingByProgram = false;
        } else {
            c->hidePopup();
        }
    }
}

// Plays a user's pick from the list. The guard ends before activated is emitted; otherwise the
// handler from CreateControl would take it for a program change and drop CBN_SELCHANGE.
void ComboBoxUserSelect(WindowHandle combo, int index)
{
    if (auto* c = As<QComboBox>(combo); c && index >= 0 && index < c->count()) {
        {
            Programmatic quiet;
            c->setCurrentIndex(index);
        }
        emit c->activated(index);
    }
}

void TrackBarSetRangeMin(WindowHandle bar, int min, bool redraw)
{
    if (auto* s = As<QAbstractSlider>(bar)) {
        // A new range can push the position along, as when a minimum of 10 moves a slider from 5
        // to 10; the guard keeps that from being sent as a user's scroll.
        Programmatic quiet;
        s->setMinimum(min);
        if (redraw)
            s->update();
    }
}

void TrackBarSetRangeMax(WindowHandle bar, int max, bool redraw)
{
    if (auto* s = As<QAbstractSlider>(bar)) {
        Programmatic quiet;
        s->setMaximum(max);
        if (redraw)
            s->update();
    }
}

int TrackBarGetRangeMin(WindowHandle bar)
{
    auto* s = As<QAbstractSlider>(bar);
    return s ? s->minimum() : 0;
}

int TrackBarGetRangeMax(WindowHandle bar)
{
    auto* s = As<QAbstractSlider>(bar);
    return s ? s->maximum() : 0;
}

void TrackBarSetPos(WindowHandle bar, int pos, bool redraw)
{
    if (auto* s = As<QAbstractSlider>(bar)) {
        Programmatic quiet;
        // Qt clamps to the range: 150 on a 0..100 bar becomes 100.
        s->setValue(pos);
        if (redraw)
            s->update();
    }
}

int TrackBarGetPos(WindowHandle bar)
{
    auto* s = As<QAbstractSlider>(bar);
    return s ? s->value() : 0;
}

// Plays a drag by the user, without a guard so that the messages go out. Moving with the slider
// down sends TB_THUMBTRACK if the position changes; letting go sends TB_THUMBPOSITION and
// TB_ENDTRACK in any case.
void TrackBarUserDrag(WindowHandle bar, int pos)
{
    if (auto* s = As<QAbstractSlider>(bar)) {
        s->setSliderDown(true);
        s->setSliderPosition(pos);
        s->setSliderDown(false);
    }
}

void ScrollBarSetRange(WindowHandle bar, int min, int max)
{
    if (auto* s = As<QScrollBar>(bar)) {
        Programmatic quiet;
        s->setRange(min, max);
    }
}

void ScrollBarSetPos(WindowHandle bar, int pos)
{
    if (auto* s = As<QScrollBar>(bar)) {
        Programmatic quiet;
        s->setValue(pos);
    }
}

int ScrollBarGetPos(WindowHandle bar)
{
    auto* s = As<QScrollBar>(bar);
    return s ? s->value() : 0;
}

FontHandle CreateControlFont(const std::u16string& face, int pixelHeight, bool bold, bool italic)
{
    QFont font(detail::ToQString(face));
    // Qt does not accept a pixel size of zero or below, so such a height falls back to 11.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 11);
    font.setBold(bold);
    font.setItalic(italic);
    FontHandle h = g_nextFont++;
    Fonts()[h] = font;
    return h;
}

// Widgets already using the font keep it, since setFont gave them their own QFont; just the handle
// stops working.
void DeleteControlFont(FontHandle font)
{
    Fonts().erase(font);
}

bool IsFont(FontHandle font)
{
    return Fonts().count(font) != 0;
}

void SetWindowFont(WindowHandle window, FontHandle font)
{
    auto it = Fonts().find(font);
    QWidget* w = detail::WidgetOf(window);
    // An unknown font handle leaves the window's present font in place.
    if (w && it != Fonts().end())
        w->setFont(it->second);
}

}  // namespace zplat
