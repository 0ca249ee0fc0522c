#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace platform::comctl {

// A bar of bands, each holding one child window on a row of its own, as wide as the bar, in the
// order the bands were added. The bar's height follows its bands; it tells when it changes.
class ReBar : public QWidget {
    Q_OBJECT
public:
    explicit ReBar(QWidget* parent = nullptr);
    ~ReBar() override;

    // Adds a band holding `child` below the others; returns its number (from 0). A key the bar
    // already holds (letter case aside) raises error 457; the child is then left alone.
    int addBand(QWidget* child, const QString& text, const QString& key);
    int bandCount() const { return int(bands_.size()); }
    int bandIndex(const QString& key) const; // -1 when no band has the key
    QWidget* bandChild(int band) const;
    QString bandText(int band) const;
    QString bandKey(int band) const;

    // The least height of a band's row in pixels (0: the child's own height).
    void setBandMinHeight(int band, int pixels);

    // The bar's height in pixels: the rows of its visible bands.
    int heightPixels() const;

    // Lays the bands out again (after a child changed its size or was shown or hidden).
    void relayout();
    // Removes every band; the children are hidden and handed to the bar's own parent, which
    // keeps them (and deletes them with itself).
    void tearDown();

signals:
    void heightChanged(int pixels);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Band {
        QWidget* child;
        QString text;
        QString key;
        int minHeight = 0;
    };
    void checkHeight();

    QVBoxLayout* layout_;
    QList<Band> bands_;
    int lastHeight_ = 0;
};

} // namespace platform::comctl
