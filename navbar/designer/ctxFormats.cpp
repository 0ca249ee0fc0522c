/*
 * Edits the formats of a navigation bar on copies that are handed to the bar only in
 * ApplyChanges(). SelectionChanged() takes the bar, pLoadFormats() clones its formats into
 * copies_, and the tree picks the one to edit. A single panel serves all copies: pNavigateFormat()
 * uploads the fields into current_ before it fills them from the next copy, so the newest edits of
 * the shown format live in the controls until pUploadFormat() runs. The loading_ flag separates
 * filling from editing.
 */
#include "ctxFormats.h"

#include "BagReads.h"
#include "EditorTrail.h"
#include "FormatFields.h"
#include "PreviewBox.h"
#include "ThreeStateCheckBox.h"
#include "ctxOutlookBar.h"
#include "modOB_Globals.h"
#include "platform/com/ComError.h"
#include "platform/comctl/TreeView.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PropertyBag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using platform::ui::OleFont;
using platform::ui::OlePicture;

namespace {

const QString kTitle = QStringLiteral("Formats Property Page");
// Constructed from kTitle, so it must stay below it: objects of one source file are initialised in
// the order of their definitions.
const EditorTrail trail(QStringLiteral("ctxFormats"), kTitle);
const QString kFormatFilter = QStringLiteral("Format files (*.obf)|*.obf|All files (*.*)|*.*");
const QString kPictureFilter = QStringLiteral(
    "Icons And Graphics (*.ico;*.bmp;*.gif;*.jpg)|*.ico;*.bmp;*.gif;*.jpg|All files (*.*)|*.*");
constexpr int PathFileAccessError = 75;

// The bar's format properties in the order the editor works on them.
struct FormatProperty {
    // Pointers to members, so that loading and applying can run over the formats in a loop instead
    // of naming each property.
    OBFormatDefPtr (ctxOutlookBar::*get)();
    void (ctxOutlookBar::*set)(const OBFormatDefPtr&);
};

// The position in this table is also the position in copies_, and pNavigateFormat() takes a tree
// node's index as that same position. Reordering the rows therefore reorders the tree, and a row
// must pair the getter and setter of one property, or applying would store a format under another.
const FormatProperty Properties[ctxFormats::FormatCount] = {
    {&ctxOutlookBar::FormatControl, &ctxOutlookBar::setFormatControl},
    {&ctxOutlookBar::FormatGroup, &ctxOutlookBar::setFormatGroup},
    {&ctxOutlookBar::FormatGroupHover, &ctxOutlookBar::setFormatGroupHover},
    {&ctxOutlookBar::FormatGroupPressed, &ctxOutlookBar::setFormatGroupPressed},
    {&ctxOutlookBar::FormatGroupSelected, &ctxOutlookBar::setFormatGroupSelected},
    {&ctxOutlookBar::FormatItem, &ctxOutlookBar::setFormatItem},
    {&ctxOutlookBar::FormatItemHover, &ctxOutlookBar::setFormatItemHover},
    {&ctxOutlookBar::FormatItemPressed, &ctxOutlookBar::setFormatItemPressed},
    {&ctxOutlookBar::FormatItemSelected, &ctxOutlookBar::setFormatItemSelected},
    {&ctxOutlookBar::FormatItemLargeIcons, &ctxOutlookBar::setFormatItemLargeIcons},
    {&ctxOutlookBar::FormatSmallIcon, &ctxOutlookBar::setFormatSmallIcon},
    {&ctxOutlookBar::FormatSmallIconHover, &ctxOutlookBar::setFormatSmallIconHover},
    {&ctxOutlookBar::FormatSmallIconPressed, &ctxOutlookBar::setFormatSmallIconPressed},
    {&ctxOutlookBar::FormatSmallIconSelected, &ctxOutlookBar::setFormatSmallIconSelected},
    {&ctxOutlookBar::FormatLargeIcon, &ctxOutlookBar::setFormatLargeIcon},
    {&ctxOutlookBar::FormatLargeIconHover, &ctxOutlookBar::setFormatLargeIconHover},
    {&ctxOutlookBar::FormatLargeIconPressed, &ctxOutlookBar::setFormatLargeIconPressed},
    {&ctxOutlookBar::FormatLargeIconSelected, &ctxOutlookBar::setFormatLargeIconSelected},
};

// Takes the text by value because remove() changes the string it is called on; the caller's name
// stays whole.
QString withoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

QLabel* label(const QString& text, QWidget* parent, QRect at, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    if (buddy) l->setBuddy(buddy);
    return l;
}

QPushButton* pictureButton(const char* name, QWidget* parent, QRect at,
                           const QString& text = QStringLiteral("...")) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    return b;
}

} // namespace

