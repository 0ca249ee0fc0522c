/*
 * Lets a test open the user property windows by name without the real ones. Constructing an
 * instance registers form creators; each creator notes the window name in a shared list and
 * returns a small form that passes the call on to a function set by the test. The destructor
 * replaces the creators with empty ones. The forms keep a reference to the instance, so they must
 * not be used after it is gone.
 */
#pragma once

#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/IUserProperties.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormFactory.h"

#include <QStringList>
#include <functional>

// The property windows of another area, as far as the mailbox views need them: registered
// by name while an instance lives, each answering as the test says and noting that it opened.
class StandInWindows {
public:
    class Properties : public platform::ui::Form, public IUserProperties {
    public:
        explicit Properties(StandInWindows& owner) : owner_(owner) {}
        bool ViewUser(const QString& name, const QString& domain) override {
            // With no function set the window answers false, so a test that only counts openings
            // needs no set-up.
            return owner_.viewUser ? owner_.viewUser(name, domain) : false;
        }

    private:
        StandInWindows& owner_;
    };
    class Custom : public platform::ui::Form, public ICustomMailbox {
    public:
        explicit Custom(StandInWindows& owner) : owner_(owner) {}
        void setDomain(const QString& d) override { domain_ = d; }
        void setUsername(const QString& u) override { username_ = u; }
        QString Domain() const override { return domain_; }
        QString Username() const override { return username_; }
        bool EditCustom() override { return owner_.editCustom ? owner_.editCustom() : false; }

    private:
        StandInWindows& owner_;
        QString domain_, username_;
    };

    StandInWindows() {
        for (const char* name : {"fUser_InfoStd", "fUser_InfoML"})
            platform::ui::registerFormCreator(QString::fromLatin1(name), [this, name] {
                // Noted when the form is created, before any member is called on it; name is a
                // pointer to a literal, so the copy outlives the loop.
                opened << QString::fromLatin1(name);
                return new Properties(*this);
            });
        platform::ui::registerFormCreator(ICustomMailbox::WindowName, [this] {
            opened << ICustomMailbox::WindowName;
            return new Custom(*this);
        });
    }
    ~StandInWindows() {
        for (const char* name : {"fUser_InfoStd", "fUser_InfoML", "fUser_Custom"})
            platform::ui::registerFormCreator(QString::fromLatin1(name), {});
    }
    // The creators capture this, so a copy would not receive their calls, yet its destructor would
    // remove the registrations.
    StandInWindows(const StandInWindows&) = delete;
    StandInWindows& operator=(const StandInWindows&) = delete;

    // Looked up at each call, so a test may set or change it after the instance is built.
    std::function<bool(const QString& name, const QString& domain)> viewUser;
    std::function<bool()> editCustom;
    QStringList opened;
};
