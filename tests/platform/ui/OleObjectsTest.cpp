// Property bags as bytes, fonts and pictures of the form toolkit.
#include "platform/com/ComError.h"
#include "platform/ui/OleFont.h"
#include "platform/ui/OlePicture.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/PropertyBag.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QObject>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Each pixel is either fully transparent or fully opaque, so every non-empty sample holds at least
// one hole: at (0,0) the sum is 0 and the alpha is 0. qRgba keeps the low eight bits of each
// channel, so the colours wrap in wide images, as x = 7 gives 280 and is stored as 24.
QImage sample(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 40, y * 60, 90, (x + y) % 3 == 0 ? 0 : 255));
    return img;
}

// A bag of every storable type, with `inner` (if any) nested under "Bag".
PropertyBag everyType(const QByteArray& inner) {
    // The attributes are chosen to be told apart when they come back. The fractional size 9.75
    // must return as 97500 units, and the weight 600 is neither 400 nor the 700 that setBold
    // gives.
    auto font = std::make_shared<OleFont>();
    font->setName(QStringLiteral("DejaVu Sans"));
    font->setSize(9.75);
    font->setWeight(600);
    font->setUnderline(true);
    font->setCharset(161);
    PropertyBag bag;
    bag.writeProperty("Empty", QVariant());
    bag.writeProperty("Bool", true);
    bag.writeProperty("Int", -123456);
    // This value does not fit a signed 32-bit integer, so it returns equal only if the bag keeps
    // signed and unsigned numbers apart. The next one needs more than 32 bits.
    bag.writeProperty("UInt", quint32(0x8000000F));
    bag.writeProperty("Long", qint64(-5000000000));
    bag.writeProperty("Double", 2.5);
    bag.writeProperty("Text", QStringLiteral("Grüße\r\nzwei"));
    // The explicit length is needed because the data starts with a zero byte, at which a plain C
    // string would end.
    bag.writeProperty("Bytes", QByteArray("\x00\x01\xff", 3));
    bag.writeProperty("Bitmap", QVariant::fromValue(OlePicture::fromImage(sample(3, 2), OlePicture::Bitmap)));
    bag.writeProperty("Icon", QVariant::fromValue(OlePicture::fromImage(sample(2, 2), OlePicture::Icon)));
    bag.writeProperty("NoPicture", QVariant::fromValue(OlePicturePtr()));
    bag.writeProperty("Font", QVariant::fromValue(font));
    // Without an inner bag the key is left out altogether, which gives 12 entries instead of 13.
    // The innermost level of the round trip is recognised by this.
    if (!inner.isEmpty()) bag.writeProperty("Bag", inner);
    return bag;
}

// The bags are built from the inside out, since each level stores the finished bytes of the one
// below as an ordinary byte array. Reading then goes from the outside in.
TEST(PropertyBagBytes, EveryTypeRoundTripsThreeLevelsDeep) {
    const QByteArray level3 = everyType({}).contents();
    const QByteArray level2 = everyType(level3).contents();
    const QByteArray bytes = everyType(level2).contents();

    // The layout is ours and stable: the same bag gives these bytes on every machine.
    EXPECT_EQ(bytes.left(9).toHex().toStdString(), "54575042010d000000");
    // The hash covers all three levels, pictures and fonts included, so a change to the encoding
    // of any one type or to the order of entries shows up here.
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString(),
              "09cc6838415946075d4198076f92eb8b10556661");
    // Spelled out for a small bag: magic, version, count, then each entry with its length.
    PropertyBag small;
    small.writeProperty("A", 1);
    small.writeProperty("Tx", QStringLiteral("hi"));
    // Numbers are little-endian, and an entry's length does not count its own four bytes. For "A"
    // it is 4 for the name length, 1 for the name, 1 for the type and 4 for the value, which makes
    // 10 or 0a. For "Tx" it is 4 + 2 + 1 + 4 + 2 = 13 or 0d, as text carries a length of its own.
    EXPECT_EQ(small.contents().toHex().toStdString(), "54575042"
                                                      "01"
                                                      "02000000"
                                                      "0a000000"
                                                      "01000000"
                                                      "41"
                                                      "02"
                                                      "01000000"
                                                      "0d000000"
                                                      "02000000"
                                                      "5478"
                                                      "07"
                                                      "02000000"
                                                      "6869");

    PropertyBag outer;
    outer.setContents(bytes);
    // Reading and writing again must give identical bytes, so setContents has to keep the order of
    // the entries as well as their values.
    EXPECT_EQ(outer.contents(), bytes);
    PropertyBag mid, inner;
    mid.setContents(outer.readProperty("Bag").toByteArray());
    inner.setContents(mid.readProperty("Bag").toByteArray());
    for (const PropertyBag* b : {&outer, &mid, &inner}) {
        EXPECT_FALSE(b->readProperty("Empty").isValid());
        EXPECT_EQ(b->readProperty("Bool"), QVariant(true));
        EXPECT_EQ(b->readProperty("Int"), QVariant(-123456));
        EXPECT_EQ(b->readProperty("UInt"), QVariant(quint32(0x8000000F)));
        EXPECT_EQ(b->readProperty("Long"), QVariant(qint64(-5000000000)));
        EXPECT_EQ(b->readProperty("Double"), QVariant(2.5));
        EXPECT_EQ(b->readProperty("Text"), QVariant(QStringLiteral("Grüße\r\nzwei")));
        EXPECT_EQ(b->readProperty("Bytes"), QVariant(QByteArray("\x00\x01\xff", 3)));
        const auto bmp = b->readProperty("Bitmap").value<OlePicturePtr>();
        // The assertion ends the test on a null pointer, before the lines below dereference it.
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->Type(), OlePicture::Bitmap);
        // The comparison includes alpha, so the transparent pixels must survive in a Bitmap as
        // well as in an Icon.
        EXPECT_EQ(bmp->image(), sample(3, 2));
        const auto icon = b->readProperty("Icon").value<OlePicturePtr>();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->Type(), OlePicture::Icon);
        EXPECT_EQ(icon->image(), sample(2, 2));
        EXPECT_EQ(b->readProperty("NoPicture").value<OlePicturePtr>(), nullptr);
        const auto font = b->readProperty("Font").value<OleFontPtr>();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->Name(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(font->SizeUnits(), 97500);
        EXPECT_EQ(font->Weight(), 600);
        EXPECT_TRUE(font->Underline());
        EXPECT_EQ(font->Charset(), 161);
    }
    EXPECT_FALSE(inner.contains("Bag"));
}

