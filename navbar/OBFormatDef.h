#pragma once

#include "OBFontDef.h"
#include "OBGradientDef.h"
#include "platform/ui/OleFont.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

// A visual format: border, colours, alignments, offsets, padding, a font delta and a fill.
// Formats form a tree through ParentFmt; an unset setting comes from the parent, and Render
// resolves a format into a detached copy with every setting concrete. Unset markers: -1 for
// colours, border and alignments, -2 for BorderSunken, -2147483648 for offsets and padding.
class OBFormatDef : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 UnsetOffset = qint32(0x80000000);

    OBFormatDef();
    ~OBFormatDef() override;

    // The same object for the format's whole life.
    OBGradientDef* BackGradient() const { return back_.get(); }
    qint32 Border() const { return border_; }
    void setBorder(qint32 v);
    qint32 BorderColor() const { return borderColor_; }
    void setBorderColor(qint32 v);
    // Pixels: 1 for Fixed and Single3D, 2 for Double3D, else 0.
    qint32 BorderSize() const;
    qint32 BorderSunken() const { return borderSunken_; }
    void setBorderSunken(qint32 v);
    // Empty when that fails.
    QByteArray Contents() const;
    // Loads settings, fill and font delta (not name or parent) and raises Changed once; bytes
    // that are not a bag raise before anything changes.
    void setContents(const QByteArray& bytes);
    platform::ui::OleFontPtr Font();
    void setFont(const platform::ui::OleFontPtr& font);
    OBFontDef* FontDef() const { return fontDef_.get(); }
    qint32 ForeColor() const { return foreColor_; }
    void setForeColor(qint32 v);
    QString FullName() const;
    qint32 HorAlignment() const { return horAlignment_; }
    void setHorAlignment(qint32 v);
    QString Name() const { return name_; }
    void setName(const QString& v);
    qint32 OffsetX() const { return offsetX_; }
    void setOffsetX(qint32 v);
    qint32 OffsetY() const { return offsetY_; }
    void setOffsetY(qint32 v);
    qint32 Padding() const { return padding_; }
    void setPadding(qint32 v);
    std::shared_ptr<OBFormatDef> ParentFmt() const { return parentFmt_; }
    void setParentFmt(const std::shared_ptr<OBFormatDef>& v);
    platform::ui::OleFontPtr ParentFont();
    void setParentFont(const platform::ui::OleFontPtr& v) { parentFont_ = v; }
    qint32 VertAlignment() const { return vertAlignment_; }
    void setVertAlignment(qint32 v);
    // A new, detached format with every setting resolved over `oFmt` (the rendered parent), or
    // over the whole parent chain when `oFmt` is none.
    std::shared_ptr<OBFormatDef> Render(const std::shared_ptr<OBFormatDef>& oFmt);

signals:
    void Changed();
    // A root asks for the control's font; a handler fills the argument in.
    void ControlFont(platform::ui::OleFontPtr& font);

private:
    void changed();
    template <class T> void setClamped(T& field, T value);

    qint32 borderColor_ = -1;
    qint32 foreColor_ = -1;
    std::shared_ptr<OBFormatDef> parentFmt_;
    platform::ui::OleFontPtr parentFont_;
    qint32 borderSunken_ = -2;
    qint32 horAlignment_ = -1;
    qint32 vertAlignment_ = -1;
    qint32 border_ = -1;
    QString name_;
    qint32 offsetX_ = UnsetOffset;
    qint32 offsetY_ = UnsetOffset;
    qint32 padding_ = UnsetOffset;
    bool suspendChanged_ = false;
    std::unique_ptr<OBFontDef> fontDef_;
    std::unique_ptr<OBGradientDef> back_;
};

using OBFormatDefPtr = std::shared_ptr<OBFormatDef>;
