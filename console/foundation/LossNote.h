#pragma once

#include <QString>
#include <functional>

// What the warning of a lost connection says of the work under way, so that one end of the
// connection is one box. A save or a run that tells what became of its calls when the connection
// ends under them (PartialSave, the frozen queue's runs, the imports) holds a note for as long as
// it runs; the loss warning asks the innermost note for its words and shows them below its own
// sentence, and that report is then not shown again (Told). A note that has nothing to say leaves
// its report to be told as before.
class LossNote {
public:
    explicit LossNote(std::function<QString()> words);
    ~LossNote();
    LossNote(const LossNote&) = delete;
    LossNote& operator=(const LossNote&) = delete;

    // Whether the loss warning has said this note's words.
    bool Told() const { return told_; }

    // `warning` followed by the words of the innermost note, which then counts as told; `warning`
    // alone when no note is held or it has nothing to say.
    static QString With(const QString& warning);

private:
    std::function<QString()> words_;
    LossNote* outer_;
    bool told_ = false;
    static inline LossNote* innermost_ = nullptr;
};
