#pragma once

// A modeless window that can hold changes not saved yet. Closing the console asks each such window
// that holds some, in the words of its own Cancel, whether to give them up.
class IUnsavedChanges {
public:
    virtual ~IUnsavedChanges() = default;
    // True while it holds changes that are not saved and is not busy saving them.
    virtual bool HoldsUnsavedChanges() const = 0;
    // Asks, as its Cancel does, whether to give the changes up: true on Yes.
    virtual bool AskDiscard() = 0;
    // Gives the changes up and closes, as its Cancel does after a Yes.
    virtual void Discard() = 0;
};