ctxFormats::ctxFormats(QWidget* parent) : QWidget(parent), current_(std::make_shared<OBFormatDef>()) {
    setObjectName(QStringLiteral("ctxFormats"));
    mFont_ = std::make_shared<OleFont>();
    // mFont_ is one object for the editor's whole life, so this single connection covers the font
    // of whichever format is shown. It goes through edited(), which drops changes that happen
    // while a format is being loaded.
    connect(mFont_.get(), &OleFont::changed, this, [this] { edited(); });
    buildControls();
}

ctxFormats::~ctxFormats() = default;

void ctxFormats::buildControls() {
    // 6930 by 4560 twips, with 24 pixels of extra width in the format fields, so the longest
    // system colour names show whole in their boxes.
    resize(462, 304);
    trvFormats_ = new platform::comctl::TreeView(this);
    trvFormats_->setObjectName(QStringLiteral("trvFormats"));
    trvFormats_->setGeometry(4, 26, 152, 274);
    label(QStringLiteral("&Formats:"), this, {4, 4, 80, 20}, trvFormats_);
    cmdOpen_ = pictureButton("cmdOpen", this, {110, 2, 22, 22}, QString());
    cmdOpen_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdOpen_->setToolTip(QStringLiteral("Open"));
    cmdSave_ = pictureButton("cmdSave", this, {134, 2, 22, 22}, QString());
    cmdSave_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdSave_->setToolTip(QStringLiteral("Save"));

    picFormat_ = new QWidget(this);
    picFormat_->setObjectName(QStringLiteral("picFormat"));
    picFormat_->setGeometry(160, 0, 302, 304);
    // The first callback reads loading_ at the moment of each call, so the fields follow the flag
    // as it changes. The second reports an edit and needs no check of its own, since it is called
    // only outside loading.
    fields_ = new FormatFields(
        picFormat_, [this] { return loading_; }, [this] { setChanged(true); });
    FormatFields& f = *fields_;

    txtFont_ = new QLineEdit(picFormat_);
    txtFont_->setObjectName(QStringLiteral("txtFont"));
    txtFont_->setReadOnly(true);
    txtFont_->setFocusPolicy(Qt::NoFocus);
    txtFont_->setGeometry(78, 4, 196, 21);
    txtFont_->setStyleSheet(QStringLiteral("background: palette(button)"));
    cmdFont_ = pictureButton("cmdFont", picFormat_, {278, 4, 21, 21});
    // The buddy is the button because the font text takes no focus, so the label's shortcut leads
    // to the control that can change the font.
    label(QStringLiteral("F&ont:"), picFormat_, {0, 4, 76, 21}, cmdFont_);

    label(QStringLiteral("Fore&Color:"), picFormat_, {0, 28, 76, 21}, f.cobForeColor());
    f.cobForeColor()->setGeometry(78, 28, 196, 21);
    f.cmdForeColor()->move(278, 28);
    label(QStringLiteral("&Border:"), picFormat_, {0, 52, 76, 21}, f.cobBorder());
    f.cobBorder()->setGeometry(78, 52, 106, 21);
    f.chkSunken()->setGeometry(190, 52, 80, 21);
    label(QStringLiteral("Bo&rderColor:"), picFormat_, {0, 76, 76, 21}, f.cobBorderColor());
    f.cobBorderColor()->setGeometry(78, 76, 196, 21);
    f.cmdBorderColor()->move(278, 76);
    label(QStringLiteral("&Alignment:"), picFormat_, {0, 100, 76, 21}, f.cobHorAlignment());
    f.cobHorAlignment()->setGeometry(78, 100, 98, 21);
    f.cobVertAlignment()->setGeometry(178, 100, 98, 21);
    label(QStringLiteral("O&ffset:"), picFormat_, {0, 124, 76, 21}, f.txtOffsetX());
    f.txtOffsetX()->setGeometry(78, 124, 38, 21);
    f.txtOffsetY()->setGeometry(120, 124, 38, 21);
    label(QStringLiteral("&Padding:"), picFormat_, {164, 124, 52, 21}, f.txtPadding());
    f.txtPadding()->setGeometry(220, 124, 40, 21);

    fraGradient_ = new QGroupBox(QStringLiteral("BackGradient"), picFormat_);
    fraGradient_->setObjectName(QStringLiteral("fraGradient"));
    fraGradient_->setGeometry(0, 150, 300, 150);
    // The boxes were made for picFormat_ and move into a panel inside it here. Qt hides a widget
    // when its parent changes, hence the show(), and the geometry counts from the new parent's
    // corner.
    auto into = [](QWidget* w, QWidget* parent, QRect at) {
        w->setParent(parent);
        w->setGeometry(at);
        w->show();
    };
    into(f.cobGradType(), fraGradient_, {78, 20, 104, 21});
    label(QStringLiteral("T&ype:"), fraGradient_, {6, 20, 70, 21}, f.cobGradType());
    labGradAlpha_ = label(QStringLiteral("Alpha:"), fraGradient_, {186, 20, 40, 21}, f.txtGradAlpha());
    labGradAlpha_->setObjectName(QStringLiteral("labGradAlpha"));
    into(f.txtGradAlpha(), fraGradient_, {228, 20, 40, 21});
    // Overlaps the alpha label and box, which start at 186 in the same row. That works because
    // pShowGradientFields() shows those for kind 6 and this box for kind 8, never together.
    chkTileAbsolute_ = new QCheckBox(QStringLiteral("Absolute"), fraGradient_);
    chkTileAbsolute_->setObjectName(QStringLiteral("chkTileAbsolute"));
    chkTileAbsolute_->setGeometry(190, 20, 80, 21);
    into(f.cobGradColor(), fraGradient_, {80, 46, 190, 21});
    into(f.cmdGradColor(), fraGradient_, {274, 46, 21, 21});
    labGradColor_ = label(QStringLiteral("Co&lor:"), fraGradient_, {6, 46, 72, 21}, f.cobGradColor());
    labGradColor_->setObjectName(QStringLiteral("labGradColor"));
    into(f.cobGradSecondColor(), fraGradient_, {80, 72, 190, 21});
    into(f.cmdGradSecondColor(), fraGradient_, {274, 72, 21, 21});
    labGradSecondColor_ =
        label(QStringLiteral("&SecondColor:"), fraGradient_, {6, 72, 72, 21}, f.cobGradSecondColor());
    labGradSecondColor_->setObjectName(QStringLiteral("labGradSecondColor"));

    // The hue, saturation and brightness boxes take the place of the second colour row.
    picColorOffset_ = new QWidget(fraGradient_);
    picColorOffset_->setObjectName(QStringLiteral("picColorOffset"));
    picColorOffset_->setGeometry(0, 72, 300, 24);
    label(QStringLiteral("Hue offset:"), picColorOffset_, {6, 0, 66, 21}, f.txtGradHue());
    into(f.txtGradHue(), picColorOffset_, {78, 0, 36, 21});
    label(QStringLiteral("Sat/Bri %: "), picColorOffset_, {118, 0, 62, 21}, f.txtGradSat());
    into(f.txtGradSat(), picColorOffset_, {182, 0, 36, 21});
    into(f.txtGradBri(), picColorOffset_, {222, 0, 36, 21});

    // The bitmap panel takes the place of both colour rows.
    picSelectBitmap_ = new QWidget(fraGradient_);
    picSelectBitmap_->setObjectName(QStringLiteral("picSelectBitmap"));
    picSelectBitmap_->setGeometry(0, 44, 300, 100);
    picBitmap_ = new PreviewBox(QStringLiteral("picBitmap"), QStringLiteral("imgBitmap"), picSelectBitmap_);
    picBitmap_->setGeometry(78, 2, 140, 92);
    label(QStringLiteral("&Bitmap:"), picSelectBitmap_, {6, 2, 70, 21}, picBitmap_);
    cmdBitmapIcon_ = pictureButton("cmdBitmapIcon", picSelectBitmap_, {222, 2, 21, 21});
    cmdBitmapClear_ =
        pictureButton("cmdBitmapClear", picSelectBitmap_, {222, 26, 21, 21}, QStringLiteral("X"));
    cmdBitmapClear_->setToolTip(QStringLiteral("Clear"));

    connect(trvFormats_, &platform::comctl::TreeView::nodeClick, this, &ctxFormats::trvFormats_NodeClick);
    // Unlike a click signal, this one also fires when the program selects an entry. The handler
    // therefore reports through edited(), so that filling the panel is not taken for a change by
    // the user.
    connect(f.cobGradType(), &QComboBox::currentIndexChanged, this, &ctxFormats::cobGradType_Click);
    // Qt sends clicked for the user's action but not for setChecked(), so pFillControls() can set
    // the box without reporting an edit.
    connect(chkTileAbsolute_, &QCheckBox::clicked, this, &ctxFormats::edited);
    connect(cmdFont_, &QPushButton::clicked, this, &ctxFormats::cmdFont_Click);
    connect(cmdBitmapIcon_, &QPushButton::clicked, this, &ctxFormats::cmdBitmapIcon_Click);
    connect(cmdBitmapClear_, &QPushButton::clicked, this, &ctxFormats::cmdBitmapClear_Click);
    connect(cmdOpen_, &QPushButton::clicked, this, &ctxFormats::cmdOpen_Click);
    connect(cmdSave_, &QPushButton::clicked, this, &ctxFormats::cmdSave_Click);
    // Runs last because it needs the labels and panels made above; it brings the gradient rows
    // into line with the type box before a format is loaded.
    pShowGradientFields();
}

