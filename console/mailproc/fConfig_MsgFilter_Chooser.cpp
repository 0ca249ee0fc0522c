/*
 * Lets the user pick one of the message filters found on the server and shows its description
 * beside the choice. GetFilterName first fills the combo box from the folder listing and the
 * description table from filterinfo.tab, then selects the caller's name and runs the window
 * modally. If filling fails or finds no filters, the window is never shown and the result is
 * false. File names are held in lower case in both the combo box and the table, which is what lets
 * the description lookup match.
 */
#include "fConfig_MsgFilter_Chooser.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

fConfig_MsgFilter_Chooser::fConfig_MsgFilter_Chooser(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IMessageFilterChooser::WindowName);
    setWindowTitle(QStringLiteral("Message Filter Chooser"));

    auto* layout = new QVBoxLayout(this);
    cmbFilterName_ = new QComboBox(this);
    cmbFilterName_->setObjectName(QStringLiteral("cmbFilterName"));
    txtDescription_ = DialogKit::LineEdit(this, "txtDescription");
    txtDescription_->setReadOnly(true);
    QPalette face = txtDescription_->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtDescription_->setPalette(face);
    txtDescription_->setMinimumWidth(260);
    auto* grid = new QGridLayout;
    grid->addWidget(DialogKit::Label(this, "lblFilterName", QStringLiteral("&Filter Name:"), cmbFilterName_),
                    0, 0);
    grid->addWidget(cmbFilterName_, 0, 1);
    grid->addWidget(txtDescription_, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();

    layout->addWidget(DialogKit::Line(QStringLiteral("linButtons"), this));
    auto* buttons = new QHBoxLayout;
    DialogKit::AddUpdateCancel(this, buttons, cmdUpdate_, cmdCancel_);
    cmdUpdate_->setText(QStringLiteral("&OK"));
    layout->addLayout(buttons);

    // This signal also fires when the code changes the combo box, not just on a user's choice;
    // filling_ silences it while the entries are loaded.
    connect(cmbFilterName_, &QComboBox::currentIndexChanged, this,
            &fConfig_MsgFilter_Chooser::cmbFilterName_Click);
    connect(cmdUpdate_, &QPushButton::clicked, this, [this] { CloseAsConfirmed(); });
    CancelBy(cmdCancel_);
}

// Expects two tab-separated fields on a line, the file name and its description; lines with any
// other number of fields are skipped, as are blank lines and those starting with #. A name that
// unquotes to "Spam.tab" is stored under "spam.tab". When a name occurs twice, the later line
// wins.
QHash<QString, QString> fConfig_MsgFilter_Chooser::DescriptionTable(const QString& text) {
    QHash<QString, QString> table;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 2) continue;
        table.insert(modGeneral::Unquote(fields[0]).toLower(), modGeneral::Unquote(fields[1]));
    }
    return table;
}

bool fConfig_MsgFilter_Chooser::GetFilterName(QString& FilterName) {
    const platform::ui::FormGuard guard(this);
    filling_ = true;
    const bool filled = Fill();
    // Filling makes server calls during which the window may be destroyed, so the guard is tested
    // before filling_ is written.
    if (!guard) return false;
    filling_ = false;
    if (!filled) return false;
    pSelectFilterName(FilterName);
    // Called directly because the signal may not come: the first entry already became current
    // while filling_ was set, and selecting index 0 again changes nothing.
    cmbFilterName_Click();
    if (!RunModal()) return false;
    FilterName = cmbFilterName_->currentText();
    return true;
}

bool fConfig_MsgFilter_Chooser::Fill() {
    cmbFilterName_->clear();
    descriptions_.clear();
    if (!ServerConnection::Current().IsConnected()) return false;
    QList<cvcomm121::DirectoryList> listed;
    if (!ServerCall(this)
             .Run([&](ICommands& c) {
                 listed.clear();
                 return c.FileList(QStringLiteral("*.tab"), QStringLiteral("\\filters"), listed, true);
             })
             .Proceed())
        return false;
    // The first entry of the listing is not a filter file. One entry therefore means there are no
    // filters, and three give the two names collected below from index 1 on.
    if (listed.size() <= 1) {
        platform::ui::information(
            QStringLiteral("There are no pre-existing message filters to choose from."));
        return false;
    }
    QStringList names;
    for (qsizetype i = 1; i < listed.size(); ++i)
        names << listed[i].FileName.toLower();
    // The sort order also decides which filter is first, and so which one is preselected when the
    // caller's name is empty or not found.
    names.sort();
    cmbFilterName_->addItems(names);

    bool exists = false;
    if (!ServerCall(this)
             .Run([&](ICommands& c) {
                 return c.FileExists(QStringLiteral("filterinfo.tab"), QString(), exists);
             })
             .Proceed())
        return false;
    // Without filterinfo.tab the chooser still opens, just with empty descriptions. A failed call,
    // by contrast, makes the whole fill fail.
    if (exists) {
        QString text;
        if (!ServerCall(this)
                 .Run([&](ICommands& c) {
                     return c.FileRead(QStringLiteral("filterinfo.tab"), QString(), text);
                 })
                 .Proceed())
            return false;
        descriptions_ = DescriptionTable(text);
    }
    return true;
}

void fConfig_MsgFilter_Chooser::pSelectFilterName(const QString& FilterName) {
    // Exact: the entries are lower case, so "Spam.tab" opens on the first entry.
    const int index = FilterName.isEmpty()
                          ? 0
                          : cmbFilterName_->findText(FilterName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cmbFilterName_->setCurrentIndex(index < 0 ? 0 : index);
}

void fConfig_MsgFilter_Chooser::cmbFilterName_Click() {
    if (filling_) return;
    // A filter missing from the table yields an empty string, which clears the description of the
    // previous choice.
    txtDescription_->setText(descriptions_.value(cmbFilterName_->currentText()));
}
