/*
 * Keeps named values in a list and turns them into a self-contained byte block and back. On the
 * way out, tagOf picks a one-byte type tag for each value and writeValue appends its payload; on
 * the way in, parse splits the block into entries and readValue decodes them. The two sides mirror
 * each other field by field, so a change to one needs the same change in the other. Numbers are
 * little-endian, and each entry carries its length in front. Loading fills a separate list first,
 * so a block that fails to parse leaves the bag as it was.
 */
#include "PropertyBag.h"

#include "platform/com/ComError.h"
#include "platform/ui/OleFont.h"
#include "platform/ui/OlePicture.h"

#include <QtEndian>
#include <cstring>

namespace platform::ui {

void PropertyBag::writeProperty(const QString& key, const QVariant& value, const QVariant& defaultValue) {
    // The old entry goes first in every case: writing a key again moves it to the end of the list,
    // and writing its default value removes it from the bag.
    entries_.removeIf(
        [&](const QPair<QString, QVariant>& e) { return e.first.compare(key, Qt::CaseInsensitive) == 0; });
    // An invalid default switches this shortcut off, and the value is then stored whatever it is.
    if (defaultValue.isValid() && value == defaultValue) return;
    entries_.append({key, value});
}

QVariant PropertyBag::readProperty(const QString& key, const QVariant& defaultValue) const {
    // Loaded data is not checked for repeated keys; if a key occurs twice, the first entry wins.
    for (const auto& e : entries_)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) return e.second;
    return defaultValue;
}

