#include "CustDomainFixture.h"
#include "console/domains/fCustDomain_Info.h"
#include "console/foundation/CustomActionList.h"
#include "console/mailproc/MailProcForms.h"
#include "console/mailproc/fMailProc_Wizard.h"
#include "platform/comctl/ListView.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// A custom domain added on a 1.25 server, its action made by the real wizard.
class CustDomainWizardTest : public CustDomainFixture {
protected:
    void SetUp() override {
        CustDomainFixture::SetUp();
        MailProcForms::Register(); // over the fixture's stand-ins
    }
};

} // namespace

TEST_F(CustDomainWizardTest, TheOlderWizardsSmtpLineReachesTheServer) {
    QPointer<fCustDomain_Info> dialog = new fCustDomain_Info;
    ui.modal("fCustDomain_Info", [&](QWidget* d) {
        auto& info = *static_cast<fCustDomain_Info*>(d);
        // The older wizard whatever the server's version, offering continued delivery.
        ui.modal("fMailProc_Wizard", [](QWidget* f) {
            auto& w = *static_cast<fMailProc_Wizard*>(f);
            EXPECT_EQ(w.optAction(fMailProc_Wizard::Closing)->text(), "Continue with normal SMTP delivery.");
            w.optAction(fMailProc_Wizard::Closing)->setChecked(true);
            w.cmdNext()->click();
            w.cmdNext()->click();
        });
        info.actions()->cmdActionAdd()->click();
        EXPECT_EQ(info.actions()->lvActions()->count(), 1);
        info.txtCustDomain()->setText(QStringLiteral("new.example"));
        info.cmdOk()->click();
    });
    EXPECT_TRUE(dialog->EditCustom(QString()));
    if (dialog) platform::ui::unload(dialog);
    // The list is read as the window opens, and again at OK to check the name against what the
    // server holds then; then the action is stored.
    EXPECT_EQ(lines(), (QStringList{"\"CUSTDOMLIST\"", "\"CUSTDOMLIST\"", "\"CUSTDOMSET\"\t\"new.example\"",
                                    "\"SMTP\"", "."}));
    EXPECT_EQ(lastUpload(), "\"SMTP\"\r\n");
}
