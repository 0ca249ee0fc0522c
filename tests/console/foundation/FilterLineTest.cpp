#include "console/foundation/FilterLine.h"

#include <gtest/gtest.h>

namespace {

// The parts as "aex|wlex|path|param,param", flags as 0/1.
QString shown(const FilterLine::Parts& p) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(int(p.aex))
        .arg(int(p.wlex))
        .arg(p.path, p.parameters.join(QLatin1Char(',')));
}

QString shown(const FilterLine::Row& r) {
    return r.command + QLatin1Char('|') + r.arguments + QLatin1Char('|') + r.ignore;
}

QString line(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

TEST(FilterLine, ReadTakesTheFlagsAndFields) {
    const struct {
        const char* line;
        const char* parts;
    } cases[] = {
        {R"("c:\bin\f.exe")", R"(0|0|c:\bin\f.exe|)"},
        {"\"!aex\"\t\"c:\\f.exe\"\t\"-a\"\t\"-b\"", R"(1|0|c:\f.exe|-a,-b)"},
        {"\"!AEX=1\"\t\"f.exe\"", "1|0|f.exe|"},
        {"\"!wlex\"\t\"f.exe\"", "0|1|f.exe|"},
        {"\"!WLEX=1,aex\"\t\"f.exe\"", "1|1|f.exe|"},
        // Words are not trimmed: the blank hides wlex.
        {"\"!aex, wlex\"\t\"f.exe\"", "1|0|f.exe|"},
        {"\"!other\"\t\"f.exe\"\t\"x\"", "0|0|f.exe|x"},
        // Unquoted fields and blanks around them read the same as quoted ones.
        {"!aex\t f.exe \tp", "1|0|f.exe|p"},
        // A flags field with no path: the editor opens with the tick and an empty path.
        {"\"!aex\"", "1|0||"},
        {"", "0|0||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(shown(FilterLine::Read(line(c.line))), line(c.parts));
    }
    EXPECT_TRUE(FilterLine::Read(line("\"!x\"\t\"f\"")).hasFlagsField);
    EXPECT_FALSE(FilterLine::Read(line("\"f\"")).hasFlagsField);
}

TEST(FilterLine, WriteQuotesEveryFieldAndOrdersTheFlags) {
    FilterLine::Parts p;
    p.path = QStringLiteral("c:\\my filters\\f.exe");
    EXPECT_EQ(FilterLine::Write(p), line("\"c:\\my filters\\f.exe\""));
    p.parameters = {QStringLiteral("-a"), QStringLiteral("two words")};
    p.wlex = true;
    EXPECT_EQ(FilterLine::Write(p), line("\"!wlex\"\t\"c:\\my filters\\f.exe\"\t\"-a\"\t\"two words\""));
    p.aex = true;
    EXPECT_EQ(FilterLine::Write(p), line("\"!aex,wlex\"\t\"c:\\my filters\\f.exe\"\t\"-a\"\t\"two words\""));
    // What was read as !AEX=1 is written as !aex.
    EXPECT_EQ(FilterLine::Write(FilterLine::Read(line("\"!AEX=1\"\t\"f\"\t\"p\""))),
              line("\"!aex\"\t\"f\"\t\"p\""));
}

TEST(FilterLine, RowPresentation) {
    const struct {
        const char* line;
        const char* row;
    } cases[] = {
        {"\"!aex\"\t\"c:\\filters\\check.exe\"\t\"-a\"\t\"-b\"", "check.exe|-a -b|Authenticated"},
        {"\"!AEX=1,WLEX\"\t\"c:\\f.exe\"", "f.exe||Authenticated, Whitelisted"},
        {"\"!wlex=1\"\t\"c:\\f.exe\"", "f.exe||Whitelisted"},
        {"\"c:\\f.exe\"\t\"1\"\t\"2\"\t\"3\"", "f.exe|1 2 3|Never"},
        // "!" with an unknown word: the whole first field is the command, the path an argument.
        {"\"!skip\"\t\"c:\\f.exe\"", "!skip|c:\\f.exe|Never"},
        // Words are not trimmed here either.
        {"\"!aex, wlex\"\t\"f.exe\"", "f.exe||Authenticated"},
        {"\"! aex\"\t\"f.exe\"", "! aex|f.exe|Never"},
        {"c:\\f.exe\tp", "f.exe|p|Never"},
        {"\"f.exe\"", "f.exe||Never"},
        {"\"c:\\dir\\\"", "||Never"},
        // A flags field with no path shows itself as the command.
        {"\"!aex\"", "!aex||Authenticated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(shown(FilterLine::Present(line(c.line))), line(c.row));
    }
}

TEST(FilterLine, OlderRowPresentationKnowsOnlyAex) {
    const struct {
        const char* line;
        const char* row;
    } cases[] = {
        {"\"!aex\"\t\"c:\\f.exe\"\t\"-a\"", "f.exe|-a|Yes"},
        {"\"!AEX\"\t\"c:\\f.exe\"", "f.exe||Yes"},
        {"\"!aex=1\"\t\"c:\\f.exe\"", "!aex=1|c:\\f.exe|No"},
        {"\"!aex,wlex\"\t\"c:\\f.exe\"", "!aex,wlex|c:\\f.exe|No"},
        {"\"c:\\f.exe\"\t\"-a\"", "f.exe|-a|No"},
        {"\"!aex\"", "!aex||Yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(shown(FilterLine::PresentOlder(line(c.line))), line(c.row));
    }
    EXPECT_EQ(FilterLine::IgnoreOlderHeader, QStringLiteral("Ignore if Authenticated"));
}