// Emits on each call and keeps no state, so repeated edits repeat the signal. Code that may also
// run during a fill has to call edited() instead.
void ctxFormats::setChanged(bool) {
    emit Modified();
}

void ctxFormats::edited() {
    if (!loading_) setChanged(true);
}

QString ctxFormats::legacyFileKey(const OBFormatDef& copy) {
    return withoutBlanks(copy.Name());
}

QString ctxFormats::fileKey(const OBFormatDef& copy) {
    // The four state formats of each kind share their names ("Hover", ...): their parent's name
    // in front tells them apart.
    const OBFormatDefPtr parent = copy.ParentFmt();
    // A parent that has a parent itself marks the second level below the root. There a copy named
    // "Hover" under "Small Icon" gets the key "SmallIconHover", while a format directly below the
    // root keeps its plain name without blanks.
    if (parent && parent->ParentFmt()) return withoutBlanks(parent->Name()) + legacyFileKey(copy);
    return legacyFileKey(copy);
}

// ---- taking the selection, loading and applying

void ctxFormats::SelectionChanged(const QList<QWidget*>& SelectedControls) {
    platform::ui::WaitCursor hourglass;
    try {
        if (SelectedControls.isEmpty())
            platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange,
                                             QStringLiteral("SelectedControls"));
        auto* bar = qobject_cast<ctxOutlookBar*>(SelectedControls.front());
        if (!bar)
            platform::com::RaiseRuntimeError(platform::com::err::TypeMismatch,
                                             QStringLiteral("SelectedControls"));
        // Selecting the same bar again must not reload, as that would replace the copies and lose
        // edits not applied yet.
        if (bar == control_) return;
        // Set only after both checks, so a selection that is empty or starts with another kind of
        // widget leaves the earlier bar in place. pLoadFormats() reads the formats through this
        // pointer.
        control_ = bar;
        pLoadFormats();
    } catch (...) {
        trail.trace(QStringLiteral("SelectionChanged"));
    }
}

