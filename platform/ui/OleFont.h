#pragma once

#include <QFont>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <memory>

namespace platform::ui {

struct FontChoice;

// A font object of the form toolkit: eight attributes, the size kept in ten-thousandths of a
// point as the toolkit stores it, and a notice whenever an attribute changes, so an owner
// that shows text in it can redraw.
class OleFont : public QObject {
    Q_OBJECT
public:
    OleFont();
    explicit OleFont(const QFont& font);

    QString Name() const { return name_; }
    void setName(const QString& v);
    // Points.
    double Size() const { return double(size_) / 10000.0; }
    void setSize(double points);
    // Ten-thousandths of a point.
    qint64 SizeUnits() const { return size_; }
    void setSizeUnits(qint64 v);
    // Bold follows the weight: bold sets 700, not bold 400.
    bool Bold() const { return weight_ >= 600; }
    void setBold(bool v);
    bool Italic() const { return italic_; }
    void setItalic(bool v);
    bool Underline() const { return underline_; }
    void setUnderline(bool v);
    bool Strikethrough() const { return strikethrough_; }
    void setStrikethrough(bool v);
    int Weight() const { return weight_; }
    void setWeight(int v);
    int Charset() const { return charset_; }
    void setCharset(int v);

    // What the font dialog shows of the font, and taking its choice back: name, size and the
    // four flags. The weight changes only when bold does.
    FontChoice choice() const;
    void setChoice(const FontChoice& choice);

    // A new, independent font with the same attributes.
    std::shared_ptr<OleFont> Clone() const;
    bool sameAttributes(const OleFont& other) const;

    QFont toQFont() const;

signals:
    // The attribute's name: "Name", "Size", "Bold", ...
    void changed(const QString& attribute);

private:
    template <class T> void assign(T& field, const T& value, const char* attribute);

    QString name_;
    qint64 size_ = 82500; // 8.25 pt
    int weight_ = 400;
    int charset_ = 0;
    bool italic_ = false;
    bool underline_ = false;
    bool strikethrough_ = false;
};

using OleFontPtr = std::shared_ptr<OleFont>;

} // namespace platform::ui

Q_DECLARE_METATYPE(platform::ui::OleFontPtr)
