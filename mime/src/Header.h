#pragma once

#include "_Header.h"

namespace cvmime10 {

class Header : public _Header {
public:
    Header() = default;
    Header(QString name, QString value) : m_name(std::move(name)), m_value(std::move(value)) {}

    QString Name() const override { return m_name; }
    QString Value() const override { return m_value; }

    // Library-internal settable forms.
    void setName(const QString& name) { m_name = name; }
    void setValue(const QString& value) { m_value = value; }

    // The parse joins repeats and folded lines onto the value it already holds.
    void appendToValue(QStringView more);

private:
    QString m_name;
    QString m_value;
};

} // namespace cvmime10
