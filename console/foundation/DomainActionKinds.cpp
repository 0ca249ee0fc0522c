/*
 * Keeps one table of action kinds and hands it out whole by reference, or as a copy with one
 * keyword left out. The copy is filled from the same table in the same order, so a kind added
 * there appears in both.
 */
#include "DomainActionKinds.h"

const CustomActionKinds& DomainActionKinds() {
    using Detail = CustomActionKind::Detail;
    using Editor = CustomActionKind::Editor;
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // returned reference. Two rows carry SAVEMAILBOX, so that text alone does not identify a kind.
    static const CustomActionKinds kinds{
        {QStringLiteral("redirect"), QStringLiteral("Redirect"), QStringLiteral("REDIRECT"),
         QStringLiteral("RD-"), Detail::Targets, Editor::Targets,
         QStringLiteral("Messages will be redirected to the following address:")},
        {QStringLiteral("lredirect"), QStringLiteral("Forward"), QStringLiteral("FORWARD"),
         QStringLiteral("FD-"), Detail::Targets, Editor::Targets,
         QStringLiteral("Messages will be forwarded to the following address:")},
        {QStringLiteral("mailbox"), QStringLiteral("Save"), QStringLiteral("SAVEMAILBOX"),
         QStringLiteral("MB-"), Detail::None, Editor::None, QString()},
        {QStringLiteral("smtp"), QStringLiteral("Continue Delivery"), QStringLiteral("SAVEMAILBOX"),
         QStringLiteral("SM-"), Detail::None, Editor::None, QString()},
        {QStringLiteral("external"), QStringLiteral("Execute"), QStringLiteral("EXECCOMMAND"),
         QStringLiteral("EX-"), Detail::Program, Editor::Command, QString()},
        {QStringLiteral("filter"), QStringLiteral("Filter"), QStringLiteral("EXECFILTER"),
         QStringLiteral("FL-"), Detail::Program, Editor::Filter, QString()},
        {QStringLiteral("smtprelay"), QStringLiteral("Relay"), QStringLiteral("RELAY"), QStringLiteral("RE-"),
         Detail::RelayList, Editor::Relay, QString()},
    };
    return kinds;
}

CustomActionKinds DomainActionKindsWithout(const QString& keyword) {
    CustomActionKinds out;
    for (const CustomActionKind& kind : DomainActionKinds())
        if (kind.keyword != keyword) out << kind;
    return out;
}
