#pragma once

#include <QString>

// One access-security filter: the name or password it hides and what kind of thing that is.
class SecurityKey {
public:
    enum Kind : qint32 { Domain = 0, MailboxName = 1, MailboxPassword = 2 };

    QString KeyWord() const { return keyWord_; }
    void KeyWord(const QString& sKeyWord) { keyWord_ = sKeyWord; }
    qint32 KeyType() const { return keyType_; }
    void KeyType(qint32 eKeyType) { keyType_ = eKeyType; }

private:
    QString keyWord_;
    qint32 keyType_ = Domain;
};