void ctxFormats::pLoadFormats() {
    // The panel stays hidden until pNavigateFormat() has filled it for a valid position; if the
    // tree has no node at currentIndex_, it remains hidden.
    picFormat_->hide();
    {
        // Refilling the boxes is no edit.
        const bool wasLoading = loading_;
        loading_ = true;
        // Puts back the earlier value rather than false, so a refill inside another load does not
        // end that load's protection. As a destructor it also runs when pFillBoxes() throws.
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{loading_, wasLoading};
        fields_->pFillBoxes();
    }
    // Gathered in a local list first, so copies_ is replaced in one go and never holds a mix of
    // old and new clones.
    QList<OBFormatDefPtr> copies;
    for (int i = 0; i < FormatCount; ++i)
        copies << pCloneFormat(i);
    copies_ = copies;
    pFillListBox();
}

OBFormatDefPtr ctxFormats::pCloneFormat(int position) {
    auto copy = std::make_shared<OBFormatDef>();
    try {
        const OBFormatDefPtr source = (control_->*Properties[position].get)();
        copy->setContents(source->Contents());
        // The name is copied separately because the file keys are built from it.
        copy->setName(source->Name());
        // The copy inherits from the bar's own formats, not from the other copies.
        if (source->ParentFmt())
            copy->setParentFmt(source->ParentFmt());
        else
            copy->setParentFont(source->ParentFont());
    } catch (...) {
        trail.trace(QStringLiteral("pCloneFormat"));
    }
    return copy;
}

