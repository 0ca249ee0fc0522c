#pragma once

#include "platform/ui/OlePicture.h"

#include <QWidget>

class QLabel;

// A picture preview of the designer: a box whose picture sits centred in it and can be panned
// with the mouse to look at the parts of a large picture. Panning moves only what is shown;
// the picture stays as it is. On release a picture smaller than the box goes back to the
// middle, and a larger one is pulled back so that no gap shows at its edges.
class PreviewBox : public QWidget {
    Q_OBJECT
public:
    // `boxName` names the box, `imageName` the picture inside it.
    PreviewBox(const QString& boxName, const QString& imageName, QWidget* parent = nullptr);

    platform::ui::OlePicturePtr picture() const { return picture_; }
    // Shows the picture (none empties the box) where it stood; center() puts it in the middle.
    void setPicture(const platform::ui::OlePicturePtr& picture);
    void center();

    // The picture inside the box, in the box's coordinates.
    QLabel* image() const { return image_; }
    bool dragging() const { return dragging_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize pictureSize() const;
    void place();

    QLabel* image_;
    platform::ui::OlePicturePtr picture_;
    bool dragging_ = false;
    QPointF origin_;
};
