#pragma once

#include "cvmime10/IHeader.h"

namespace cvmime10 {

class Header : public IHeader {
public:
    Header() = default;
    Header(QString name, QString value) : name_(std::move(name)), value_(std::move(value)) {}

    QString Name() const override { return name_; }
    QString Value() const override { return value_; }

    // Library-internal settable forms.
    void setName(const QString& name) { name_ = name; }
    void setValue(const QString& value) { value_ = value; }

    // The parse joins repeats and folded lines onto the value it already holds.
    void appendToValue(QStringView more);

private:
    QString name_;
    QString value_;
};

} // namespace cvmime10
