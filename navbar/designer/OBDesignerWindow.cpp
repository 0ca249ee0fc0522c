#include "OBDesignerWindow.h"

#include "ColorPage.h"
#include "FontPage.h"
#include "ctxOutlookBar.h"
#include "pagFormats.h"
#include "pagGroups.h"
#include "platform/com/ComError.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PropertyBag.h"
#include "platform/ui/PropertyPageHost.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("obdesigner");

void failed(const QString& text) {
    platform::ui::msgBox(text, platform::ui::Buttons::OK, platform::ui::Icon::Critical, kTitle);
}

} // namespace

OBDesignerWindow::OBDesignerWindow(QWidget* parent)
    : QWidget(parent), cmdProperties_(new QPushButton(QStringLiteral("&Properties..."), this)),
      cmdSave_(new QPushButton(QStringLiteral("&Save"), this)), bar_(new ctxOutlookBar(this)) {
    setObjectName(QStringLiteral("OBDesignerWindow"));
    // A bar on a design surface takes no window messages of its host.
    bar_->setDesignMode(true);
    bar_->setObjectName(QStringLiteral("ctxOutlookBar1"));
    bar_->setMinimumSize(160, 320);
    cmdProperties_->setObjectName(QStringLiteral("cmdProperties"));
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(bar_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdProperties_);
    buttons->addWidget(cmdSave_);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(cmdProperties_, &QPushButton::clicked, this, &OBDesignerWindow::showPropertyPages);
    connect(cmdSave_, &QPushButton::clicked, this, &OBDesignerWindow::save);
}

bool OBDesignerWindow::open(const QString& path) {
    path_ = path;
    setWindowTitle(kTitle + QStringLiteral(" - ") + path);
    if (!QFile::exists(path)) {
        bar_->InitProperties();
        // Save writes the new design as it is, but closing asks only once it has been changed.
        saved_ = settledDesign();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failed(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        return false;
    }
    platform::ui::PropertyBag bag;
    try {
        bag.setContents(file.readAll());
    } catch (const platform::com::ComError& e) {
        failed(QStringLiteral("%1 holds no navigation bar design: %2").arg(path, e.description()));
        return false;
    }
    bar_->ReadProperties(bag);
    saved_ = settledDesign();
    return true;
}

void OBDesignerWindow::showPropertyPages() {
    platform::ui::PropertyPageHost host(QStringLiteral("Property Pages"),
                                        {new pagFormats, new pagGroups, new FontPage, new ColorPage}, {bar_},
                                        this);
    host.showModal();
}

QByteArray OBDesignerWindow::design() const {
    platform::ui::PropertyBag bag;
    bar_->WriteProperties(bag);
    return bag.contents();
}

QByteArray OBDesignerWindow::settledDesign() {
    // Drawing the bar makes the (empty) items collection of each group it shows, which the design
    // then stores: made for every group first, a design only looked at stays the same.
    for (const auto& group : bar_->Groups()->NewEnum())
        group->GroupItems();
    return design();
}

bool OBDesignerWindow::save() {
    QString error;
    try {
        const QByteArray bytes = settledDesign();
        if (platform::shell::replaceFile(path_, bytes, false, &error)) {
            saved_ = bytes;
            return true;
        }
    } catch (const platform::com::ComError& e) {
        error = e.description();
    }
    failed(QStringLiteral("%1 could not be saved: %2").arg(path_, error));
    return false;
}

void OBDesignerWindow::closeEvent(QCloseEvent* event) {
    // A design changed since it was opened or saved is not dropped without asking.
    bool leave = true;
    try {
        if (settledDesign() != saved_) {
            using platform::ui::Answer;
            const Answer a = platform::ui::msgBox(QStringLiteral("Save the changes to %1?").arg(path_),
                                                  platform::ui::Buttons::YesNoCancel,
                                                  platform::ui::Icon::Question, kTitle);
            leave = a == Answer::No || (a == Answer::Yes && save());
        }
    } catch (const platform::com::ComError&) {
        // A design that cannot even be written out has nothing to save.
    }
    if (leave)
        event->accept();
    else
        event->ignore();
}
