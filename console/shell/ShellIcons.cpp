/*
 * Paints simple lettered tiles and serves them from image lists, one per size, each filled at its
 * first request and kept for the rest of the run. All lists are filled from the same key sequence,
 * which lets IconIndex search a single one.
 */
#include "ShellIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace ShellIcons {

namespace {

// The keys the main window, its menus, toolbar, status bar and navigation bar ask for.
const QStringList& keys() {
    // The order here sets the icon positions, so a key put in the middle shifts those after it.
    static const QStringList k = {
        "ARROWBACK",    "ARROWFORWARD",  "BUGREPORT",     "CLEAR",      "CONNECT",          "CORVANE",
        "CUSTOMDOMAIN", "CUSTOMMAILBOX", "DELETE",        "DISCONNECT", "DOCUMENTVARNHOLT", "DOMAIN",
        "EXPORTLIST",   "HOME",          "IMPORT",        "MAILBOX",    "MAILBOXSEARCH",    "MAILINGLIST",
        "OPTIONS",      "POP3CONNECTOR", "PROPERTIES",    "REFRESH",    "SECURITYNOCONFIG", "SECURITYOFF",
        "SECURITYON",   "SERVERLIST",    "UNDELIVERABLE", "UPDATE"};
    return k;
}

// A plain tile with the key's first letter: neutral, but one key still looks unlike another.
QPixmap tile(const QString& key, int size) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    if (key == QLatin1String("CLEAR")) return p;
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hash picks only the hue, 0 to 359. DELETE and DISCONNECT share the letter D, so the hue
    // is all that can tell them apart.
    const QColor fill = QColor::fromHsv(int(qHash(key) % 360), 40, 225);
    painter.setPen(QColor(110, 110, 110));
    painter.setBrush(fill);
    // The half pixel inset keeps the one pixel outline whole inside the pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setPixelSize(qMax(8, size * 5 / 8));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, key.left(1));
    return p;
}

} // namespace

platform::comctl::ImageList* imageList(int size) {
    static QHash<int, platform::comctl::ImageList*> lists;
    // Done before the lookup, so a size such as 20 shares the 16 pixel list and adds no entry.
    if (size != 16 && size != 24 && size != 32 && size != 48) size = 16;
    // A first lookup inserts a null pointer, and the reference lets the new list be stored
    // straight into the hash.
    platform::comctl::ImageList*& list = lists[size];
    if (!list) {
        list = new platform::comctl::ImageList(size);
        for (const QString& key : keys())
            list->add(key, tile(key, size));
    }
    return list;
}

int IconIndex(const QString& key) {
    return imageList(24)->indexOf(key);
}

} // namespace ShellIcons