void ctxFormats::pFillListBox() {
    try {
        trvFormats_->setUpdatesEnabled(false);
        trvFormats_->clear();
        for (const OBFormatDefPtr& copy : copies_) {
            // Full names serve as node keys because plain names repeat among the state formats;
            // the plain name is only the text shown. The third argument hangs the node under its
            // parent, and a format without a parent becomes a root.
            if (copy->ParentFmt())
                trvFormats_->addNode(copy->FullName(), copy->Name(), copy->ParentFmt()->FullName());
            else
                trvFormats_->addNode(copy->FullName(), copy->Name());
        }
        trvFormats_->expandAll();
        trvFormats_->setUpdatesEnabled(true);
        // Goes back to the position shown before the refill. The handler is called directly
        // because the panel has to be filled from the new copy even though the user clicked
        // nothing.
        if (platform::comctl::TreeNode* node = trvFormats_->node(currentIndex_)) {
            trvFormats_->setCurrentItem(node);
            trvFormats_NodeClick(node);
        }
    } catch (...) {
        // Painting was switched off for the refill, and without this an error would leave the tree
        // frozen on screen.
        trvFormats_->setUpdatesEnabled(true);
        trail.trace(QStringLiteral("pFillListBox"));
    }
}

void ctxFormats::trvFormats_NodeClick(platform::comctl::TreeNode* node) {
    if (!node) return;
    trail.step(QStringLiteral("trvFormats_NodeClick"), [&] { pNavigateFormat(node->index()); });
}

void ctxFormats::pNavigateFormat(int i) {
    try {
        // A position outside the list means that no format is shown. current_ becomes null, which
        // makes pUploadFormat() and pFillFont() return at once, so the hidden fields cannot be
        // written into a copy.
        if (i < 0 || i >= copies_.size()) {
            picFormat_->hide();
            current_.reset();
            currentIndex_ = i;
            return;
        }
        // Must come before current_ changes, since the fields still hold the outgoing format's
        // values and would otherwise be stored in the new one. Clicking the node already shown
        // uploads and refills the same copy.
        if (current_) pUploadFormat();
        current_ = copies_[i];
        pFillControls(current_);
        picFormat_->show();
        currentIndex_ = i;
    } catch (...) {
        trail.trace(QStringLiteral("pNavigateFormat"));
    }
}

void ctxFormats::ApplyChanges() {
    platform::ui::WaitCursor hourglass;
    try {
        // Without this step the edits of the format on screen would be missing from what the bar
        // receives, as they have not been written to its copy yet.
        if (current_) {
            pUploadFormat();
            // The fields show what the format's lets made of the values.
            pFillControls(current_);
        }
        if (control_) {
            // The second limit covers a list that is still empty because no formats have been
            // loaded.
            for (int i = 0; i < FormatCount && i < copies_.size(); ++i)
                (control_->*Properties[i].set)(copies_[i]);
            // Clones again from the bar, so the copies and the parents they inherit from reflect
            // what its setters made of the values.
            pLoadFormats();
        }
    } catch (...) {
        trail.trace(QStringLiteral("ApplyChanges"));
    }
}

// ---- the panel

