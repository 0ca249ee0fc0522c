#pragma once

#include <QString>
#include <stdexcept>

namespace platform::com {

// The one error type that every "raised" failure of the system travels as: a number
// (run-time error numbers such as 5, 6, 9, 13, 91, 457, or a Windows Sockets code),
// a description and the source that raised it ("CSocket.SendData").
class ComError : public std::runtime_error {
public:
    ComError(int number, QString description, QString source);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }

private:
    int number_;
    QString description_;
    QString source_;
};

// Standard texts of the run-time errors the system raises by number.
QString RuntimeErrorText(int number);

// Raises a run-time error with its standard text.
[[noreturn]] void RaiseRuntimeError(int number, const QString& source);

namespace err {
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int ObjectNotSet = 91;
inline constexpr int CannotCreateObject = 429;
inline constexpr int KeyAlreadyAssociated = 457;
} // namespace err

} // namespace platform::com
