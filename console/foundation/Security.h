#pragma once

#include <QtGlobal>

// The access security of the console: which domains, mailboxes and passwords the lists may
// show. Start-up creates the one instance (modStartup::AccessSecurity) in mode 2, not configured;
// its filters and the file they come from belong to the security windows, which extend it.
class Security {
public:
    enum Mode : qint32 { Unlocked = 0, Locked = 1, NotConfigured = 2 };

    virtual ~Security();

    virtual qint32 CurrentMode() const { return mode_; }
    // The control account's configuration level read at connect (0 when none); level 1 bars
    // the server settings editor.
    virtual qint32 ServerConfiguration() const { return serverConfiguration_; }

protected:
    qint32 mode_ = NotConfigured;
    qint32 serverConfiguration_ = 0;
};
