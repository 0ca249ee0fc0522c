#include "modCVMime.h"
#include "MimeTestUtil.h"

using namespace cvmime10::modCVMime;
using mimetest::errorOf;
namespace err = platform::com::err;

TEST(modCVMime, GetAttribute) {
    const QString longValue = "multipart/mixed; " + QString(1020, 'x') + " boundary=abc;next";
    const QString earlyBoundary = "multipart/mixed; boundary=abc;" + QString(1030, 'x');
    struct Case {
        QString value;
        QString attribute;
        QString expected;
    } cases[] = {
        {"multipart/mixed; boundary=\"b1\"", "boundary=", "b1"},
        {"multipart/mixed; boundary=b1", "boundary=", "b1"},
        {"multipart/mixed; Boundary=b1", "boundary=", "b1"},
        {"multipart/mixed; BOUNDARY=\"b1\"", "boundary=", "b1"},
        {"multipart/mixed; boundary=b1; charset=x", "boundary=", "b1"},
        {"multipart/mixed; boundary=b1\r\n\tx", "boundary=", "b1"},
        {"multipart/mixed; boundary=b1\nx", "boundary=", "b1"},
        {"multipart/mixed; boundary=b1,x", "boundary=", "b1"},
        {"multipart/mixed; boundary=b1 x", "boundary=", "b1"},
        {"multipart/mixed; boundary=b1", "name=", ""},
        {"multipart/related; boundary=b1; type=\"text/html\"", "boundary=", "b1"},
        {"multipart/mixed; boundary=", "boundary=", ""},
        // A delimiter at position 1024 or later is not seen: the value runs to the end.
        {longValue, "boundary=", "abc;next"},
        // ... while one before position 1024 ends it, however long the value is.
        {earlyBoundary, "boundary=", "abc"},
        // A quoted empty value is the empty value, whatever follows it.
        {"x; name=\"\"; other=\"y\"", "name=", ""},
        {"x; name=\"\"", "name=", ""},
        {"x; name=\"=?iso-8859-1?Q?R=E9sum=E9?=.pdf\"", "name=", "=?iso-8859-1?Q?R=E9sum=E9?=.pdf"},
        {"x; name=\"C:\\temp\\a b.txt\"", "name=", "C:\\temp\\a b.txt"},
        {"attachment; filename=report.pdf", "name=", "report.pdf"}, // "name=" is found inside filename=
        {"x; name=a; name=\"b\"", "name=", "b"}, // a quoted occurrence wins over an earlier plain one
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAttribute(c.value, c.attribute), c.expected) << c.value.left(60).toStdString();
    EXPECT_EQ(GetBoundary("multipart/mixed; boundary=\"=_x y\""), "=_x y");
}

// RFC 2231 names: charset, percent escapes and numbered sections, read in the order of their
// numbers.
TEST(modCVMime, GetExtendedAttribute) {
    struct Case {
        QByteArray value;
        QString expected; // null: no such parameter
    } cases[] = {
        {"attachment; filename*=UTF-8''%E2%82%AC-rates.pdf", QString::fromUtf8("€-rates.pdf")},
        {"application/pdf; name*=utf-8'en'%C3%89t%C3%A9.txt", QString::fromUtf8("Été.txt")},
        {"x; name*=iso-8859-1''caf%E9.txt", QString::fromUtf8("café.txt")},
        {"x; name*=windows-1252''%80.txt", QString::fromUtf8("€.txt")},
        {"x; name*=''plain%20name.txt", "plain name.txt"}, // no charset: the code page
        {"x; name*=utf-8''100%.txt", "100%.txt"},          // a "%" without two digits stays
        {"x; name*=\"utf-8''quoted%20value.txt\"", "quoted value.txt"},
        {"x; NAME*=UTF-8''upper.txt", "upper.txt"},
        // Sections, given out of order, joined by number; plain ones taken as written.
        {"attachment;\r\n filename*1*=%20part%20two;\r\n filename*0*=UTF-8''%C3%BCber;\r\n "
         "filename*2=\".pdf\"",
         QString::fromUtf8("über part two.pdf")},
        {"x; name*0=\"long \"; name*1=\"name.txt\"", "long name.txt"},
        {"x; name*0=a; name*2=c", "a"}, // a missing section ends the value
        {"x; name*1=b", QString()},     // without section 0 there is no value
        {"x; name=\"plain.txt\"", QString()},
        {"x; filename=plain.txt", QString()},
        {"x; name*=utf-8''a.txt; name=\"b.txt\"", "a.txt"},
        {"x; name*=unknown-charset''%41.txt", "A.txt"}, // an unknown charset: the code page
        {"x; name*=utf-8''a;b.txt", "a"},               // an unquoted value ends at ";"
        {"x; name*=\"utf-8''a;b.txt\"", "a;b.txt"},
    };
    for (const auto& c : cases) {
        const QString got = GetExtendedAttribute(c.value, "name");
        EXPECT_EQ(got, c.expected) << c.value.constData();
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.value.constData();
    }
}

TEST(modCVMime, GetAttributeWithoutClosingQuoteRaises) {
    for (const QString value : {"x; name=\"report.pdf", "x; name=\""})
        EXPECT_EQ(errorOf([&] { GetAttribute(value, "name="); }), err::InvalidCall) << value.toStdString();
}

TEST(modCVMime, GetPartsKeepsTheTextBetweenTheDelimiters) {
    struct Case {
        QByteArray content;
        QByteArray expected;
    } cases[] = {
        {"preamble\r\n--b\r\nA\r\n--b--\r\nepilogue", "--b\r\nA\r\n"},
        {"--b\r\nA\r\n--b\r\nB", "--b\r\nA\r\n--b\r\nB"}, // no closing delimiter: to the end
        {"no delimiter at all", "no delimiter at all"},
        {"text --b-- after", "text "},              // no part delimiter: from the start
        {"--B\r\nA\r\n--B--", "--B\r\nA\r\n--B--"}, // delimiters match case-sensitively
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetParts(c.content, "b").toByteArray(), c.expected) << c.content.constData();

    EXPECT_EQ(errorOf([] { GetParts("--b--\r\n--b\r\nA", "b"); }), err::InvalidCall);

    // Text full of "-" before the delimiters: every dash is a false start of the search.
    const QByteArray dashes(5000, '-');
    const QByteArray body = dashes + "--b\r\nA\r\n" + dashes + "--b--" + dashes;
    EXPECT_EQ(GetParts(body, "b").toByteArray(), "--b\r\nA\r\n" + dashes);
}

TEST(modCVMime, FindAgreesWithAPlainSearch) {
    const QByteArray hay = QByteArray(3000, '-') + "-x--b\r\n-" + QByteArray(300, '-') + "--b--";
    for (const QByteArray needle : {"--b\r\n", "--b--", "-x", "---", "b", "zz", "--b\r\n-"})
        for (const qsizetype from : std::initializer_list<qsizetype>{0, 1, 2999, 3001, 3010, hay.size()})
            EXPECT_EQ(find(hay, needle, from), hay.indexOf(needle, from))
                << needle.constData() << " from " << from;
}
