#include "Dialogs.h"

#include <QApplication>
#include <QFileInfo>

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

} // namespace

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
    return prompter().message(r);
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
    return prompter().input(r).value_or(QString());
}

std::optional<QString> openFileDialog(const QString& title, const QString& filter, const QString& fileName) {
    FileRequest r;
    r.kind = FileDialogKind::Open;
    r.title = title;
    r.filter = filter;
    r.fileName = fileName;
    r.parent = activeParent();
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
    for (;;) {
        std::optional<QString> chosen = prompter().file(r);
        if (!chosen || chosen->isEmpty() || !confirmOverwrite || !QFileInfo::exists(*chosen))
            return chosen && !chosen->isEmpty() ? chosen : std::nullopt;
        // The question the system's own save dialog asks; No keeps the dialog open.
        const QString question =
            QFileInfo(*chosen).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?");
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
    return prompter().font(r);
}

} // namespace platform::ui
