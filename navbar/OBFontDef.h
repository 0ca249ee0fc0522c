#pragma once

#include "platform/ui/OleFont.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// A font delta: which of name, size and the four flags differ from the font it applies to.
// Flags are -1 true, 0 false, -2 unset; an unset size is -2147483648, an unset name empty.
class OBFontDef : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 Unset = -2;
    static constexpr double UnsetSize = -2147483648.0;

    OBFontDef();

    qint32 Bold() const { return bold_; }
    void setBold(qint32 v);
    qint32 Italic() const { return italic_; }
    void setItalic(qint32 v);
    QString Name() const { return name_; }
    void setName(const QString& v);
    double Size() const { return size_; }
    void setSize(double v);
    qint32 Strikethrough() const { return strikethrough_; }
    void setStrikethrough(qint32 v);
    qint32 Underline() const { return underline_; }
    void setUnderline(qint32 v);

    QByteArray Contents() const;
    void setContents(const QByteArray& bytes);
    // "Tahoma, 8pt, Not Bold": the set fields, the size in the user's number format.
    QString Description() const;
    // `oSrc` itself when nothing is set, else a changed clone; none in, with something set, is
    // error 91 (traced) and none out.
    platform::ui::OleFontPtr ApplyTo(const platform::ui::OleFontPtr& oSrc) const;
    // Makes the delta say how `oDest` differs from `oSrc` (everything `oDest` has, without
    // `oSrc`).
    void ExtractDelta(const platform::ui::OleFontPtr& oDest, const platform::ui::OleFontPtr& oSrc);

    bool isEmpty() const;

signals:
    void Changed();

private:
    qint32 bold_ = Unset;
    qint32 italic_ = Unset;
    qint32 strikethrough_ = Unset;
    qint32 underline_ = Unset;
    double size_ = UnsetSize;
    QString name_;
};
