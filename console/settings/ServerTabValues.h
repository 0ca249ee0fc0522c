#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A row of one of the server.tab lists: its key, its column texts (the first is the row's text)
// and its tag.
struct ServerTabRow {
    QString key;
    QStringList texts;
    QString tag;
    bool operator==(const ServerTabRow&) const = default;
};

// The editors of server.tab for the server versions: 1.19 to 1.22, 1.23, 1.24 and 1.25.
enum class ServerTabEdition { Main, Main123, Main124, Main125 };

// The editions for servers up to 1.23, whose lists and dialogs know no encryption settings.
inline bool IsOlderEdition(ServerTabEdition edition) {
    return edition == ServerTabEdition::Main || edition == ServerTabEdition::Main123;
}

// What the controls of the server.tab pages hold, by control name: the contents of the text and
// number boxes, the check boxes (the permission boxes as "chkDefaultSMTPPerms(0)" …), the
// selected entries of the drop-down lists (-1 for none), the selected option of the two option
// groups, the outbound address and the rows of the lists. The reader and the writer of the file
// work on this, the pages put it into their controls and take it back.
struct ServerTabValues {
    QHash<QString, QString> texts;
    QHash<QString, bool> checks;
    QHash<QString, int> combos;
    QHash<QString, int> options;
    QString ipSmtpGwConfig;
    QHash<QString, QList<ServerTabRow>> lists;
    // Whether the dynamic DNS confirmation box is in use (the access security was locked).
    bool dynDnsVerifyEnabled = false;

    // The state the pages are designed with, before the file is read.
    static ServerTabValues Designed(ServerTabEdition edition);

    QString text(const QString& box) const { return texts.value(box); }
    bool checked(const QString& box) const { return checks.value(box); }
    QList<ServerTabRow>& list(const QString& name) { return lists[name]; }
    QList<ServerTabRow> list(const QString& name) const { return lists.value(name); }
};

// What the reader needs besides the values: where new row keys come from and whether the access
// security is unlocked. It notes whether the reader corrected a value, which marks the file.
struct ServerTabContext {
    std::function<QString()> newKey;
    bool unlocked = true;
    bool corrected = false;
};
