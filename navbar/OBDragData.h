#pragma once

#include <QMimeData>
#include <functional>

// The data of a drag that starts in the bar: tells the bar each time the drop target asks for
// a format, so the host can fill it in first.
class OBDragData : public QMimeData {
    Q_OBJECT
public:
    explicit OBDragData(std::function<void(const QString&)> asked);

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::function<void(const QString&)> asked_;
};
