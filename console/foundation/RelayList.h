#pragma once

#include <QList>
#include <QString>

// The SMTP servers a message is handed on through, in the order of trial or in random order:
// the list of a "smtprelay" action, of a domain forwarding entry and of the default gateways.
struct RelayList {
    struct Entry {
        QString host;                        // never empty in a list read
        QString port = QStringLiteral("25"); // the text as read
        qint32 NeedTLS = 0;                  // 0 never, 1 autodetect, 2 required (newer form only)
        QString OutBind;                     // the local address to send from; empty: the default
    };
    bool random = false;
    QList<Entry> entries;
};
