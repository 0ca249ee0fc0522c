#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Reads an import file line by line as text of the ANSI code page, a UTF-8 byte order mark before
// the first line left out. A line ends at CR LF, at a CR alone or at an LF alone, so files written
// on any system read the same; a last line without an end is a line too, and a file that ends with
// a line end has no empty line after it. Empty lines are lines: they are counted and handed out as
// empty texts. Lines are numbered from 1.
//
// The reader counts the bytes it has taken from the file, line ends included, as a 64-bit number,
// so a caller can show progress against `Size()` whatever the file's line ends and length.
class ImportLineReader {
public:
    ImportLineReader() = default;
    ImportLineReader(const ImportLineReader&) = delete;
    ImportLineReader& operator=(const ImportLineReader&) = delete;

    // Opens the file for reading and takes its length; false (with `ErrorString`) when it cannot
    // be opened. Opening again starts over with a fresh count.
    bool Open(const QString& path);
    void Close();

    // True when no line is left, and also after a read error.
    bool AtEnd();
    // The next line without its end. False at the end of the file, and on a read error
    // (`HasError` then tells which), when `line` is left empty.
    bool ReadLine(QString& line);

    // The number of the line last read; 0 before the first.
    qint64 LineNumber() const { return lineNumber_; }
    // The bytes taken from the file so far, line ends included.
    qint64 BytesRead() const { return bytesRead_; }
    // The file's length in bytes when it was opened.
    qint64 Size() const { return size_; }
    // The whole percentage of the file read so far, 0 to 100 (0 for an empty file).
    int Percent() const;

    bool HasError() const { return error_; }
    QString ErrorString() const { return errorString_; }

private:
    // Makes sure the buffer holds at least one unread byte, or that the file is exhausted.
    bool Fill();

    QFile file_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool eof_ = true;
    bool error_ = false;
    QString errorString_;
    qint64 lineNumber_ = 0;
    qint64 bytesRead_ = 0;
    qint64 size_ = 0;
};
