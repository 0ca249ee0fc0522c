#pragma once

#include "HTTPFormElement.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// A set of named text fields sent to a web service as one form-urlencoded HTTP/1.0 POST. Post
// reports its steps through StateChange, lets the event loop run between them and keeps the
// service's answer in Response. The address is "http://", a host (a ":port" may follow it), "/"
// and a path.
class HTTPForm : public QObject {
    Q_OBJECT
public:
    // Result codes of Post.
    enum Result : qint32 {
        ConnectFailed = 1, // no connection, or an address Post cannot take
        HandleFailed = 2,  // no HTTP handle could be made
        ReadFailed = 4,    // the answer broke off
        Success = 5,       // status 200 and the whole answer read; also a form with no fields
        SendFailed = 6,    // the request failed, no status came, or the status was not 200
    };
    // MaxIndex of every StateChange.
    static constexpr qint32 MaxIndex = 5;

    explicit HTTPForm(QObject* parent = nullptr);
    ~HTTPForm() override;

    qint32 Count() const { return qint32(elements_.size()); }
    // The element of that name (letter case ignored); raises run-time error 5 when there is none.
    HTTPFormElement& Item(const QString& name);
    // The elements in the order they were added.
    QList<HTTPFormElement*> NewEnum() const;

    const QString& RemoteURL() const { return RemoteURL_; }
    void setRemoteURL(const QString& url) { RemoteURL_ = url; }
    // The body of the service's answer after the last Post; empty after a refused status.
    const QString& Response() const { return Response_; }
    // Milliseconds for connecting and for a send or receive that stalls; 0 when made, which
    // posts with the default of 30000.
    qint32 Timeout() const { return Timeout_; }
    void setTimeout(qint32 ms) { Timeout_ = ms; }

    // Appends a field; raises run-time error 457 when the name is there already (in any case).
    void Add(const QString& name, const QString& value);
    void Clear();
    // Removes the field of that name; raises run-time error 5 when there is none.
    void Remove(const QString& name);

    // Sends the form and returns a Result. No fields: Success at once, with no event and no
    // connection.
    qint32 Post();

    // The pairs name=encoded value joined by "&".
    QString BuildBody() const;
    // The value's Windows-1252 bytes, letters, digits, "_" and "-" as they are and every other
    // byte as "%" and two upper-case hex digits.
    static QString URLEncode(const QString& value);
    // The text up to its first NUL.
    static QString CutAtNul(const QString& text);

signals:
    void StateChange(const QString& StateName, qint32 CurrentIndex, qint32 MaxIndex);

private:
    qsizetype indexOf(const QString& name) const;
    void Raise(const QString& state, qint32 index);

    std::vector<std::unique_ptr<HTTPFormElement>> elements_;
    QString RemoteURL_;
    QString Response_;
    qint32 Timeout_ = 0;
};
