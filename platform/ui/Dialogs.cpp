/*
 * Turns each box or common dialog into a request, hands it to prompter() and returns the answer,
 * with a BoxUnderWay held meanwhile. Message boxes are also entered in a shared list of open
 * boxes, newest last. While the prompter runs, boxShown ties the widget to the last entry, and
 * dismissBoxes marks entries and closes their widgets; msgBox then swaps the prompter's answer for
 * the cancelling one.
 */
#include "Dialogs.h"

#include "Forms.h"
#include "TopMost.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>

namespace platform::ui {

namespace {

QString titleOr(const QString& title) {
    return title.isEmpty() ? productName() : title;
}

// Boxes belong to the window the user works in, so they centre on it and keep it blocked.
QWidget* activeParent() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

// What every box holds while it is open: what opened it stays until it is answered, and the
// windows kept above all others step back beneath it, so it is never hidden.
struct BoxUnderWay {
    DeletionHold hold;
    AboveTopMost above;
};

// A message box under way, from the request to the answer.
struct OpenBox {
    QPointer<QWidget> owner; // the window it was opened over
    QPointer<QWidget> shown; // its widget, when the prompter shows one
    bool dismissed = false;
};

// Points to the OpenBox locals of msgBox calls still running; an entry is valid only until its
// msgBox returns.
QList<OpenBox*>& openBoxes() {
    static QList<OpenBox*> boxes;
    return boxes;
}

Answer cancellingAnswer(Buttons b) {
    switch (b) {
    case Buttons::OK:
        return Answer::OK;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        break;
    }
    return Answer::Cancel;
}

} // namespace

void dismissBoxes(const std::function<bool(const QWidget*)>& belongs) {
    const QList<OpenBox*> boxes = openBoxes();
    for (OpenBox* box : boxes) {
        if (box->dismissed || !openBoxes().contains(box)) continue;
        // A box whose owner has been destroyed meanwhile counts as opened over no window.
        bool picked = !box->owner && belongs(nullptr);
        // For a box opened over a dialog whose parent is the main window, `belongs` is asked about
        // the dialog, then the main window, stopping at the first it picks.
        for (const QWidget* w = box->owner; w && !picked; w = w->window()->parentWidget())
            picked = belongs(w->window());
        if (!picked) continue;
        // Set before the widget closes, and even when no widget is known: msgBox then gives the
        // cancelling answer whatever the prompter returns.
        box->dismissed = true;
        if (QWidget* shown = box->shown) {
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->done(QDialog::Rejected);
            else
                shown->close();
        }
    }
}

void boxShown(QWidget* box) {
    // The newest entry is the box about to be shown, as msgBox appends it just before it asks the
    // prompter.
    if (!openBoxes().isEmpty()) openBoxes().back()->shown = box;
}

namespace {

QString& currentProductName() {
    static QString name = QStringLiteral("Tarnwick");
    return name;
}

} // namespace

QString productName() {
    return currentProductName();
}

void setProductName(const QString& name) {
    currentProductName() = name;
}

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton) {
    MessageRequest r;
    r.text = text;
    r.title = titleOr(title);
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    r.parent = activeParent();
    const BoxUnderWay underWay;
    OpenBox box{r.parent, nullptr, false};
    openBoxes().append(&box);
    const Answer answer = prompter().message(r);
    // The entry is a local of this call, so its pointer must leave the list before the function
    // returns.
    openBoxes().removeOne(&box);
    return box.dismissed ? cancellingAnswer(buttons) : answer;
}

void warning(const QString& text, const QString& title) {
    msgBox(text, Buttons::OK, Icon::Exclamation, title);
}

void information(const QString& text, const QString& title) {
    msgBox(text, Buttons::OK, Icon::Information, title);
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    InputRequest r;
    r.prompt = prompt;
    r.title = titleOr(title);
    r.defaultText = defaultText;
    r.parent = activeParent();
    const BoxUnderWay underWay;
    // The caller cannot tell Cancel from OK on an empty field.
    return prompter().input(r).value_or(QString());
}

std::optional<QString> openFileDialog(const QString& title, const QString& filter, const QString& fileName) {
    FileRequest r;
    r.kind = FileDialogKind::Open;
    // The title goes on as given, unlike in msgBox: an empty one is not replaced by the product
    // name.
    r.title = title;
    r.filter = filter;
    r.fileName = fileName;
    r.parent = activeParent();
    const BoxUnderWay underWay;
    return prompter().file(r);
}

std::optional<QString> saveFileDialog(const QString& title, const QString& filter, const QString& fileName,
                                      bool confirmOverwrite) {
    FileRequest r;
    r.kind = FileDialogKind::Save;
    r.title = title;
    r.filter = filter;
    r.fileName = fileName;
    r.parent = activeParent();
    const BoxUnderWay underWay;
    for (;;) {
        std::optional<QString> chosen = prompter().file(r);
        if (!chosen || chosen->isEmpty() || !confirmOverwrite || !QFileInfo::exists(*chosen))
            return chosen && !chosen->isEmpty() ? chosen : std::nullopt;
        // The question the system's own save dialog asks; No keeps the dialog open.
        const QString question =
            QFileInfo(*chosen).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?");
        // Button 2 is No, so the default answer does not overwrite. Only Yes accepts the file
        // here; a dismissed question answers No and brings the file dialog back with the refused
        // name.
        if (msgBox(question, Buttons::YesNo, Icon::Exclamation,
                   title.isEmpty() ? QStringLiteral("Save As") : title, 2) == Answer::Yes)
            return chosen;
        r.fileName = *chosen;
    }
}

std::optional<FontChoice> fontDialog(const FontChoice& initial) {
    FontRequest r;
    r.initial = initial;
    r.parent = activeParent();
    const BoxUnderWay underWay;
    return prompter().font(r);
}

} // namespace platform::ui
