#pragma once

// The server profiles the console remembers. The connect dialog's subsystem builds the class;
// start-up creates the one instance through modStartup::NewPhonebook and loads it.
class Phonebook {
public:
    virtual ~Phonebook();
    // Reads the profiles file into a fresh profile list. A file that cannot be read, or a
    // profile name that occurs twice, raises platform::com::ComError.
    virtual void Load() = 0;
};
