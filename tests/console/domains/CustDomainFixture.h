#pragma once

#include "DomainServerFixture.h"

// The domain fixture with custom domains on the server and the custom-domain Actions menu on
// the stand-in menu bar.
class CustDomainFixture : public DomainServerFixture {
protected:
    void SetUp() override {
        DomainServerFixture::SetUp();
        const int root = menuBar.add("_MnuActCDomain", -1, -1, "mnuActCDomain");
        for (const char* key : {"mnuActCDomain_NewCDomain", "mnuActCDomain_Delete", "mnuActCDomain_Sep2",
                                "mnuActCDomain_Properties", "mnuActCDomain_ViewSep", "mnuActCDomain_View"})
            menuBar.add(QString(key).endsWith("Sep2") ? "-" : key, root, -1, key);
        server.withState([](twtest::ServerState& s) {
            s.objects.customDomains = {{"", "\"smtp\"\r\n"},
                                       {"1abc.com", "\"redirect\"\t\"a@b.com\"\r\n"},
                                       {"Shop.example", "\"mailbox\"\r\n\"smtp\"\r\n"}};
        });
    }
    // Every line the server received since the last call, data lines included, without line ends.
    QStringList lines() {
        QStringList out;
        for (const QByteArray& line : server.journal())
            out << QString::fromLatin1(line).chopped(2);
        server.clearJournal();
        return out;
    }
    // The server's custom domains as name|text.
    QStringList onServer() {
        return State([](twtest::ServerState& s) {
            QStringList out;
            for (const auto& d : s.objects.customDomains)
                out << d.name + "|" + QString::fromLatin1(d.mailProc);
            return out;
        });
    }
};