void ctxFormats::pFillControls(const OBFormatDefPtr& copy) {
    loading_ = true;
    // However the fill ends, later edits must count again.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{loading_};
    try {
        FormatFields& f = *fields_;
        const platform::ui::OleFontPtr font = copy->Font();
        if (!font)
            platform::com::RaiseRuntimeError(platform::com::err::ObjectNotSet,
                                             QStringLiteral("OBFormatDef.Font"));
        // Copies the attributes into the existing object instead of replacing it, because the
        // constructor's signal connection belongs to that object.
        modOB_Globals::CopyFontAttributes(*mFont_, *font);
        pFillFont();

        FormatFields::pLookupCombo(f.cobForeColor(), copy->ForeColor(), true);
        // Follows the lookup because the swatch is derived from what the box now holds; the other
        // colour pairs keep the same order.
        f.pUpdateColorButton(f.cobForeColor(), f.cmdForeColor());
        FormatFields::pLookupCombo(f.cobBorderColor(), copy->BorderColor(), true);
        f.pUpdateColorButton(f.cobBorderColor(), f.cmdBorderColor());
        f.setSunkenValue(copy->BorderSunken());
        FormatFields::pLookupCombo(f.cobHorAlignment(), copy->HorAlignment(), false);
        FormatFields::pLookupCombo(f.cobVertAlignment(), copy->VertAlignment(), false);
        FormatFields::pLookupCombo(f.cobBorder(), copy->Border(), false);
        f.txtOffsetX()->setText(FormatFields::pLngToStr(copy->OffsetX()));
        f.txtOffsetY()->setText(FormatFields::pLngToStr(copy->OffsetY()));
        f.txtPadding()->setText(FormatFields::pLngToStr(copy->Padding()));

        const OBGradientDef& g = *copy->BackGradient();
        const qint32 kind = g.GradientType();
        FormatFields::pLookupCombo(f.cobGradType(), kind, false);
        // Reads the kind from the list box, not from the gradient, so it has to follow the lookup
        // above.
        pShowGradientFields();
        FormatFields::pLookupCombo(f.cobGradColor(), g.Color(), true);
        f.pUpdateColorButton(f.cobGradColor(), f.cmdGradColor());
        FormatFields::pLookupCombo(f.cobGradSecondColor(), g.SecondColor(), true);
        f.pUpdateColorButton(f.cobGradSecondColor(), f.cmdGradSecondColor());

        // The offsets are read for kind 5 alone. Other kinds put 0 in the hidden boxes, so
        // switching the type to 5 starts from 0 and not from numbers left by the format shown
        // before.
        const bool offset = kind == 5;
        f.txtGradHue()->setText(QString::number(offset ? g.OffsetHue() : 0));
        f.txtGradSat()->setText(QString::number(offset ? g.PercentSaturation() : 0));
        f.txtGradBri()->setText(QString::number(offset ? g.PercentBrightness() : 0));
        // The hidden box gets 255 for kinds other than 6, and pUploadFormat() writes it back for
        // all but kind 5. A gradient of kind 1 is thus uploaded with an alpha of 255.
        f.txtGradAlpha()->setText(QString::number(kind == 6 ? g.Alpha() : 255));

        if (kind == 7 || kind == 8) {
            picBitmap_->setPicture(g.Picture());
            // setPicture() leaves the label where the last picture stood, perhaps after panning,
            // so a newly loaded one has to be centred explicitly.
            picBitmap_->center();
        } else {
            picBitmap_->setPicture(nullptr);
        }
        if (kind == 8) chkTileAbsolute_->setChecked(g.TileAbsolutePosition());
    } catch (...) {
        trail.trace(QStringLiteral("pFillControls"));
    }
}

void ctxFormats::pFillFont() {
    try {
        if (!current_) return;
        // Stores the font before the description is read, so the text describes the new font. This
        // also means that a font choice reaches the copy at once, unlike the other fields, which
        // wait for the upload.
        current_->setFont(mFont_);
        QString description = current_->FontDef()->Description();
        if (description.isEmpty()) description = QStringLiteral("None");
        const OBFormatDefPtr parent = current_->ParentFmt();
        // With a parent whose full name is "Group", a description of "Bold" reads "Group + Bold"
        // and an empty one "Group + None"; a format without a parent shows the description alone.
        txtFont_->setText(parent ? parent->FullName() + QStringLiteral(" + ") + description : description);
    } catch (...) {
        trail.trace(QStringLiteral("pFillFont"));
    }
}

