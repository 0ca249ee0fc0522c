#pragma once

#include <QString>

// The rule of every password the console sends to the server or keeps (a mailbox's, a mailing
// list's, an administrator's, the access security's), taken trimmed: not blank, and no space
// inside. Each window shows the fault in its own box, in its own order among its other checks.
namespace PasswordRule {

enum class Fault {
    None,
    Blank,  // nothing but blanks: "Blank passwords are not allowed."
    Spaced, // a space inside: "Invalid password."
};

// What is wrong with the password once trimmed.
Fault Check(const QString& password);

// The message the console shows for a fault; empty for None.
QString Text(Fault fault);

} // namespace PasswordRule
