/*
 * Fills its window with a local HTML page and turns clicks on that page into commands. The
 * constructor connects the browser's signals and starts the load; when a document completes, the
 * build line is written into it. A click is reduced to the command in the active element's id, and
 * the one known command runs the update wizard and then unloads it.
 */
#include "fUpdate_View.h"

#include "fUpdate_Main.h"

#include "console/foundation/IViewWindow.h"
#include "console/foundation/Version.h"
#include "console/foundation/modStartup.h"
#include "platform/browser/HtmlNode.h"
#include "platform/browser/WebBrowser.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiHost.h"

#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

using platform::browser::HtmlNode;

fUpdate_View::fUpdate_View(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(ViewWindow::Update);
    setWindowTitle(QStringLiteral("Product Update"));
    wbWindow_ = new platform::browser::WebBrowser(this);
    wbWindow_->setObjectName(QStringLiteral("wbWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wbWindow_);
    // Connected before Navigate, so even a load that completes at once gets its build line.
    connect(wbWindow_, &platform::browser::WebBrowser::DocumentComplete, this,
            &fUpdate_View::documentComplete);
    connect(wbWindow_, &platform::browser::WebBrowser::onclick, this, &fUpdate_View::click);
    wbWindow_->Navigate(
        QDir(platform::shell::programFolder()).filePath(QStringLiteral("resources/html/update.htm")));
}

QString fUpdate_View::BuildInfo() {
    return QStringLiteral("You are Running Tarnwick %1 Revision %2")
        .arg(Version::ProgramName())
        .arg(Version::ProgramPart(Version::Revision));
}

void fUpdate_View::documentComplete(const QString&) {
    // A page without this element is left as it is. The text is escaped because setInnerHtml takes
    // markup.
    if (HtmlNode* info = wbWindow_->getElementById(QStringLiteral("elem:buildinfo")))
        wbWindow_->setInnerHtml(info, platform::browser::htmlEscape(BuildInfo()));
}

void fUpdate_View::click(bool& followLink) {
    // Set before the early return, so no path lets the browser navigate.
    followLink = false;
    const HtmlNode* active = wbWindow_->activeElement();
    if (!active) return;
    const QString id = active->id();
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    // The command is what precedes the first colon, in any case: "Update_Open:1" gives
    // "update_open".
    const QString command = (colon < 0 ? id : id.left(colon)).trimmed().toLower();
    // The only command takes no arguments.
    if (command == QLatin1String("update_open")) UpdateRun();
}

void fUpdate_View::Execute(const QString& sElement) {
    wbWindow_->Execute(sElement);
}

void fUpdate_View::UpdateRun() {
    // The guarded pointer turns null if the wizard is destroyed while it runs, and the unload is
    // then skipped.
    QPointer<fUpdate_Main> wizard = new fUpdate_Main;
    wizard->RunUpdate();
    if (wizard) platform::ui::unload(wizard);
}

void fUpdate_View::changeEvent(QEvent* e) {
    // Seen behind another view too (the main window active again): the page reports itself only
    // while it is the view in front.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && platform::ui::MdiHost::inFront(this) &&
        modStartup::MainWindow.SetCurrentWindow)
        modStartup::MainWindow.SetCurrentWindow(ViewWindow::Update);
    platform::ui::Form::changeEvent(e);
}