void ctxFormats::pUploadFormat() {
    try {
        if (!current_) return;
        OBFormatDef& c = *current_;
        const FormatFields& f = *fields_;
        // A list box with no entry selected has index -1 and stores nothing, so the copy keeps the
        // value it had.
        auto selected = [](const QComboBox* box, auto store) {
            if (box->currentIndex() >= 0) store(box->itemData(box->currentIndex()).toInt());
        };
        c.setFont(mFont_);
        // The present colour is the fallback, so text that cannot be read as a colour leaves the
        // format unchanged. The other colour boxes work the same way.
        c.setForeColor(FormatFields::pColorFromText(f.cobForeColor(), c.ForeColor()));
        selected(f.cobHorAlignment(), [&](qint32 v) { c.setHorAlignment(v); });
        selected(f.cobVertAlignment(), [&](qint32 v) { c.setVertAlignment(v); });
        selected(f.cobBorder(), [&](qint32 v) { c.setBorder(v); });
        c.setBorderColor(FormatFields::pColorFromText(f.cobBorderColor(), c.BorderColor()));
        c.setBorderSunken(f.sunkenValue());
        c.setOffsetX(FormatFields::pStrToLng(f.txtOffsetX()->text()));
        c.setOffsetY(FormatFields::pStrToLng(f.txtOffsetY()->text()));
        c.setPadding(FormatFields::pStrToLng(f.txtPadding()->text()));

        OBGradientDef& g = *c.BackGradient();
        selected(f.cobGradType(), [&](qint32 v) { g.setGradientType(v); });
        g.setColor(FormatFields::pColorFromText(f.cobGradColor(), g.Color()));
        g.setSecondColor(FormatFields::pColorFromText(f.cobGradSecondColor(), g.SecondColor()));
        // Read back after the type was stored, so the branches below follow the newly chosen kind.
        // Reading it earlier would upload the fields of the old kind.
        const qint32 kind = g.GradientType();
        if (kind == 5) {
            g.setOffsetHue(FormatFields::pFillValue(f.txtGradHue()->text()));
            g.setPercentSaturation(FormatFields::pFillValue(f.txtGradSat()->text()));
            g.setPercentBrightness(FormatFields::pFillValue(f.txtGradBri()->text()));
        } else {
            g.setAlpha(FormatFields::pFillValue(f.txtGradAlpha()->text()));
        }
        // Kinds without a bitmap drop the picture from the copy. After a change from 7 to 1 the
        // preview still holds it until the next fill, so changing back before then stores it
        // again.
        g.setPicture(kind == 7 || kind == 8 ? picBitmap_->picture() : nullptr);
        if (kind == 8) g.setTileAbsolutePosition(chkTileAbsolute_->isChecked());
    } catch (...) {
        trail.trace(QStringLiteral("pUploadFormat"));
    }
}

void ctxFormats::pShowGradientFields() {
    const QComboBox* type = fields_->cobGradType();
    // With no entry selected the kind is -1, which matches none of the tests below and hides all
    // the optional rows.
    const qint32 kind = type->currentIndex() >= 0 ? type->itemData(type->currentIndex()).toInt() : -1;
    // Kind 5 shows the first colour with the offset row in place of the second; kind 6 shows both
    // colours and the alpha box. Kinds 7 and 8 show no colour row, which leaves the space to the
    // bitmap panel.
    const bool colour = kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6;
    const bool second = kind == 1 || kind == 2 || kind == 3 || kind == 6;
    // The casts give the braced list a single element type; a mix of label, combo box and button
    // pointers would not compile here.
    for (QWidget* w : {static_cast<QWidget*>(labGradColor_), static_cast<QWidget*>(fields_->cobGradColor()),
                       static_cast<QWidget*>(fields_->cmdGradColor())})
        w->setVisible(colour);
    for (QWidget* w :
         {static_cast<QWidget*>(labGradSecondColor_), static_cast<QWidget*>(fields_->cobGradSecondColor()),
          static_cast<QWidget*>(fields_->cmdGradSecondColor())})
        w->setVisible(second);
    picColorOffset_->setVisible(kind == 5);
    labGradAlpha_->setVisible(kind == 6);
    fields_->txtGradAlpha()->setVisible(kind == 6);
    picSelectBitmap_->setVisible(kind == 7 || kind == 8);
    chkTileAbsolute_->setVisible(kind == 8);
}

void ctxFormats::cobGradType_Click() {
    trail.step(QStringLiteral("cobGradType_Click"), [&] {
        pShowGradientFields();
        edited();
    });
}

// ---- the font and the bitmap

void ctxFormats::cmdFont_Click() {
    const QString proc = QStringLiteral("cmdFont_Click");
    std::optional<platform::ui::FontChoice> chosen;
    // Opened on the current font. A cancelled dialog leaves the optional empty, which is told
    // apart from a failed step, although both end the action without touching mFont_.
    if (!trail.step(proc, [&] { chosen = platform::ui::fontDialog(mFont_->choice()); })) return;
    if (!chosen) return;
    trail.step(proc, [&] {
        // No setChanged() is needed here, as the font's changed signal leads to edited().
        // pFillFont() then stores the font in the current copy and renews the text.
        mFont_->setChoice(*chosen);
        pFillFont();
    });
}

