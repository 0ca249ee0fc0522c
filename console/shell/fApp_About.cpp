/*
 * Builds the about box in one pass: the widgets and their layout first, then the texts and the
 * icon, then the place on the screen, and last the table of file versions. Everything shown is
 * read once during construction, so an open box does not follow later changes to the files. The
 * version table depends on the folder handed in, while the name and build come from the program
 * itself. Closing undoes the topmost state and unloads the form.
 */
#include "fApp_About.h"

#include "OnTop.h"
#include "ProgramInfo.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/Version.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PictureBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The files the console is delivered as, in the order the box lists them.
const char* const kDeliverables[] = {"tarnwick", "libcvmime10.so", "libcvcomm121.so"};

} // namespace

// Delegates with the program's folder, so both ways of creating the box run the same set-up.
fApp_About::fApp_About(QWidget* parent) : fApp_About(platform::shell::programFolder(), parent) {}

fApp_About::fApp_About(const QString& folder, QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(ShellWindow::About);
    setWindowTitle(QStringLiteral("About ") + platform::ui::productName());

    pbAbout_ = new platform::ui::PictureBox(this);
    pbAbout_->setObjectName(QStringLiteral("pbAbout"));
    pbAbout_->setFixedSize(48, 48);
    lblProductName_ = new QLabel(this);
    lblProductName_->setObjectName(QStringLiteral("lblProductName"));
    // Starts from the label's own font and enlarges it by 1.4, so the name grows with the font in
    // use, 10 points giving 14.
    QFont big = lblProductName_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblProductName_->setFont(big);
    lblVersion_ = new QLabel(this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblCopyright_ = new QLabel(this);
    lblCopyright_->setObjectName(QStringLiteral("lblCopyright"));
    lblComments_ = new QLabel(this);
    lblComments_->setObjectName(QStringLiteral("lblComments"));
    lblComments_->setWordWrap(true);
    Label1_ = new QLabel(QStringLiteral("File Versions"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    lvVersions_ = new platform::comctl::ListView(this);
    lvVersions_->setObjectName(QStringLiteral("lvVersions"));
    lvVersions_->setListStyle(platform::comctl::ListStyle::Details);
    cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));

    auto* head = new QGridLayout;
    // The picture spans the four text rows and sticks to the top, so a wrapped comment does not
    // pull it down.
    head->addWidget(pbAbout_, 0, 0, 4, 1, Qt::AlignTop);
    head->addWidget(lblProductName_, 0, 1);
    head->addWidget(lblVersion_, 1, 1);
    head->addWidget(lblCopyright_, 2, 1);
    head->addWidget(lblComments_, 3, 1);
    head->setColumnStretch(1, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(0)"), this));
    layout->addWidget(Label1_);
    layout->addWidget(lvVersions_, 1);
    layout->addWidget(DialogKit::Line(QStringLiteral("Line1(2)"), this));
    layout->addLayout(foot);
    resize(460, 340);

    // Close serves as default and cancel button alike, as the box offers no other choice.
    setDefaultButton(cmdClose_);
    setCancelButton(cmdClose_);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    modGeneral::DrawIcon(QStringLiteral("CORVANE"), 48, *pbAbout_);

    // The program's own version: major.minor as the name, the revision as the build.
    lblProductName_->setText(QStringLiteral("Tarnwick ") + Version::ProgramName());
    lblVersion_->setText(QStringLiteral("Build:  ") +
                         QString::number(Version::ProgramPart(Version::Revision)));
    lblCopyright_->setText(ProgramInfo::LegalNotice().trimmed());
    lblComments_->setText(ProgramInfo::Comments().trimmed());

    // Kept above the others, its top at two thirds of the centred top, so it sits a little
    // above the middle of the screen.
    OnTop::MakeTopMost(this);
    // Without a primary screen the box stays where the window system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = laidOutSize();
        const int top = area.y() + (area.height() - size.height()) / 2;
        // Divides before it multiplies, in whole numbers. With an available area 1040 high
        // starting at 0 and a box 340 high, the centred top is 350 and the box goes to 116 * 2 =
        // 232.
        move(area.x() + (area.width() - size.width()) / 2, top / 3 * 2);
    }
    repaint();

    lvVersions_->addColumn(QStringLiteral("File Name"), 3500.22);
    lvVersions_->addColumn(QStringLiteral("Version"), 1440);
    for (const char* file : kDeliverables) {
        const QString name = QString::fromLatin1(file);
        // The name is the text of the first column, and addItem hands back the new row, whose
        // column 1 then takes the version.
        lvVersions_->addItem(QString(), name)->setText(1, Version::GetVersion(folder, name));
    }
    if (modStartup::CommonControls6) lvVersions_->setHighlightedColumn(0);
}

void fApp_About::cmdClose_Click() {
    // The topmost state is taken back while the window still shows. The unload stands last, so
    // nothing here touches the form after it.
    OnTop::MakeNormal(this);
    hide();
    platform::ui::unload(this);
}
