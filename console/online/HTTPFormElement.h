#pragma once

#include <QString>

// One named field of an HTTPForm. The name is sent as it is, the value encoded.
class HTTPFormElement {
public:
    HTTPFormElement(const QString& element, const QString& value) : Element_(element), Value_(value) {}

    // The field name, fixed when HTTPForm::Add made the element.
    const QString& Element() const { return Element_; }
    const QString& Value() const { return Value_; }
    void setValue(const QString& value) { Value_ = value; }

private:
    QString Element_;
    QString Value_;
};
