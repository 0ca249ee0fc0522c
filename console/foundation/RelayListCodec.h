#pragma once

#include "RelayList.h"

#include <QString>

namespace platform::comctl {
class ListItem;
} // namespace platform::comctl

// Reads and writes relay lists. The newer form separates servers with ";" and carries the
// options NeedTLS= and OutBind=; the older form separates them with "," and has none. Both may
// begin with "#" for random order; nothing is quoted, escaped or trimmed. A list view of relays
// shows an entry as four column texts, made and read back here.
class RelayListCodec {
public:
    enum class Form { Newer, Older };

    // What the users of the format do differently from the plain rules.
    struct Options {
        // A leading "#" is the random-order mark; off, it stays part of the first host.
        bool randomMark = true;
        // Hosts are lower-cased on reading (the caller passes Configuration::ForceLowerCase).
        bool lowerCaseHosts = false;
        // Entries of one character or less are skipped like empty ones.
        bool skipShortEntries = false;
        // A host already read, in any letter case, is skipped: the first entry of a host wins
        // (the lists key their rows by host).
        bool skipRepeatedHosts = false;
        // In the older form the port is checked as in the newer form (unusable: "25") rather
        // than kept as written.
        bool checkOlderPorts = false;
        // The writer leaves ":25" out where the port text is exactly "25".
        bool omitDefaultPort = false;
    };

    static RelayList Read(const QString& text, Form form, const Options& options);
    static RelayList Read(const QString& text, Form form) { return Read(text, form, Options()); }
    static QString Write(const RelayList& list, Form form, const Options& options);
    static QString Write(const RelayList& list, Form form) { return Write(list, form, Options()); }

    // A port text kept as written: decimal digits only, their value at most 65535 ("0025"
    // included); anything else reads as "25".
    static bool IsPortText(const QString& text);

    // The column texts: "Unencrypted", "Autodetect", "Require TLS" for NeedTLS 0, 1, 2, and the
    // outbound address or "(default)".
    static QString ConnectionText(qint32 NeedTLS);
    static qint32 NeedTLSOf(const QString& connectionText);
    static QString OutboundText(const QString& OutBind);
    static QString OutBindOf(const QString& outboundText);
    // A relay row: server and port, and in the newer form connection and outbound address.
    static void ShowRow(platform::comctl::ListItem& row, const RelayList::Entry& entry, Form form);
    // The entry a relay row shows; the older form reads server and port only.
    static RelayList::Entry EntryOf(const platform::comctl::ListItem& row, Form form);
    static const QString Unencrypted;
    static const QString Autodetect;
    static const QString RequireTLS;
    static const QString DefaultOutbound;
};