TEST(PropertyBagBytes, DamagedInputIsNotABagAndChangesNothing) {
    const QByteArray good = everyType(everyType({}).contents()).contents();
    // Nested 16 deep is the most a bag holds.
    QByteArray deep;
    // The first pass writes a bag with nothing inside and each later pass wraps the previous one,
    // so after 16 passes there are 16 bags in all. The extra wrapping in tooDeep makes 17.
    for (int level = 0; level < 16; ++level) {
        PropertyBag b;
        b.writeProperty("n", level);
        if (!deep.isEmpty()) b.writeProperty("Bag", deep);
        deep = b.contents();
    }
    PropertyBag probe;
    EXPECT_NO_THROW(probe.setContents(deep));
    PropertyBag tooDeep;
    // Nesting is checked when bytes are read: writing this bag and taking its contents succeeds,
    // and setContents refuses the result.
    tooDeep.writeProperty("Bag", deep);

    // The count occupies bytes 5 to 8, lowest byte first. Setting the two outer ones turns 13 into
    // 0x7f0000ff, a positive number far beyond the entries that follow.
    QByteArray hugeCount = good;
    hugeCount[5] = char(0xff);
    hugeCount[8] = char(0x7f);
    QByteArray wrongVersion = good;
    wrongVersion[4] = 2;
    QByteArray badTag = good;
    // The offset skips the 9 header bytes, the entry length, the name length and the five letters
    // of "Empty", which gives 22. It depends on "Empty" being the first property everyType writes.
    badTag[9 + 4 + 4 + 5] = char(99); // the first entry's type byte
    // The cut at 20 bytes falls inside the first entry's name, which fills bytes 17 to 21. A
    // surplus byte after the last entry is refused just like a missing one.
    const QByteArray cases[] = {QByteArray(),
                                QByteArray("garbage, not a bag"),
                                good.left(good.size() - 1),
                                good.left(20),
                                good + QByteArray("x"),
                                hugeCount,
                                wrongVersion,
                                badTag,
                                tooDeep.contents()};
    for (const auto& bytes : cases) {
        PropertyBag bag;
        // The earlier property shows that a failed setContents is all or nothing: the bag still
        // has its old key and value afterwards.
        bag.writeProperty("Keep", 7);
        EXPECT_THROW(bag.setContents(bytes), platform::com::ComError) << bytes.left(24).toHex().toStdString();
        EXPECT_EQ(bag.keys(), QStringList{"Keep"});
        EXPECT_EQ(bag.readProperty("Keep"), QVariant(7));
    }
    // Every cut of a good bag fails cleanly, never reads past its end.
    for (qsizetype n = 0; n < good.size(); n += 7) {
        PropertyBag bag;
        EXPECT_THROW(bag.setContents(good.left(n)), platform::com::ComError) << n;
    }
}

