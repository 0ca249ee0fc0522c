#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace cvcomm121 {

// States of a CSocket (1 and 3 are never entered).
namespace SocketState {
inline constexpr qint32 Closed = 0;
inline constexpr qint32 Listening = 2;
inline constexpr qint32 ResolvingHost = 4;
inline constexpr qint32 HostResolved = 5;
inline constexpr qint32 Connecting = 6;
inline constexpr qint32 Connected = 7;
inline constexpr qint32 Closing = 8;
inline constexpr qint32 Error = 9;
} // namespace SocketState

// Type codes of GetData and PeekData (the variant type numbers the callers know).
namespace DataType {
inline constexpr qint32 Integer = 2;
inline constexpr qint32 Long = 3;
inline constexpr qint32 Single = 4;
inline constexpr qint32 Double = 5;
inline constexpr qint32 Currency = 6;
inline constexpr qint32 Date = 7;
inline constexpr qint32 String = 8;
inline constexpr qint32 Boolean = 11;
inline constexpr qint32 Byte = 17;
inline constexpr qint32 ByteArray = 8209;
} // namespace DataType

// The library's event-driven socket: one non-blocking IPv4 socket (TCP, or UDP with Protocol 1)
// that never blocks its caller on the network. Name look-ups run asynchronously; everything the
// network does arrives as a notification through modSocket's hidden window and becomes a state
// change and an event, raised on the owning thread while it pumps messages.
//
// Always owned through a shared_ptr (Create): the support module hands the object a counted
// reference for the length of each notification, so a handler may release it safely.
//
// Data that came with the peer's close stays in the receive buffer after the close, so a reply
// the server sent just before closing can still be fetched with GetData.
class CSocket : public std::enable_shared_from_this<CSocket> {
public:
    // Starts the socket service when needed; its failure is raised.
    static std::shared_ptr<CSocket> Create();
    ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // --- properties ----------------------------------------------------------------------------
    qint32 BytesReceived() const { return bytesReceived_; }
    QString LocalHostName() const { return localHostName_; }
    QString LocalIP() const { return localIP_; }
    qint32 LocalPort() const { return localPort_; }
    void LocalPort(qint32 NewValue) { localPort_ = NewValue; }
    qint32 Protocol() const { return protocol_; }
    void Protocol(qint32 NewValue); // only while there is no socket handle
    qint32 RemotePort() const { return remotePort_; }
    void RemotePort(qint32 NewValue) { remotePort_ = NewValue; }
    QString RemoteHostIP() const { return remoteHostIP_; }
    QString RemoteHost() const { return remoteHost_; }
    void RemoteHost(const QString& NewValue);
    qint32 SocketHandle() const { return socketHandle_; }
    qint32 State() const { return state_; }

    // --- methods -------------------------------------------------------------------------------
    // Missing optional arguments are invalid QVariants.
    void Accept(qint32 RequestID);
    void Bind(const QVariant& lLocalPort = {}, const QVariant& sLocalIp = {});
    void CloseSocket();
    void Connect(const QVariant& sRemoteHost = {}, const QVariant& lRemotePort = {});
    // Moves received bytes into vData (as text of the ANSI code page unless vType asks for
    // another type); with 0 < maxLen the first maxLen bytes only. An empty buffer leaves vData
    // as it is.
    void GetData(QVariant& vData, const QVariant& vType = {}, const QVariant& maxLen = {});
    void GetData(QString& vData, qint32 maxLen = 0);
    void Listen();
    void PeekData(QVariant& vData, const QVariant& vType = {}, const QVariant& maxLen = {});
    // Text goes as bytes of the ANSI code page, a QByteArray unchanged, numbers in memory order.
    void SendData(const QVariant& vData);

    // --- events --------------------------------------------------------------------------------
    std::function<void()> OnClose;
    std::function<void()> OnConnect;
    std::function<void(qint32 RequestID)> OnConnectionRequest;
    std::function<void(qint32 bytesTotal)> OnDataArrival;
    std::function<void(qint16 Number, QString& Description, qint32 Scode, const QString& Source,
                       const QString& HelpFile, qint32 HelpContext, bool& CancelDisplay)>
        OnError;
    std::function<void()> OnSendComplete;
    std::function<void(qint32 bytesSent, qint32 bytesRemaining)> OnSendProgress;

    // --- library-internal, called by modSocket's window procedure --------------------------------
    void pPostSocketEvent(qint32 event, qint32 error);
    void pPostGetHostEvent(qint32 lookupHandle, quint32 address, QString& hostName, qint32& error);
    void pDestroySocket();

    // Library-internal, for the command exchange: the received bytes in place, and then their
    // removal, as GetData of a byte array would take them, but without a copy and keeping the
    // buffer's memory for the next read.
    QByteArrayView ReceivedBytes() const { return receiveBuffer_; }
    void DiscardReceived();

    // For tests: the bytes waiting in the send buffer.
    qint32 PendingSendBytes() const { return static_cast<qint32>(sendBuffer_.size()); }

private:
    CSocket();

    void ReadBufferSizes();
    void TakeData(QVariant& vData, bool peek, const QVariant& vType, const QVariant& maxLen);
    qint32 RecvToBuffer();
    void SendBuffered();
    bool EnsureSocket();
    qint32 CreateSocketHandle();
    void DestroyHandle();
    void ConnectTo(quint32 address);
    void RaiseError(qint32 number, const QString& source);
    void RaiseOnError(qint32 number, QString description, const QString& source);

    qint32 protocol_ = 0;
    qint32 state_ = SocketState::Closed;
    qint32 socketHandle_ = -1;
    QString remoteHost_;
    QString remoteHostIP_;
    qint32 remotePort_ = 0;
    QString localHostName_;
    QString localIP_;
    qint32 localPort_ = 0;
    qint32 bytesReceived_ = 0;
    QByteArray receiveBuffer_;
    QByteArray sendBuffer_;
    bool sendCompleteOwed_ = false;
    qint32 pendingAction_ = 0; // 0 connect, 1 send
    qint32 lookupHandle_ = 0;
    qint32 receiveSize_ = 0;
    bool bound_ = false;
    bool broadcast_ = false;
    qint32 maxDatagramSize_ = 0;
};

} // namespace cvcomm121