void ctxFormats::cmdBitmapIcon_Click() {
    // A file that is no picture ends the action without a word; the preview keeps its picture.
    try {
        // The same dialog object serves the format files, so each action sets its own filter
        // before showing it.
        ComDlgFile_.Filter = kPictureFilter;
        if (!ComDlgFile_.ShowOpen()) return;
        const platform::ui::OlePicturePtr picture = OlePicture::load(ComDlgFile_.FileName);
        if (!picture) return;
        // Changes only the preview; the copy receives the picture when pUploadFormat() runs.
        picBitmap_->setPicture(picture);
        setChanged(true);
        // Lets waiting events run before the picture is centred, so center() works with the box
        // and picture as they are afterwards.
        platform::msgloop::DoEvents();
        picBitmap_->center();
    } catch (...) {
    }
}

void ctxFormats::cmdBitmapClear_Click() {
    // The empty preview reaches the gradient at the next upload, which then stores a null picture.
    picBitmap_->setPicture(nullptr);
    setChanged(true);
}

// ---- format files

void ctxFormats::cmdOpen_Click() {
    const QString proc = QStringLiteral("cmdOpen_Click");
    bool chosen = false;
    if (!trail.step(proc,
                    [&] {
                        ComDlgFile_.Filter = kFormatFilter;
                        chosen = ComDlgFile_.ShowOpen();
                    }) ||
        !chosen)
        return;
    platform::ui::PropertyBag bag;
    if (!trail.step(proc, [&] {
            QFile file(ComDlgFile_.FileName);
            if (!file.open(QIODevice::ReadOnly))
                throw platform::com::ComError(PathFileAccessError, file.errorString(),
                                              QStringLiteral("ctxFormats.cmdOpen_Click"));
            const QByteArray bytes = file.readAll();
            // Turned away before the bag sees it, so an empty file ends the action with the copies
            // untouched.
            if (bytes.isEmpty())
                platform::com::RaiseRuntimeError(platform::com::err::InvalidCall,
                                                 QStringLiteral("ctxFormats.cmdOpen_Click"));
            bag.setContents(bytes);
        }))
        return;
    for (const OBFormatDefPtr& copy : copies_) {
        // A file without the copy's key leaves the copy as it is; an older file keeps one value
        // for all four formats that share a name.
        if (!trail.step(proc, [&] {
                // The lookups are nested from general to specific: the copy's own contents back up
                // the older key, and that result backs up the current key. If a file has "Hover"
                // but no "SmallIconHover", the copy takes the value of "Hover"; with neither it is
                // given its own contents again.
                const QByteArray legacy = BagReads::Bytes(bag, legacyFileKey(*copy), copy->Contents());
                copy->setContents(BagReads::Bytes(bag, fileKey(*copy), legacy));
            }))
            return;
    }
    trail.step(proc, [&] {
        // Fills without uploading first, because the fields still show the values from before the
        // file was read and would overwrite them. The bar itself changes only when ApplyChanges()
        // runs.
        if (current_) pFillControls(current_);
        setChanged(true);
    });
}

void ctxFormats::cmdSave_Click() {
    const QString proc = QStringLiteral("cmdSave_Click");
    bool chosen = false;
    if (!trail.step(proc,
                    [&] {
                        ComDlgFile_.Filter = kFormatFilter;
                        chosen = ComDlgFile_.ShowSave();
                    }) ||
        !chosen)
        return;
    // The format on screen may have edits that are not in its copy yet. Waiting until a file is
    // chosen means that a cancelled dialog leaves the copy as it was.
    if (!trail.step(proc, [&] { pUploadFormat(); })) return;
    platform::ui::PropertyBag bag;
    // Builds the whole content in memory first, so an error in one format ends the action before
    // the file is touched. The entries come from the copies, so edits not yet applied to the bar
    // are saved too.
    if (!trail.step(proc, [&] {
            for (const OBFormatDefPtr& copy : copies_)
                bag.writeProperty(fileKey(*copy), copy->Contents());
        }))
        return;
    trail.step(proc, [&] {
        // A temporary file renamed over the old one: a failed save never leaves half a file.
        QString error;
        if (!platform::shell::replaceFile(ComDlgFile_.FileName, bag.contents(), false, &error))
            throw platform::com::ComError(PathFileAccessError, error,
                                          QStringLiteral("ctxFormats.cmdSave_Click"));
    });
}

ctxOutlookBar* ctxFormats::editedControl() const {
    return control_;
}