TEST(PropertyBagBytes, AnObjectCannotBeStored) {
    QObject o;
    PropertyBag bag;
    // Writing the object raises nothing; the error comes only when the bag is turned into bytes. A
    // caller can ask canStore beforehand.
    bag.writeProperty("Obj", QVariant::fromValue(&o));
    EXPECT_FALSE(PropertyBag::canStore(QVariant::fromValue(&o)));
    EXPECT_TRUE(PropertyBag::canStore(QVariant(3)));
    // A plain try block is used so that the error number can be examined. The failure after
    // contents() catches the case where nothing is thrown.
    try {
        bag.contents();
        ADD_FAILURE() << "no error";
    } catch (const platform::com::ComError& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST(OleFont, SizeInTenThousandthsAndOneNoticePerChange) {
    OleFont f;
    QSignalSpy spy(&f, &OleFont::changed);
    f.setSize(8.25);
    EXPECT_EQ(spy.count(), 0); // already 8.25
    f.setSize(9.123456);
    // The size is rounded to the nearest unit: 9.123456 * 10000 is 91234.56 and becomes 91235.
    EXPECT_EQ(f.SizeUnits(), 91235);
    f.setBold(true);
    EXPECT_EQ(f.Weight(), 700);
    f.setWeight(500);
    // A weight of 500 does not count as bold, while 600 does in the dialog test below.
    EXPECT_FALSE(f.Bold());
    f.setName(QStringLiteral("DejaVu Sans"));
    // The four notices come from setSize, setBold, setWeight and setName, so index 1 below is the
    // bold change, which carries the property's name.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("Bold"));
    const auto c = f.Clone();
    EXPECT_TRUE(c->sameAttributes(f));
    // The clone shares no state with its source: changing it neither alters f nor adds to the
    // notices counted on f.
    c->setItalic(true);
    EXPECT_FALSE(f.Italic());
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(f.toQFont().family(), QStringLiteral("DejaVu Sans"));
}

TEST(OleFont, HandsTheFontDialogItsChoiceAndTakesItBack) {
    OleFont f;
    f.setName(QStringLiteral("Tahoma"));
    f.setSize(9);
    f.setWeight(600);
    f.setCharset(2);
    EXPECT_EQ(f.choice(), (FontChoice{QStringLiteral("Tahoma"), 9, true, false, false, false}));
    // The same boldness keeps the weight; the character set is never the dialog's.
    f.setChoice({QStringLiteral("DejaVu Sans"), 12.5, true, true, true, true});
    EXPECT_EQ(f.Weight(), 600);
    EXPECT_EQ(f.Charset(), 2);
    EXPECT_EQ(f.choice(), (FontChoice{QStringLiteral("DejaVu Sans"), 12.5, true, true, true, true}));
    // Here the boldness does change, so the weight of 600 is given up for the regular 400.
    f.setChoice({QStringLiteral("DejaVu Sans"), 12.5, false, false, false, false});
    EXPECT_EQ(f.Weight(), 400);
    EXPECT_FALSE(f.Italic());
}

TEST(OlePicture, HandleSizeAndFiles) {
    const auto pic = OlePicture::fromImage(sample(16, 32), OlePicture::Icon);
    ASSERT_TRUE(pic);
    EXPECT_NE(pic->Handle(), 0u);
    EXPECT_NE(OlePicture::fromImage(sample(1, 1))->Handle(), pic->Handle());
    // One inch is 2540 HIMETRIC units, so 16 * 2540 / 96 = 423.3 and 32 * 2540 / 96 = 846.7, each
    // rounded to the nearest. Going back, 423 gives 15.99 and thus 16 pixels again.
    EXPECT_EQ(pic->Width(), 423); // 16 px at 96 dpi in HIMETRIC
    EXPECT_EQ(pic->Height(), 847);
    EXPECT_EQ(himetricToPixels(pic->Width()), 16);
    EXPECT_EQ(OlePicture::fromImage(QImage()), nullptr);
    // No kind is passed here, and this pixmap with its transparent pixels is taken as an Icon.
    EXPECT_EQ(OlePicture::fromPixmap(QPixmap::fromImage(sample(4, 4)))->Type(), OlePicture::Icon);
    // Releasing empties the picture but leaves the object usable: it then reports handle 0 and the
    // type None.
    pic->release();
    EXPECT_EQ(pic->Handle(), 0u);
    EXPECT_EQ(pic->Type(), OlePicture::None);

    QTemporaryDir dir;
    struct Case {
        const char* file;
        int type;
    };
    for (const Case& c : {Case{"a.ico", OlePicture::Icon}, Case{"a.bmp", OlePicture::Bitmap},
                          Case{"a.jpg", OlePicture::Bitmap}, Case{"a.gif", OlePicture::Bitmap}}) {
        const QString path = dir.filePath(QLatin1String(c.file));
        // Which formats can be written depends on the installed Qt plugins, so a format without a
        // writer is skipped rather than failed.
        if (!QImageWriter::supportedImageFormats().contains(QFileInfo(path).suffix().toLatin1())) continue;
        ASSERT_TRUE(sample(8, 8).save(path)) << c.file;
        const auto p = OlePicture::load(path);
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(p->Type(), c.type) << c.file;
        // Only the size is compared, because JPEG is lossy and would not return the same pixels.
        EXPECT_EQ(p->image().size(), QSize(8, 8)) << c.file;
    }
    EXPECT_EQ(OlePicture::load(dir.filePath("missing.bmp")), nullptr);
}

} // namespace
