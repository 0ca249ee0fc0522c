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
    : QWidget(parent), cmdProperties(new QPushButton(QStringLiteral("&Properties..."), this)),
      cmdSave(new QPushButton(QStringLiteral("&Save"), this)), bar_(new ctxOutlookBar(this)) {
    setObjectName(QStringLiteral("OBDesignerWindow"));
    // A bar on a design surface takes no window messages of its host.
    bar_->setDesignMode(true);
    bar_->setObjectName(QStringLiteral("ctxOutlookBar1"));
    bar_->setMinimumSize(160, 320);
    cmdProperties->setObjectName(QStringLiteral("cmdProperties"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(bar_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdProperties);
    buttons->addWidget(cmdSave);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(cmdProperties, &QPushButton::clicked, this, &OBDesignerWindow::showPropertyPages);
    connect(cmdSave, &QPushButton::clicked, this, &OBDesignerWindow::save);
}

bool OBDesignerWindow::open(const QString& path) {
    path_ = path;
    setWindowTitle(kTitle + QStringLiteral(" - ") + path);
    if (!QFile::exists(path)) {
        bar_->InitProperties();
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
    return true;
}

void OBDesignerWindow::showPropertyPages() {
    platform::ui::PropertyPageHost host(QStringLiteral("Property Pages"),
                                        {new pagFormats, new pagGroups, new FontPage, new ColorPage}, {bar_},
                                        this);
    host.showModal();
}

bool OBDesignerWindow::save() {
    platform::ui::PropertyBag bag;
    bar_->WriteProperties(bag);
    QString error;
    try {
        if (platform::shell::replaceFile(path_, bag.contents(), false, &error)) return true;
    } catch (const platform::com::ComError& e) {
        error = e.description();
    }
    failed(QStringLiteral("%1 could not be saved: %2").arg(path_, error));
    return false;
}
