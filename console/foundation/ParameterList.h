#pragma once

#include "OrderedList.h"

#include <QString>

// The parameter list of a program line's editor: the ordered list "lvParameters" with New, Edit
// and Remove ("cmdParamAdd", "cmdParamEdit", "cmdParamDel") and the menu "mnuParam"; rows are
// keyed "PARAM-n", so a parameter may stand twice. New and Edit ask with the input box until
// the answer is a plain field or empty (nothing changes then); Remove asks before it removes the
// selected rows. The owner names the Up and Down buttons and gives the input box's texts.
class ParameterList : public OrderedList {
    Q_OBJECT
public:
    struct Texts {
        QString prompt;  // the input box's prompt
        QString title;   // and its title
        QString refused; // the warning for an answer that is no plain field
    };

    ParameterList(double columnWidth, const QString& upName, const QString& downName, Texts texts,
                  QWidget* parent);

    // A path or a parameter: letters, digits, blanks and the plain punctuation, no double quote.
    static bool IsPlainField(const QString& text);

    // Asks for a parameter until the answer passes or is empty; the trimmed answer, empty when
    // the user gave none or cancelled.
    QString Ask(const QString& defaultText) const;

    void Add();
    void Edit();
    void Remove();

private:
    static Parts ListParts(double columnWidth, const QString& upName, const QString& downName);

    Texts texts_;
};
