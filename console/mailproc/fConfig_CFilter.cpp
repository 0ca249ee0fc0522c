#include "fConfig_CFilter.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/FilterLine.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;

namespace {

const char* const kPrompt =
    "Enter the value of the new parameter you wish to add to the Corvane filter upon execution.";
const char* const kTitle = "Corvane Filter";

// A path or a parameter: letters, digits, blanks and the plain punctuation, no double quote.
bool IsPlainField(const QString& text) {
    return modGeneral::IsPlainText(text, true, false);
}

qint32 ServerVersion() {
    return modStartup::ServerObject ? modStartup::ServerObject->ServerVersionNumeric() : 0;
}

} // namespace

fConfig_CFilter::fConfig_CFilter(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(QStringLiteral("fConfig_CFilter"));
    setWindowTitle(QLatin1String(kTitle));

    auto* layout = new QVBoxLayout(this);
    DialogKit::AddHeader(
        this, layout, QStringLiteral("EXECFILTER"),
        QStringLiteral("Add or edit an Corvane filter located on the mail server.  You must supply "
                       "the full path for the filter and the filter name (e.g. "
                       "c:\\corvaneroot\\bin\\filter.exe)."),
        pbIcon_, lblCaption_);
    layout->addWidget(DialogKit::Line(QStringLiteral("linHeader"), this));

    txtFilter_ = DialogKit::LineEdit(this, "txtFilter");
    txtFilter_->setMaxLength(255);
    chkAEX_ = new QCheckBox(QStringLiteral("&Ignore if Authenticated"), this);
    chkAEX_->setObjectName(QStringLiteral("chkAEX"));
    chkWLEX_ = new QCheckBox(QStringLiteral("Ignore if IP is &Whitelisted"), this);
    chkWLEX_->setObjectName(QStringLiteral("chkWLEX"));
    auto* grid = new QGridLayout;
    grid->addWidget(DialogKit::Label(this, "lblFilter", QStringLiteral("&Filter"), txtFilter_), 0, 0);
    grid->addWidget(txtFilter_, 0, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkAEX_);
    checks->addWidget(chkWLEX_);
    checks->addStretch();
    grid->addLayout(checks, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    OrderedList::Parts parts;
    parts.list = QStringLiteral("lvParameters");
    parts.columns = {{QStringLiteral("Parameters"), 4484.97}};
    parts.addName = QStringLiteral("cmdParamAdd");
    parts.addCaption = QStringLiteral("&New");
    parts.editName = QStringLiteral("cmdParamEdit");
    parts.editCaption = QStringLiteral("&Edit");
    parts.removeName = QStringLiteral("cmdParamDel");
    parts.removeCaption = QStringLiteral("&Remove");
    parts.upName = QStringLiteral("cmdUp");
    parts.downName = QStringLiteral("cmdDown");
    parts.menu = QStringLiteral("mnuParam");
    parts.menuNewCaption = QStringLiteral("&New Parameter...");
    parts.keyPrefix = QStringLiteral("PARAM-");
    parameters_ = new OrderedList(parts, this);
    layout->addWidget(parameters_, 1);

    layout->addWidget(DialogKit::Line(QStringLiteral("linButtons"), this));
    auto* buttons = new QHBoxLayout;
    DialogKit::AddOkCancel(this, buttons, QStringLiteral("&Add"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);
    layout->addLayout(buttons);
    resize(440, 400);

    // Servers up to 1.20 know no authentication flag.
    chkAEX_->setEnabled(ServerVersion() >= 121);

    connect(parameters_, &OrderedList::newRequested, this, &fConfig_CFilter::cmdParamAdd_Click);
    connect(parameters_, &OrderedList::editRequested, this, &fConfig_CFilter::cmdParamEdit_Click);
    connect(parameters_, &OrderedList::removeRequested, this, &fConfig_CFilter::cmdParamDel_Click);
    connect(cmdOk_, &QPushButton::clicked, this, &fConfig_CFilter::cmdOk_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        hide();
    });
}

platform::comctl::ListView* fConfig_CFilter::lvParameters() const {
    return parameters_->list();
}

bool fConfig_CFilter::GetFilter(QString& sAction, QString& sDisplay, bool bWLEX) {
    cancelled_ = true;
    action_ = sAction;
    display_ = sDisplay;
    chkWLEX_->setEnabled(bWLEX && ServerVersion() >= 123);
    Load(sAction);
    const platform::ui::FormGuard guard(this);
    showModal();
    if (!guard || cancelled_) return false;
    sAction = action_;
    sDisplay = display_;
    return true;
}

void fConfig_CFilter::Load(const QString& sAction) {
    lvParameters()->clear();
    txtFilter_->clear();
    chkAEX_->setChecked(false);
    chkWLEX_->setChecked(false);
    if (sAction.isEmpty()) {
        cmdOk_->setText(QStringLiteral("&Add"));
        return;
    }
    cmdOk_->setText(QStringLiteral("&Update"));
    const FilterLine::Parts line = FilterLine::Read(sAction);
    // The authentication flag shows even where the box is off, so it is kept; a white-list flag
    // the caller's list does not offer is dropped.
    chkAEX_->setChecked(line.aex);
    chkWLEX_->setChecked(line.wlex && chkWLEX_->isEnabled());
    txtFilter_->setText(line.path);
    for (const QString& parameter : line.parameters)
        lvParameters()->addItem(parameters_->NextKey(), parameter);
}

QString fConfig_CFilter::AskParameter(const QString& defaultText) {
    QString answer = defaultText;
    for (;;) {
        answer = platform::ui::inputBox(QLatin1String(kPrompt), QLatin1String(kTitle), answer).trimmed();
        if (answer.isEmpty() || IsPlainField(answer)) return answer;
        platform::ui::warning(QStringLiteral("Invalid filter parameter."));
    }
}

void fConfig_CFilter::cmdParamAdd_Click() {
    const platform::ui::FormGuard guard(this);
    const QString answer = AskParameter(QString());
    if (!guard || answer.isEmpty()) return;
    lvParameters()->addItem(parameters_->NextKey(), answer);
}

void fConfig_CFilter::cmdParamEdit_Click() {
    const QList<ListItem*> selected = lvParameters()->selectedItems();
    if (selected.size() != 1) return;
    const QString key = selected.front()->key(); // the row is found again by it afterwards
    const platform::ui::FormGuard guard(this);
    const QString answer = AskParameter(selected.front()->text());
    if (!guard || answer.isEmpty()) return;
    if (ListItem* item = lvParameters()->item(key)) item->setText(answer);
}

void fConfig_CFilter::cmdParamDel_Click() {
    if (lvParameters()->selectedItems().isEmpty()) {
        platform::ui::information(QStringLiteral("There are no parameters selected."));
        return;
    }
    const platform::ui::FormGuard guard(this);
    const auto answer =
        platform::ui::msgBox(QStringLiteral("Are you sure you want to delete the selected parameter(s)?"),
                             platform::ui::Buttons::YesNo, platform::ui::Icon::None);
    if (guard && answer == platform::ui::Answer::Yes) parameters_->RemoveSelected();
}

void fConfig_CFilter::cmdOk_Click() {
    const QString path = txtFilter_->text().trimmed();
    if (path.isEmpty() || !IsPlainField(path) || FilterLine::FileTitle(path).isEmpty()) {
        platform::ui::warning(QStringLiteral("Invalid filter name."));
        if (!txtFilter_->text().isEmpty()) txtFilter_->selectAll();
        txtFilter_->setFocus();
        return;
    }
    FilterLine::Parts line;
    line.aex = chkAEX_->isChecked();
    line.wlex = chkWLEX_->isChecked();
    line.path = path;
    for (int i = 0; i < lvParameters()->count(); ++i)
        line.parameters << lvParameters()->item(i)->text();
    display_ = FilterLine::FileTitle(path);
    action_ = FilterLine::Write(line);
    cancelled_ = false;
    hide();
}
