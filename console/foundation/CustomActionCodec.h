#pragma once

#include "CustomActionKind.h"
#include "CustomActionRow.h"

#include <QStringList>
#include <optional>

// Turns custom-action lines into rows by a kind table, and rows back into the file's text.
// A line is TAB-separated fields, usually quoted; field 1 is the keyword, compared without
// regard to case.
class CustomActionCodec {
public:
    explicit CustomActionCodec(CustomActionKinds kinds);

    const CustomActionKinds& Kinds() const { return kinds_; }
    // The kind of the line's keyword, or nullptr.
    const CustomActionKind* KindOf(const QString& line) const;

    // The row a line shows as; nothing for an empty line. A line whose keyword the table lacks,
    // or that is missing a field its kind reads, is an invalid row. With checkTargets, a
    // redirect row whose targets fail the target check is marked (it stays editable).
    std::optional<CustomActionRow> Row(const QString& line, bool checkTargets, qint32 serverVersion) const;

    // Every target (fields 2 to the last) is an e-mail address, or, on servers from 1.19 on,
    // a domain name.
    static bool TargetsValid(const QStringList& fields, qint32 serverVersion);

    // The result of editing a redirect row's targets in place.
    struct TargetEdit {
        bool remove = false;    // the list came back empty
        bool unchanged = false; // nothing usable in it
        QString tag;
        QString detail;
    };
    // `list` is what the address list editor handed back ("; " between the entries).
    static TargetEdit EditTargets(const QString& keyword, const QString& list);

    // The lines of a file's text: split at CR LF; the part after the last CR LF is no line.
    static QStringList Lines(const QString& text);
    // The lines of a stored text that saving must keep: a last one that no CR LF ends counts too.
    static QStringList StoredLines(const QString& text);
    // The file's text of the rows' tags: each followed by CR LF.
    static QString Text(const QStringList& tags);

private:
    CustomActionKinds kinds_;
};
