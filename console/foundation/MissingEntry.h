#pragma once

#include <QString>

// The one sentence that tells an entry gone from the server, for the entry as a warning names it
// ("The domain example.com"): "The domain example.com no longer exists on the server."
QString NoLongerExists(const QString& named);

// The entry a call of the server operations found removed on the server meanwhile (another
// administrator removed it): a list read since the window took the entry no longer holds it, or
// the server's answer to the call says it is missing. The user has been told; nothing changed on
// the server.
struct MissingEntry {
    enum class Kind {
        None,    // nothing was found missing
        Entry,   // the entry the operation names (a domain, a custom mailbox, an alias, a link, ...)
        Account, // the account the operation works on (a mailbox or mailing list)
        Domain,  // that account's domain
    };
    Kind kind = Kind::None;
    // The entry as the warning named it ("The domain alias example.net"); empty where the
    // reply's own message told it.
    QString named;
    // For Account and Domain: the account and its domain (list-key form).
    QString domain;
    QString account;

    explicit operator bool() const { return kind != Kind::None; }
    // The account the window edits has nothing left to edit: it, or its domain, is gone.
    bool AccountOrItsDomain() const { return kind == Kind::Account || kind == Kind::Domain; }
    // The domain (list-key form) when it was the account's domain that went; empty otherwise.
    QString GoneDomain() const { return kind == Kind::Domain ? domain : QString(); }
};

// While one is held, the server operations do not show the words that tell an entry found gone:
// they leave them to its holder, who tells them with what else went with the entry (the offer of
// what the console kept to send again, for a list that went with many kept members).
class GoneWords {
public:
    GoneWords();
    ~GoneWords();
    GoneWords(const GoneWords&) = delete;
    GoneWords& operator=(const GoneWords&) = delete;

    // The words an operation would have shown; empty when it found nothing gone.
    const QString& Text() const { return text_; }

    // Shows the words of an entry found gone, or hands them to the innermost holder.
    static void Tell(const QString& words);
    // Whether one is held: its holder finds out what is gone itself.
    static bool Held() { return innermost_ != nullptr; }

private:
    QString text_;
    GoneWords* outer_;
    static inline GoneWords* innermost_ = nullptr;
};
