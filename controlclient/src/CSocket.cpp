/*
 * Drives one non-blocking socket from two sides. Public calls such as Connect, Listen and SendData
 * create the handle on demand and start work, while the two pPost methods receive the results of
 * that work, change state_ and raise the events. Received bytes collect in receiveBuffer_ until
 * GetData takes them; outgoing bytes wait in sendBuffer_ until SendBuffered gets them out. A host
 * name takes a detour through an asynchronous look-up, and pendingAction_ remembers whether to
 * connect or to send once the address is known. Almost everything hangs on socketHandle_, where -1
 * means that there is no socket.
 */
#include "CSocket.h"

#include "modSocket.h"
#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/winsock/Winsock.h"

#include <QDateTime>
#include <cstring>

namespace cvcomm121 {

namespace winsock = platform::winsock;
namespace msgloop = platform::msgloop;
using platform::com::ComError;

namespace {

// The most one read of a stream takes from the socket.
constexpr int kStreamPiece = 256 * 1024;

const QString WrongStateText =
    QStringLiteral("Wrong protocol or connection state for the requested transaction or request.");
// SendData reports this number both when a stream has no handle and when Winsock says the handle
// is not a socket.
constexpr int WrongState = 40006;

// Dates travel as the 8-byte day count from 30 December 1899 that the callers' date type uses.
const QDateTime DateOrigin(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);

// Copies the value's memory as it stands, in the machine's byte order, so T must be a plain type
// without pointers. A qint16 of -1 becomes the two bytes FF FF.
template <class T> QByteArray bytesOf(T value) {
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// A value from the first bytes taken; bytes that were not taken read as zero.
template <class T> T valueOf(const QByteArray& taken) {
    // Starting from zero makes short input well defined: the single byte 05 read as a qint32 gives
    // 5 on a little-endian machine. Longer input is cut to the size of T.
    T value{};
    std::memcpy(&value, taken.constData(), std::min<size_t>(sizeof value, static_cast<size_t>(taken.size())));
    return value;
}

// Tests the text form, so a number and a string such as "80" both pass, while missing, null and
// empty values fail.
bool isNumeric(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    v.toString().trimmed().toDouble(&ok);
    return ok;
}

} // namespace

std::shared_ptr<CSocket> CSocket::Create() {
    return std::shared_ptr<CSocket>(new CSocket());
}

CSocket::CSocket() {
    // The result becomes the read size of datagram sockets in ReadBufferSizes.
    maxDatagramSize_ = modSocket::InitWinsockService();
}

CSocket::~CSocket() {
    // A look-up still under way must never report to this object once it is gone.
    modSocket::ForgetLookupBuffer(this);
    // Closing the handle can throw, and an exception leaving a destructor would end the program,
    // so it is swallowed here.
    if (socketHandle_ != -1) {
        try {
            pDestroySocket();
        } catch (...) {
        }
    }
    modSocket::ShutdownWinsockService();
}

void CSocket::Protocol(qint32 NewValue) {
    // The handle's type is fixed when it is created, so a change made while one is open is
    // silently ignored.
    if (socketHandle_ == -1) protocol_ = NewValue;
}

void CSocket::RemoteHost(const QString& NewValue) {
    remoteHost_ = NewValue;
    // A host name is only stored here. A dotted address also fills remoteHostIP_, which lets
    // SendBuffered send without a look-up.
    if (NewValue.isEmpty() || !winsock::IsDottedAddress(NewValue)) return;
    remoteHostIP_ = NewValue;
    // For datagrams this creates the socket if there is none, and from then on Protocol can't be
    // changed until the handle is gone.
    if (protocol_ != 1 || !EnsureSocket()) return;
    // Decided from the text alone: an address ending in .255 switches broadcasting on, and the
    // next one with another ending switches it off again.
    const bool wanted = NewValue.endsWith(QLatin1String(".255"));
    if (wanted == broadcast_) return;
    if (winsock::SetSocketOption(socketHandle_, winsock::Option::Broadcast, wanted ? 1 : 0) != 0)
        RaiseError(winsock::LastError(), QStringLiteral("CSocket.RemoteHost"));
    // Recorded only after the option was set, so a failed attempt is made again next time.
    broadcast_ = wanted;
}

// --- methods ---------------------------------------------------------------------------------

void CSocket::Accept(qint32 RequestID) {
    try {
        // The request number is the handle that OnConnectionRequest delivered. From here on this
        // object owns it and closes it in DestroyHandle.
        socketHandle_ = RequestID;
        receiveBuffer_.clear();
        bytesReceived_ = 0;
        quint32 address = 0;
        quint16 port = 0;
        if (winsock::GetSockName(socketHandle_, &address, &port) != 0)
            RaiseError(winsock::LastError(), QStringLiteral("CSocket.Accept"));
        localPort_ = modSocket::WordToUnsigned(port);
        localIP_ = winsock::InetNtoa(address);
        localHostName_ = localIP_;
        if (winsock::GetPeerName(socketHandle_, &address, &port) != 0)
            RaiseError(winsock::LastError(), QStringLiteral("CSocket.Accept"));
        remotePort_ = modSocket::WordToUnsigned(port);
        remoteHostIP_ = winsock::InetNtoa(address);
        remoteHost_ = remoteHostIP_;
        int type = 0;
        if (winsock::GetSocketOption(socketHandle_, winsock::Option::Type, &type) != 0)
            RaiseError(winsock::LastError(), QStringLiteral("CSocket.Accept"));
        // Winsock's type 1 is a stream, which is protocol 0 here. This has to be settled before
        // ReadBufferSizes, which picks the read size by protocol_.
        protocol_ = type == 1 ? 0 : 1;
        ReadBufferSizes();
        // Notifications find this object through the registration, so the state becomes Connected
        // only when that succeeded.
        if (modSocket::RegisterSocket(socketHandle_, this)) state_ = SocketState::Connected;
    } catch (const ComError& e) {
        // The error keeps its number and text but gets the public method's name as source,
        // whichever helper raised it.
        throw ComError(e.number(), e.description(), QStringLiteral("CSocket.Accept"));
    }
}

void CSocket::Bind(const QVariant& lLocalPort, const QVariant& sLocalIp) {
    if (!EnsureSocket()) return;
    try {
        // Arguments replace the stored address and port. A missing argument, or a port of 0 or
        // less, leaves the stored value in use.
        if (sLocalIp.isValid() && !sLocalIp.toString().isEmpty()) localIP_ = sLocalIp.toString();
        if (isNumeric(lLocalPort) && lLocalPort.toInt() > 0) localPort_ = lLocalPort.toInt();
        quint32 address = 0; // any
        if (!localIP_.isEmpty()) {
            if (!winsock::IsDottedAddress(localIP_))
                RaiseError(winsock::code::AddressNotAvailable, QStringLiteral("CSocket.Bind"));
            address = winsock::InetAddr(localIP_);
        }
        // With port 0 the system picks a free one; localPort_ keeps saying 0 until FdConnect reads
        // the real number.
        if (winsock::Bind(socketHandle_, address, modSocket::PortToWord(localPort_)) != 0)
            RaiseError(winsock::LastError(), QStringLiteral("CSocket.Bind"));
        // Tells Listen not to bind a second time. DestroyHandle clears it, as a new handle starts
        // unbound.
        bound_ = true;
    } catch (const ComError& e) {
        throw ComError(e.number(), e.description(), QStringLiteral("CSocket.Bind"));
    }
}

void CSocket::CloseSocket() {
    if (socketHandle_ == -1) return;
    try {
        // A look-up still under way would otherwise revive the closed socket when it completes.
        if (lookupHandle_ != 0) {
            modSocket::ForgetLookupBuffer(this);
            lookupHandle_ = 0;
        }
        // A connected socket closes in two steps: this call only starts the close, and FdClose
        // later frees the handle and raises OnClose. In other states, including a second call
        // while Closing, the handle goes at once and OnClose is not raised.
        if (state_ == SocketState::Connected) {
            state_ = SocketState::Closing;
            // Nothing more goes out once the sending side is shut.
            sendBuffer_.clear();
            sendCompleteOwed_ = false;
            // Only the sending side is shut, so bytes the peer still has under way can be read
            // until its own close arrives.
            winsock::ShutdownSocket(socketHandle_, winsock::ShutdownHow::Send);
        } else {
            pDestroySocket();
            state_ = SocketState::Closed;
        }
    } catch (...) {
    }
}

void CSocket::Connect(const QVariant& sRemoteHost, const QVariant& lRemotePort) {
    const QString source = QStringLiteral("CSocket.CSocket.Connect");
    auto self = weak_from_this().lock();
    if (!EnsureSocket()) return;
    if (sRemoteHost.isValid() && !sRemoteHost.toString().isEmpty()) remoteHost_ = sRemoteHost.toString();
    if (isNumeric(lRemotePort)) remotePort_ = lRemotePort.toInt();
    if (remoteHost_.isEmpty()) RaiseError(winsock::code::AddressNotAvailable, source);
    // Tells pPostGetHostEvent to connect, not to send, when the address arrives.
    pendingAction_ = 0;
    if (!winsock::IsDottedAddress(remoteHost_)) {
        state_ = SocketState::ResolvingHost;
        // Until the new look-up has its handle, an answer to an earlier one must not match in
        // pPostGetHostEvent.
        lookupHandle_ = 0;
        lookupHandle_ = modSocket::ResolveHost(remoteHost_, this);
        if (lookupHandle_ == 0) {
            // Copied before the socket is destroyed, so that the clean-up can't change the error
            // being reported.
            const modSocket::ErrorState e = modSocket::Err();
            pDestroySocket();
            throw ComError(e.number, e.description, source);
        }
        // The connection attempt goes on in pPostGetHostEvent, so failures after this point reach
        // the caller through OnError and not as an exception.
        return;
    }
    try {
        ConnectTo(winsock::InetAddr(remoteHost_));
    } catch (const ComError& e) {
        throw ComError(e.number(), e.description(), source);
    }
}

void CSocket::GetData(QVariant& vData, const QVariant& vType, const QVariant& maxLen) {
    try {
        TakeData(vData, false, vType, maxLen);
    } catch (const ComError& e) {
        throw ComError(e.number(), e.description(), QStringLiteral("CSocket.GetData"));
    }
}

void CSocket::GetData(QString& vData, qint32 maxLen) {
    QVariant v;
    GetData(v, QVariant(), maxLen > 0 ? QVariant(maxLen) : QVariant());
    // The variant stays invalid when nothing was buffered, and the caller's string is then left
    // untouched.
    if (v.isValid()) vData = v.toString();
}

void CSocket::Listen() {
    if (!EnsureSocket()) return;
    if (!bound_) {
        try {
            // Without an earlier Bind the stored properties decide where to listen; an empty
            // address means all local ones.
            Bind(localPort_, localIP_);
        } catch (...) {
            state_ = SocketState::Error;
            throw;
        }
    }
    if (winsock::Listen(socketHandle_, 5) != 0) {
        state_ = SocketState::Error;
        RaiseError(winsock::LastError(), QStringLiteral("CSocket.Listen"));
    }
    state_ = SocketState::Listening;
}

void CSocket::PeekData(QVariant& vData, const QVariant& vType, const QVariant& maxLen) {
    try {
        // Peeking leaves the bytes in the buffer, so a following GetData sees the same ones.
        TakeData(vData, true, vType, maxLen);
    } catch (const ComError& e) {
        throw ComError(e.number(), e.description(), QStringLiteral("CSocket.PeekData"));
    }
}

void CSocket::SendData(const QVariant& vData) {
    const QString source = QStringLiteral("CSocket.SendData");
    // Holds a reference through the call, because an OnSendProgress handler may drop the owner's
    // last one.
    auto self = weak_from_this().lock();
    // Only an error of this call decides between 40006 and the error's own number.
    winsock::SetLastError(0);
    try {
        // A datagram socket is created by its first send, whereas a stream must already have a
        // handle from Connect or Accept.
        if (protocol_ == 1) {
            if (!EnsureSocket()) return;
        } else if (socketHandle_ == -1) {
            throw ComError(WrongState, WrongStateText, source);
        }
        QByteArray bytes;
        switch (vData.metaType().id()) {
        case QMetaType::QString: {
            const QString text = vData.toString();
            // Empty text is refused with an error, while an empty QByteArray passes through to
            // SendBuffered.
            if (text.isEmpty())
                platform::com::RaiseRuntimeError(platform::com::err::SubscriptOutOfRange, source);
            bytes = platform::codepage::toAnsi(text);
            break;
        }
        case QMetaType::QByteArray:
            bytes = vData.toByteArray();
            break;
        case QMetaType::Bool:
            // True travels as a 16-bit -1, the bytes FF FF. TakeData accepts anything but zero as
            // true.
            bytes = bytesOf<qint16>(vData.toBool() ? -1 : 0);
            break;
        case QMetaType::Short:
        case QMetaType::UShort:
            // Unsigned values keep their bit pattern: 65535 goes out as the same bytes as -1.
            bytes = bytesOf<qint16>(static_cast<qint16>(vData.toInt()));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
            bytes = bytesOf<qint32>(static_cast<qint32>(vData.toLongLong()));
            break;
        case QMetaType::Float:
            bytes = bytesOf<float>(vData.toFloat());
            break;
        case QMetaType::Double:
            bytes = bytesOf<double>(vData.toDouble());
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            bytes = bytesOf<qint64>(vData.toLongLong());
            break;
        case QMetaType::QDateTime:
            // Milliseconds since the origin divided by those in a day: noon UTC on 1 January 1900
            // is 216000000 / 86400000 = 2.5. Local times are converted to UTC first.
            bytes = bytesOf<double>(static_cast<double>(DateOrigin.msecsTo(vData.toDateTime().toUTC())) /
                                    86400000.0);
            break;
        case QMetaType::UChar:
        case QMetaType::Char:
        case QMetaType::SChar:
            bytes = QByteArray(1, static_cast<char>(vData.toInt()));
            break;
        default:
            break;
        }
        // Appending keeps the order when an earlier send left bytes behind: those go out first.
        sendBuffer_.append(bytes);
        sendCompleteOwed_ = true;
        SendBuffered();
    } catch (const ComError& e) {
        if (e.number() == WrongState || winsock::LastError() == winsock::code::NotSocket)
            throw ComError(WrongState, WrongStateText, source);
        throw ComError(e.number(), e.description(), source);
    }
}

// --- notifications -----------------------------------------------------------------------------

void CSocket::pPostSocketEvent(qint32 event, qint32 error) {
    if (error > 0) {
        state_ = SocketState::Error;
        // The socket is gone before OnError runs, so the handler finds no handle and may start a
        // new connection. Unlike after a peer's close, unread bytes are dropped.
        pDestroySocket();
        RaiseOnError(error, modSocket::WinsockErrorText(error), QString());
        return;
    }
    switch (event) {
    case winsock::FdRead: {
        const qint32 n = RecvToBuffer();
        bytesReceived_ += n;
        // Reports all bytes held, not just this read: 50 new bytes behind 100 unread ones give
        // 150.
        if (n > 0 && OnDataArrival) OnDataArrival(static_cast<qint32>(receiveBuffer_.size()));
        break;
    }
    case winsock::FdWrite:
        // This event comes from the network when there is room again, and also from SendBuffered's
        // own posted message. Remaining bytes are sent first; only an empty buffer leads to
        // OnSendComplete.
        if (!sendBuffer_.isEmpty()) {
            SendBuffered();
        } else if (sendCompleteOwed_) {
            // Cleared before the handler runs, because a SendData inside it sets the flag anew for
            // its own bytes.
            sendCompleteOwed_ = false;
            if (OnSendComplete) OnSendComplete();
        }
        break;
    case winsock::FdAccept: {
        const winsock::Socket accepted = winsock::Accept(socketHandle_);
        // The number handed out is the new connection's handle, meant for Accept; -1 tells that
        // accepting failed.
        if (OnConnectionRequest) OnConnectionRequest(accepted == winsock::InvalidSocket ? -1 : accepted);
        break;
    }
    case winsock::FdConnect: {
        quint32 address = 0;
        quint16 port = 0;
        // The system may have chosen the local address and port while connecting, so they are read
        // back now.
        winsock::GetSockName(socketHandle_, &address, &port);
        localPort_ = modSocket::WordToUnsigned(port);
        localIP_ = winsock::InetNtoa(address);
        QByteArray name;
        localHostName_ =
            winsock::GetHostByAddr(address, &name) == 0 ? modSocket::AnsiTextAt(name.constData()) : localIP_;
        state_ = SocketState::Connected;
        if (OnConnect) OnConnect();
        break;
    }
    case winsock::FdClose: {
        // Everything the peer sent before its close is read and announced first. A read that
        // fails here only ends the reading: the socket is closed all the same, so nobody waits on
        // a connection that is gone.
        for (;;) {
            qint32 n = 0;
            try {
                n = RecvToBuffer();
            } catch (const ComError&) {
                break;
            }
            // Negative results were already thrown by RecvToBuffer, so this is the 0 that marks
            // the end of the stream.
            if (n <= 0) break;
            bytesReceived_ = static_cast<qint32>(receiveBuffer_.size());
            if (OnDataArrival) OnDataArrival(static_cast<qint32>(receiveBuffer_.size()));
            // The handler may have closed the socket, and then there is no handle left to read
            // from.
            if (socketHandle_ == -1) break;
        }
        if (state_ != SocketState::Closing) {
            state_ = SocketState::Closing;
            // When the peer closed first, waiting bytes get one last try. After our own
            // CloseSocket the state was already Closing and the buffer empty.
            if (!sendBuffer_.isEmpty() && socketHandle_ != -1) {
                try {
                    SendBuffered();
                } catch (const ComError&) {
                }
            }
        }
        // Unlike every other way of destroying the socket, the received bytes stay: a reply that
        // came together with the close is still there for GetData.
        DestroyHandle();
        // Set before OnClose, so a handler that connects again doesn't have its new state
        // overwritten.
        state_ = SocketState::Closed;
        if (OnClose) OnClose();
        break;
    }
    default:
        break;
    }
}

void CSocket::pPostGetHostEvent(qint32 lookupHandle, quint32 address, QString& hostName, qint32& error) {
    if (error != 0) {
        state_ = SocketState::Error;
        RaiseOnError(error, modSocket::WinsockErrorText(error), QString());
        return;
    }
    // Answers to a look-up that was since replaced or cancelled are dropped here.
    if (lookupHandle == 0 || lookupHandle != lookupHandle_) return;
    state_ = SocketState::HostResolved;
    remoteHost_ = hostName;
    remoteHostIP_ = winsock::InetNtoa(address);
    if (pendingAction_ == 0) {
        try {
            ConnectTo(address);
        } catch (const ComError& e) {
            // No caller is waiting for this connect, so its failure becomes an event.
            RaiseOnError(e.number(), e.description(), QStringLiteral("CSocket.pPostGetHostEvent"));
        }
    } else {
        // remoteHostIP_ is filled by now, so the buffered bytes go straight out and no second
        // look-up starts.
        SendBuffered();
    }
}

void CSocket::DiscardReceived() {
    // The memory stays for the next read, unless reads piled up before anyone took them and
    // the buffer grew past two pieces: that much is not kept for the connection's life.
    if (receiveBuffer_.capacity() > 2 * kStreamPiece)
        receiveBuffer_ = QByteArray();
    else
        receiveBuffer_.resize(0);
    bytesReceived_ = 0;
}

void CSocket::pDestroySocket() {
    // Also drops what was received; state_ is left as it is.
    receiveBuffer_.clear();
    DestroyHandle();
}

// --- internals ---------------------------------------------------------------------------------

void CSocket::DestroyHandle() {
    if (socketHandle_ == -1) return;
    // Bytes not yet sent belong to the connection that is going; the next one starts clean.
    sendBuffer_.clear();
    sendCompleteOwed_ = false;
    const qint32 handle = socketHandle_;
    // The registration goes before the handle is closed, since the system may give the same number
    // to another socket afterwards.
    modSocket::ForgetSocket(handle);
    // The fields are reset ahead of the close, so the object already counts as having no socket if
    // closing raises an error.
    socketHandle_ = -1;
    bound_ = false;
    broadcast_ = false;
    if (winsock::CloseSocket(handle) != 0)
        RaiseError(winsock::LastError(), QStringLiteral("CSocket.pDestroySocket"));
}

void CSocket::ReadBufferSizes() {
    if (protocol_ == 1) {
        // A datagram must be read in one piece, because Winsock discards what doesn't fit the
        // buffer.
        receiveSize_ = maxDatagramSize_;
    } else {
        int receive = 0;
        int send = 0;
        winsock::GetSocketOption(socketHandle_, winsock::Option::ReceiveBuffer, &receive);
        winsock::GetSocketOption(socketHandle_, winsock::Option::SendBuffer, &send);
        receiveSize_ = receive;
    }
    // A read call of 0 bytes would look like the peer's close.
    if (receiveSize_ <= 0) receiveSize_ = 8192;
}

void CSocket::TakeData(QVariant& vData, bool peek, const QVariant& vType, const QVariant& maxLen) {
    if (receiveBuffer_.isEmpty()) return;
    // 0, a negative number or more than is held all mean everything: of 4 bytes, a limit of 3
    // takes 3 and a limit of 10 takes 4.
    const qint32 max = isNumeric(maxLen) ? maxLen.toInt() : 0;
    // A copy of what is taken: the buffer keeps its memory for the next read.
    const QByteArray taken(receiveBuffer_.constData(),
                           max > 0 && max <= receiveBuffer_.size() ? max : receiveBuffer_.size());
    if (!peek) {
        // All taken bytes leave the buffer, even if the requested type uses only the first few. To
        // read one 4-byte Long from a longer buffer, the caller passes 4 as maxLen.
        receiveBuffer_.remove(0, taken.size());
        if (receiveBuffer_.isEmpty()) DiscardReceived();
    }
    if (!vType.isValid() || vType.isNull()) {
        vData = platform::codepage::fromAnsi(taken);
    } else {
        switch (vType.toInt()) {
        case DataType::ByteArray:
            vData = taken;
            break;
        case DataType::Boolean:
            vData = valueOf<qint16>(taken) != 0;
            break;
        case DataType::Byte:
            vData = QVariant::fromValue(valueOf<quint8>(taken));
            break;
        case DataType::Currency:
            // The raw 64-bit integer is handed over without any scaling.
            vData = QVariant::fromValue(valueOf<qint64>(taken));
            break;
        case DataType::Date:
            // The reverse of SendData's conversion: 2.5 becomes noon UTC on 1 January 1900.
            // Fractions of a millisecond are cut off.
            vData = DateOrigin.addMSecs(static_cast<qint64>(valueOf<double>(taken) * 86400000.0));
            break;
        case DataType::Double:
            vData = valueOf<double>(taken);
            break;
        case DataType::Integer:
            vData = QVariant::fromValue(valueOf<qint16>(taken));
            break;
        case DataType::Long:
            vData = QVariant::fromValue(valueOf<qint32>(taken));
            break;
        case DataType::Single:
            vData = valueOf<float>(taken);
            break;
        case DataType::String:
            vData = platform::codepage::fromAnsi(taken);
            break;
        default:
            break;
        }
    }
    bytesReceived_ = static_cast<qint32>(receiveBuffer_.size());
}

qint32 CSocket::RecvToBuffer() {
    // Read straight behind what is already held: no chunk of its own to allocate and copy. The
    // buffer keeps its memory between reads, so a large piece costs no fresh pages each time.
    // What is left in the socket is announced again.
    const int want = protocol_ == 0 ? qMin(receiveSize_, kStreamPiece) : receiveSize_;
    const qsizetype held = receiveBuffer_.size();
    // Grown for the largest possible read and cut back below: with 100 bytes held and 40 read the
    // final size is 140, and after a failure it is 100 again.
    receiveBuffer_.resize(held + want);
    char* const into = receiveBuffer_.data() + held;
    int n = 0;
    if (protocol_ == 0) {
        n = winsock::Recv(socketHandle_, into, want);
    } else {
        quint32 address = 0;
        quint16 port = 0;
        n = winsock::RecvFrom(socketHandle_, into, want, &address, &port);
        if (n >= 0) {
            // The sender becomes the remote side, so a following SendData answers whoever wrote
            // last.
            remotePort_ = modSocket::WordToUnsigned(port);
            remoteHostIP_ = winsock::InetNtoa(address);
            QByteArray name;
            remoteHost_ = winsock::GetHostByAddr(address, &name) == 0
                              ? modSocket::AnsiTextAt(name.constData())
                              : remoteHostIP_;
        }
    }
    // Fetched right after the read, before another call can replace the thread's last error.
    const int error = n < 0 ? winsock::LastError() : 0;
    receiveBuffer_.resize(held + qMax(n, 0));
    if (n < 0) RaiseError(error, QStringLiteral("CSocket.RecvToBuffer"));
    return n;
}

void CSocket::SendBuffered() {
    const QString source = QStringLiteral("CSocket.SendData");
    sendCompleteOwed_ = true;
    int sent = 0;
    if (protocol_ == 0) {
        sent = winsock::Send(socketHandle_, sendBuffer_.constData(), static_cast<int>(sendBuffer_.size()));
    } else if (!remoteHostIP_.isEmpty()) {
        sent = winsock::SendTo(socketHandle_, sendBuffer_.constData(), static_cast<int>(sendBuffer_.size()),
                               winsock::InetAddr(remoteHostIP_), modSocket::PortToWord(remotePort_));
    } else {
        // Only a host name is known, so the bytes stay buffered and pPostGetHostEvent calls this
        // method again once it has the address.
        pendingAction_ = 1;
        lookupHandle_ = modSocket::ResolveHost(remoteHost_, this);
        if (lookupHandle_ == 0) throw ComError(modSocket::Err().number, modSocket::Err().description, source);
        return;
    }
    if (sent < 0) {
        const int error = winsock::LastError();
        // The system has no room now. Nothing is removed, and the next FdWrite tries again with
        // the whole buffer.
        if (error == winsock::code::WouldBlock) return;
        RaiseError(error, source);
    }
    // If 600 of 1000 bytes were accepted, 400 stay for the next FdWrite and OnSendProgress reports
    // 600 and 400.
    if (sent < sendBuffer_.size()) {
        sendBuffer_.remove(0, sent);
    } else {
        sendBuffer_.clear();
        // OnSendComplete comes from the notification path, after this call has returned. With
        // nobody listening the notice would only settle the debt, so that is done here and the
        // waiting caller is spared a pass through the event loop for every command.
        if (OnSendComplete)
            msgloop::PostMessage(modSocket::NotifyWindow(), modSocket::SocketMessage(),
                                 static_cast<msgloop::WParam>(socketHandle_),
                                 winsock::MakeSelectReply(winsock::FdWrite, 0));
        else
            sendCompleteOwed_ = false;
    }
    if (OnSendProgress) OnSendProgress(sent, static_cast<qint32>(sendBuffer_.size()));
}

bool CSocket::EnsureSocket() {
    if (socketHandle_ == -1) {
        const qint32 handle = CreateSocketHandle();
        if (handle == -1) return false;
        socketHandle_ = handle;
        // Bytes kept from an earlier connection's close do not belong to the new one, nor do
        // bytes the earlier one never got to send.
        receiveBuffer_.clear();
        sendBuffer_.clear();
        sendCompleteOwed_ = false;
        bytesReceived_ = 0;
        // Needs the handle stored above, as it asks the socket itself for its buffer size.
        ReadBufferSizes();
    }
    return true;
}

qint32 CSocket::CreateSocketHandle() {
    const winsock::Socket handle =
        winsock::CreateSocket(protocol_ == 1 ? winsock::SocketType::Datagram : winsock::SocketType::Stream);
    if (handle == winsock::InvalidSocket) return -1;
    // Without a registration no notification would arrive, so the new handle is closed again and
    // not left open.
    if (!modSocket::RegisterSocket(handle, this)) {
        winsock::CloseSocket(handle);
        return -1;
    }
    return handle;
}

void CSocket::ConnectTo(quint32 address) {
    const quint16 port = modSocket::PortToWord(remotePort_);
    if (winsock::Connect(socketHandle_, address, port) == 0) return;
    const int error = winsock::LastError();
    // The normal answer of a non-blocking connect: the outcome follows as an FdConnect
    // notification, which sets Connected or brings the error.
    if (error == winsock::code::WouldBlock) {
        state_ = SocketState::Connecting;
        return;
    }
    RaiseError(error, QStringLiteral("CSocket.CSocket.Connect"));
}

void CSocket::RaiseError(qint32 number, const QString& source) {
    throw ComError(number, modSocket::WinsockErrorText(number), source);
}

void CSocket::RaiseOnError(qint32 number, QString description, const QString& source) {
    // Without a handler the error is dropped; only state_ may still tell of it.
    if (!OnError) return;
    bool cancelDisplay = false;
    // Winsock numbers such as 10061 fit the 16-bit argument unchanged. The handler may edit its
    // copy of the description, and what it puts in cancelDisplay is not read.
    OnError(static_cast<qint16>(number), description, 0, source, QString(), 0, cancelDisplay);
}

} // namespace cvcomm121