bool PropertyBag::contains(const QString& key) const {
    for (const auto& e : entries_)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList PropertyBag::keys() const {
    QStringList out;
    for (const auto& e : entries_)
        out << e.first;
    return out;
}

namespace {

// Besides opening a block, this prefix is how readValue recognises a nested bag inside a byte
// array.
const QByteArray kMagic("TWPB");
constexpr quint8 kVersion = 1;

// These numbers are written into the stored data, so an existing tag must keep its value or older
// blocks would be read as another type.
enum Tag : quint8 {
    TEmpty = 0,
    TBool = 1,
    TInt = 2,
    TUInt = 3,
    TLong = 4,
    TULong = 5,
    TDouble = 6,
    TText = 7,
    TBytes = 8,
    TQFont = 9,
    TPicture = 10,
    TFont = 11,
};

// Returns the tag for a value's type, or -1 when the type cannot be stored. Narrow types share the
// tag of a wider one and come back as that: a short returns as an int, a float as a double.
int tagOf(const QVariant& v) {
    if (!v.isValid()) return TEmpty;
    // The two pointer types get their type ids at run time, so they cannot be case labels in the
    // switch below.
    if (v.metaType() == QMetaType::fromType<OlePicturePtr>()) return TPicture;
    if (v.metaType() == QMetaType::fromType<OleFontPtr>()) return TFont;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return TBool;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return TInt;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return TUInt;
    case QMetaType::LongLong:
    case QMetaType::Long:
        return TLong;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return TULong;
    case QMetaType::Double:
    case QMetaType::Float:
        return TDouble;
    case QMetaType::QString:
        return TText;
    case QMetaType::QByteArray:
        return TBytes;
    case QMetaType::QFont:
        return TQFont;
    default:
        return -1;
    }
}

class Writer {
public:
    QByteArray out;
    void u8(quint8 v) { out.append(char(v)); }
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    void u64(quint64 v) {
        char b[8];
        qToLittleEndian(v, b);
        out.append(b, 8);
    }
    // The length goes first as four bytes, because the content may hold any byte and so could not
    // be ended by a marker.
    void bytes(const QByteArray& b) {
        u32(quint32(b.size()));
        out.append(b);
    }
    // The length counts UTF-8 bytes, not characters: a single "é" is written as 02 00 00 00 C3 A9.
    void text(const QString& s) { bytes(s.toUtf8()); }
};

// Walks over a buffer it does not own, which must outlive it. The reads all go through take, which
// checks the remaining length before it moves, so a failed read returns false without passing the
// end. Byte arrays and texts are copied out and stay valid after the buffer has gone.
class Reader {
public:
    Reader(const char* p, qsizetype n) : p_(p), end_(p + n) {}
    bool atEnd() const { return p_ == end_; }
    qsizetype left() const { return end_ - p_; }
    bool take(qsizetype n, const char*& at) {
        // The length is compared with what is left instead of being added to the pointer, which
        // could overflow. A negative n can arise where qsizetype has 32 bits and a stored length
        // exceeds its range.
        if (n < 0 || left() < n) return false;
        at = p_;
        p_ += n;
        return true;
    }
    bool u8(quint8& v) {
        const char* at;
        if (!take(1, at)) return false;
        v = quint8(*at);
        return true;
    }
    bool u32(quint32& v) {
        const char* at;
        if (!take(4, at)) return false;
        v = qFromLittleEndian<quint32>(at);
        return true;
    }
    bool u64(quint64& v) {
        const char* at;
        if (!take(8, at)) return false;
        v = qFromLittleEndian<quint64>(at);
        return true;
    }
    bool bytes(QByteArray& b) {
        quint32 n;
        const char* at;
        if (!u32(n) || !take(qsizetype(n), at)) return false;
        b = QByteArray(at, qsizetype(n));
        return true;
    }
    bool text(QString& s) {
        QByteArray b;
        if (!bytes(b)) return false;
        s = QString::fromUtf8(b);
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

void writePicture(Writer& w, const OlePicturePtr& pic) {
    // A released picture is written like a null pointer, as the single byte 0, and both read back
    // as a null pointer.
    if (!pic || pic->Handle() == 0) {
        w.u8(OlePicture::None);
        return;
    }
    const QImage& img = pic->image();
    w.u8(quint8(pic->Type()));
    w.u32(quint32(img.width()));
    w.u32(quint32(img.height()));
    for (int y = 0; y < img.height(); ++y) {
        // Reading a row as QRgb relies on the ARGB32 format that OlePicture converts to. Pixels go
        // out one by one, without row padding: a picture of 2 by 1 takes 1 + 8 + 8 = 17 bytes.
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            w.u32(row[x]);
    }
}

bool readPicture(Reader& r, QVariant& out) {
    quint8 type;
    if (!r.u8(type)) return false;
    if (type == OlePicture::None) {
        out = QVariant::fromValue(OlePicturePtr());
        return true;
    }
    if (type != OlePicture::Bitmap && type != OlePicture::Icon) return false;
    quint32 w, h;
    if (!r.u32(w) || !r.u32(h) || w == 0 || h == 0 || w > 32768 || h > 32768) return false;
    // Worked out in 64 bits, since 32768 * 32768 * 4 is 4294967296 and does not fit in 32.
    // Comparing it with the bytes left before creating the image means that a short block with
    // large dimensions is refused without allocating for them.
    const qint64 need = qint64(w) * qint64(h) * 4;
    if (need > r.left()) return false;
    QImage img(int(w), int(h), QImage::Format_ARGB32);
    for (int y = 0; y < int(h); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < int(w); ++x) {
            quint32 px = 0;
            // The result needs no check: the size test above has made sure that all the pixels are
            // there.
            r.u32(px);
            row[x] = px;
        }
    }
    out = QVariant::fromValue(OlePicture::fromImage(img, type));
    return true;
}

// Appends the tag and then the payload. A type without a tag raises TypeMismatch, which ends
// contents() as a whole, so no block with a value left out is ever returned.
void writeValue(Writer& w, const QVariant& v) {
    const int tag = tagOf(v);
    if (tag < 0)
        throw com::ComError(com::err::TypeMismatch, com::RuntimeErrorText(com::err::TypeMismatch),
                            QStringLiteral("PropertyBag"));
    w.u8(quint8(tag));
    switch (tag) {
    case TEmpty:
        break;
    case TBool:
        w.u8(v.toBool() ? 1 : 0);
        break;
    case TInt:
        // Negative numbers keep their two's complement bits: -1 is written as FF FF FF FF, and
        // readValue casts it back through qint32.
        w.u32(quint32(v.toInt()));
        break;
    case TUInt:
        w.u32(v.toUInt());
        break;
    case TLong:
        w.u64(quint64(v.toLongLong()));
        break;
    case TULong:
        w.u64(v.toULongLong());
        break;
    case TDouble: {
        const double d = v.toDouble();
        quint64 bits;
        // Copying the bits keeps the double exact, including negative zero, which a textual form
        // could lose.
        std::memcpy(&bits, &d, 8);
        w.u64(bits);
        break;
    }
    case TText:
        w.text(v.toString());
        break;
    case TBytes:
        w.bytes(v.toByteArray());
        break;
    case TQFont:
        w.text(v.value<QFont>().toString());
        break;
    case TPicture:
        writePicture(w, v.value<OlePicturePtr>());
        break;
    case TFont: {
        const OleFontPtr f = v.value<OleFontPtr>();
        // A presence byte tells a null font pointer from a font whose attributes all have their
        // defaults.
        w.u8(f ? 1 : 0);
        if (!f) break;
        w.text(f->Name());
        w.u64(quint64(f->SizeUnits()));
        w.u32(quint32(f->Weight()));
        w.u32(quint32(f->Charset()));
        // Three flags share one byte: italic with strikethrough gives 1 + 4 = 5. Bold is missing
        // because the weight already carries it.
        w.u8(quint8((f->Italic() ? 1 : 0) | (f->Underline() ? 2 : 0) | (f->Strikethrough() ? 4 : 0)));
        break;
    }
    }
}

// TooDeep is kept apart from Damaged because readValue treats them differently in a nested bag:
// damage leaves the value as plain bytes, too much depth fails the whole load.
enum class Parsed { Ok, Damaged, TooDeep };

// Declared ahead because readValue and parse call each other for nested bags.
Parsed parse(const QByteArray& bytes, int depth, QList<QPair<QString, QVariant>>& entries);

// Decodes one value and returns false on any failure; tooDeep is set as well when the nesting
// limit was the cause, so that parse can report it upwards.
bool readValue(Reader& r, int depth, QVariant& out, bool& tooDeep) {
    quint8 tag;
    if (!r.u8(tag)) return false;
    switch (tag) {
    case TEmpty:
        out = QVariant();
        return true;
    case TBool: {
        quint8 b;
        // Values other than 0 and 1 are refused as damage instead of being taken as true.
        if (!r.u8(b) || b > 1) return false;
        out = bool(b);
        return true;
    }
    case TInt:
    case TUInt: {
        quint32 v;
        if (!r.u32(v)) return false;
        out = tag == TInt ? QVariant(qint32(v)) : QVariant(v);
        return true;
    }
    case TLong:
    case TULong:
    case TDouble: {
        quint64 v;
        if (!r.u64(v)) return false;
        if (tag == TLong) {
            out = QVariant(qint64(v));
        } else if (tag == TULong) {
            out = QVariant(v);
        } else {
            double d;
            std::memcpy(&d, &v, 8);
            out = d;
        }
        return true;
    }
    case TText: {
        QString s;
        if (!r.text(s)) return false;
        out = s;
        return true;
    }
    case TBytes: {
        QByteArray b;
        if (!r.bytes(b)) return false;
        // A nested bag is walked now, so that a reader going down the nesting never goes
        // deeper than allowed. A damaged one stays plain bytes: whoever loads it finds out.
        if (b.startsWith(kMagic)) {
            // The inner entries are thrown away after the walk, which serves only to check the
            // depth; the caller gets the raw bytes and can load them into a bag of their own.
            QList<QPair<QString, QVariant>> inner;
            if (parse(b, depth + 1, inner) == Parsed::TooDeep) {
                tooDeep = true;
                return false;
            }
        }
        out = b;
        return true;
    }
    case TQFont: {
        QString s;
        QFont f;
        if (!r.text(s) || !f.fromString(s)) return false;
        out = f;
        return true;
    }
    case TPicture:
        return readPicture(r, out);
    case TFont: {
        quint8 present;
        if (!r.u8(present) || present > 1) return false;
        if (!present) {
            out = QVariant::fromValue(OleFontPtr());
            return true;
        }
        QString name;
        quint64 size;
        quint32 weight, charset;
        quint8 flags;
        // All fields are read before the font is created, so a truncated entry never yields a
        // half-filled one.
        if (!r.text(name) || !r.u64(size) || !r.u32(weight) || !r.u32(charset) || !r.u8(flags)) return false;
        auto f = std::make_shared<OleFont>();
        f->setName(name);
        f->setSizeUnits(qint64(size));
        f->setWeight(int(weight));
        f->setCharset(int(charset));
        // Each flag is masked out separately; bits above 4 are ignored.
        f->setItalic(flags & 1);
        f->setUnderline(flags & 2);
        f->setStrikethrough(flags & 4);
        out = QVariant::fromValue(f);
        return true;
    }
    default:
        return false;
    }
}

Parsed parse(const QByteArray& bytes, int depth, QList<QPair<QString, QVariant>>& entries) {
    // The outermost bag has depth 1, so a bag at exactly kMaxDepth is still accepted. Testing this
    // first also bounds the recursion between parse and readValue.
    if (depth > PropertyBag::kMaxDepth) return Parsed::TooDeep;
    if (bytes.size() > PropertyBag::kMaxBytes) return Parsed::Damaged;
    bool tooDeep = false;
    // The lambda gives the many failure exits one common place below, where tooDeep decides which
    // result they become. On failure, entries may already hold the values read so far, so callers
    // must not use it then.
    const bool ok = [&] {
        Reader r(bytes.constData(), bytes.size());
        const char* magic;
        quint8 version;
        quint32 count;
        if (!r.take(kMagic.size(), magic) ||
            std::memcmp(magic, kMagic.constData(), size_t(kMagic.size())) != 0)
            return false;
        if (!r.u8(version) || version != kVersion || !r.u32(count)) return false;
        // Every entry needs at least its length word.
        if (qint64(count) * 4 > r.left()) return false;
        for (quint32 i = 0; i < count; ++i) {
            quint32 len;
            const char* at;
            if (!r.u32(len) || !r.take(qsizetype(len), at)) return false;
            // Each entry gets a reader limited to its own length, so a wrong length inside a value
            // cannot reach into the next entry. The atEnd() test below refuses the opposite case,
            // bytes left over after the value.
            Reader e(at, qsizetype(len));
            QString name;
            QVariant value;
            if (!e.text(name)) return false;
            if (!readValue(e, depth, value, tooDeep) || !e.atEnd()) return false;
            entries.append({name, value});
        }
        // Bytes after the last counted entry make the block damaged too.
        return r.atEnd();
    }();
    if (ok) return Parsed::Ok;
    return tooDeep ? Parsed::TooDeep : Parsed::Damaged;
}

} // namespace

bool PropertyBag::canStore(const QVariant& value) {
    // Asks the same function as writeValue, so a value accepted here does not raise TypeMismatch
    // in contents().
    return tagOf(value) >= 0;
}

// Builds the block from the prefix, the version, the entry count and the entries. An empty bag
// takes 4 + 1 + 4 = 9 bytes; one entry "A" holding true adds a length word of 4, then 5 for the
// name, 1 for the tag and 1 for the value, 20 in all.
QByteArray PropertyBag::contents() const {
    Writer w;
    w.out.append(kMagic);
    w.u8(kVersion);
    w.u32(quint32(entries_.size()));
    for (const auto& e : entries_) {
        // An entry is built in its own buffer because its length must be written before its
        // content.
        Writer entry;
        entry.text(e.first);
        writeValue(entry, e.second);
        w.bytes(entry.out);
    }
    return w.out;
}

void PropertyBag::setContents(const QByteArray& bytes) {
    QList<QPair<QString, QVariant>> entries;
    // Damage and excessive nesting end in the same InvalidCall error.
    if (parse(bytes, 1, entries) != Parsed::Ok)
        throw com::ComError(com::err::InvalidCall, QStringLiteral("The data is not a property bag"),
                            QStringLiteral("PropertyBag"));
    entries_ = std::move(entries);
}

} // namespace platform::ui
