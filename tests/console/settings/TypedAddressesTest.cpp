#include "ClickedAddresses.h"
#include "ListCommandsFixture.h"
#include "console/settings/fConfig_IPMap.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using clickedaddress::ClickAndType;
using clickedaddress::Typing;
using platform::comctl::ListView;

namespace {

// An address dialog as its list page opens it for New, and the line the page's file gets for
// an entry added through it.
struct AddressDialog {
    const char* list;
    const char* form;
    // Clicks into the dialog's address boxes and types the case; sets what else it asks for.
    std::function<void(QWidget*, const Typing&)> fill;
    // The line of an added address, the `n`th of the file from 1.
    std::function<QByteArray(const QByteArray& address, int n)> line;
};

// The case typed into the address box of a dialog that has a mask box too, and a mask typed
// after a click into the same part of that.
template <class Dialog> void AddressAndMask(QWidget* f, const Typing& c) {
    auto& w = *static_cast<Dialog*>(f);
    ClickAndType(w.ipcAddress(), c.part, c.keys);
    ClickAndType(w.ipcSubnetMask(), c.part, "255.255.255.0");
}

class TypedAddressesTest : public ListCommandsFixture {};

} // namespace

// Each address is typed after a click into a part, the mask after a click into the same part of
// its box; New adds the entry and OK writes the file with every entry as it was typed.
TEST_F(TypedAddressesTest, AddressesTypedAfterAClickIntoAnyPartReachTheServerAsTyped) {
    const AddressDialog dialogs[] = {
        {"SMTPIPMap", "fConfig_IPMap", AddressAndMask<fConfig_IPMap>,
         [](const QByteArray& address, int n) {
             return "\"" + address + "\"\t\"255.255.255.0\"\t\"ALLOW\"\t\"" + QByteArray::number(n) +
                    "\"\r\n";
         }},
        {"SMTPRelay", "fConfig_SMTPRelay", AddressAndMask<fConfig_SMTPRelay>,
         [](const QByteArray& address, int) { return "\"" + address + "\"\t\"255.255.255.0\"\r\n"; }},
        {"Spammers", "fConfig_Spammers", AddressAndMask<fConfig_Spammers>,
         [](const QByteArray& address, int) { return "\"" + address + "/24\"\r\n"; }},
        {"SMTPIPProp", "fConfig_WhiteList124",
         [](QWidget* f, const Typing& c) {
             auto& w = *static_cast<fConfig_WhiteList*>(f);
             ClickAndType(w.ipcAddress(), c.part, c.keys);
             Options(w.options(), "YNN");
         },
         [](const QByteArray& address, int) { return "\"" + address + "/32\"\t\"WhiteList=1\"\r\n"; }},
    };
    for (const AddressDialog& d : dialogs) {
        SCOPED_TRACE(d.list);
        ListView* list = OpenOn(QLatin1String(d.list), "");
        ASSERT_TRUE(list);
        QByteArrayList expected;
        int n = 0;
        for (const Typing& c : clickedaddress::Typings) {
            SCOPED_TRACE(std::to_string(c.part) + " " + c.keys);
            ui.modal(uiseam::text(QLatin1String(d.form)), [&](QWidget* f) {
                d.fill(f, c);
                if (n == 0) twtest::saveScreenshot(f, QLatin1String(d.form) + QStringLiteral(".typed"));
                f->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
            });
            Page(QLatin1String(d.list))->cmdNew()->click();
            ASSERT_TRUE(ui.done());
            expected << d.line(c.address, ++n);
        }
        // Some pages write their rows sorted: the lines are compared in one order.
        QByteArrayList written;
        for (const QByteArray& line :
             SaveAndUpload(SettingsListTable::Find(QLatin1String(d.list))->file).split('\n'))
            if (!line.isEmpty()) written << line + '\n';
        std::sort(written.begin(), written.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written.join().toStdString(), expected.join().toStdString());
        server.clearJournal();
    }
}
