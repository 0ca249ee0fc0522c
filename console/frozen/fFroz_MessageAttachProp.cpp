/*
 * Shows one attachment's particulars in read-only labels and waits for the user to dismiss the
 * window. The constructor builds the label grid from a table and leaves placeholder texts in it;
 * Fill replaces them from the file's properties, turning negative sizes into words. ViewProperties
 * ties these together: it fills, blocks in the modal loop until the button hides the window, then
 * clears the caller's pointer.
 */
#include "fFroz_MessageAttachProp.h"

#include "console/foundation/DialogKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A size with the locale's thousands separator and no digits for 0, as the pattern "###,###"
// writes it.
QString grouped(qint32 value) {
    // With an English locale 50000 becomes "50,000"; the separator follows the default QLocale.
    return value == 0 ? QString() : QLocale().toString(qlonglong(value));
}

} // namespace

fFroz_MessageAttachProp::fFroz_MessageAttachProp(QWidget* parent) : Form(parent) {
    setObjectName(fFroz_MessageAttachProp::WindowName);
    setWindowTitle(QStringLiteral("Message Attachment"));
    auto* fraDetails = new QGroupBox(this);
    fraDetails->setObjectName(QStringLiteral("fraDetails"));
    auto* grid = new QGridLayout(fraDetails);
    struct Row {
        const char* captionName;
        const char* caption;
        const char* valueName;
        const char* design;
        QLabel** value;
    };
    // Each row carries the address of a label member, so the loop below both builds the grid and
    // sets the five pointers that Fill relies on.
    const Row rows[] = {
        {"lblInfoFileName", "File Name:", "lblFileName", "[Filename]", &lblFileName_},
        {"lblInfoEncoding", "Encoding:", "lblEncoding", "[Encoding]", &lblEncoding_},
        {"lblInfoSizeAct", "Size (Actual):", "lblSizeAct", "[Size Act]", &lblSizeAct_},
        {"lblInfoSizeEnc", "Size (Encoded):", "lblSizeEnc", "[Size Enc]", &lblSizeEnc_},
        {"lblInfoContentID", "Content ID:", "lblContentID", "[Content-ID]", &lblContentID_},
    };
    int r = 0;
    for (const Row& row : rows) {
        QLabel* value = DialogKit::Label(fraDetails, row.valueName, QString::fromLatin1(row.design));
        // The values come from a received message, so plain text keeps any markup in a file name
        // from being rendered.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(DialogKit::Label(fraDetails, row.captionName, QString::fromLatin1(row.caption)), r,
                        0);
        // The row number advances here, after both cells of the row have used it.
        grid->addWidget(value, r++, 1);
        *row.value = value;
    }
    grid->setColumnStretch(1, 1);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&OK"), QStringLiteral("cmdCancel"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraDetails);
    DialogKit::AddButtonRow(layout, {cmdCancel_});
    resize(380, 210);
    setDefaultButton(cmdCancel_);
    setCancelButton(cmdCancel_);
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::hide);
}

void fFroz_MessageAttachProp::Fill(const cvmime10::IFile& file) {
    lblFileName_->setText(file.FileName());
    lblEncoding_->setText(file.Encoding());
    const QString id = file.ContentID();
    lblContentID_->setText(id.isEmpty() ? QStringLiteral("<none>") : id);
    const qint32 actual = file.FileLength();
    const qint32 encoded = file.FileLengthEnc();
    lblSizeAct_->setText(actual >= 0 ? grouped(actual) + QStringLiteral(" bytes")
                                     : QStringLiteral("Unknown"));
    // An encoded size of -1 beside a known actual size means there is no encoded form. With both
    // at -1 the text is "Unknown", and an encoded size of 2048 gives "2,048 bytes." in an English
    // locale.
    if (encoded == -1 && actual >= 0)
        lblSizeEnc_->setText(QStringLiteral("Not Applicable"));
    else
        lblSizeEnc_->setText(encoded >= 0 ? grouped(encoded) + QStringLiteral(" bytes.")
                                          : QStringLiteral("Unknown"));
}

void fFroz_MessageAttachProp::ViewProperties(cvmime10::FilePtr& oFile) {
    // Without a file the window still opens, with whatever texts the labels already hold.
    if (oFile) Fill(*oFile);
    showModal();
    // The pointer was passed by reference, so this empties the caller's own variable.
    oFile.reset();
}
