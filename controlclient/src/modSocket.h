#pragma once

#include "platform/msgloop/MessageLoop.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace cvcomm121 {

class CSocket;

// The support behind every CSocket: starts and stops the socket service, owns the one hidden
// window that receives the library's socket and name look-up notifications, and leads each
// notification back to its socket object. The registries only refer to socket objects (they
// never keep one alive); a notification whose object is gone is dropped. Everything here
// belongs to the thread that creates the first socket.
namespace modSocket {

// What a failing function leaves behind for its caller to raise or drop.
struct ErrorState {
    int number = 0;
    QString description;
    QString source;
};
const ErrorState& Err();
void ClearErr();

qint32 InitWinsockService();
void ShutdownWinsockService();

bool RegisterSocket(qint32 socketHandle, CSocket* object);
bool ForgetSocket(qint32 socketHandle);
qint32 ResolveHost(const QString& hostName, CSocket* object);

platform::msgloop::LResult NotifyWindowProc(platform::msgloop::WindowHandle window, quint32 message,
                                            platform::msgloop::WParam wParam,
                                            platform::msgloop::LParam lParam);

QString WinsockErrorText(qint32 errorCode);

platform::msgloop::WindowHandle CreateNotifyWindow();
bool DestroyNotifyWindow();

// A counted reference to the registered socket object at that address; empty when no registry
// knows the address or the object is already being released. The address is never dereferenced.
std::shared_ptr<CSocket> SocketFromAddress(const CSocket* object);

// Drops the object's pending look-up, if any: it is cancelled, leaves the look-up registry and its
// result block is freed, so its completion can never reach the object.
void ForgetLookupBuffer(const CSocket* object);

QString AnsiTextAt(const char* text);
quint32 HighWordOf(quint32 value);
quint32 LowWordOf(quint32 value);
qint32 WordToUnsigned(quint16 value);
// 0..65535 as 16 bits; anything else is run-time error 6 (overflow).
quint16 PortToWord(qint32 value);

// State of the module, for the socket object and for tests.
bool WinsockStarted();
quint32 SocketMessage();
quint32 ResolveMessage();
platform::msgloop::WindowHandle NotifyWindow();
int RegisteredSocketCount();
int PendingLookupCount();
int LookupBufferCount();

} // namespace modSocket
} // namespace cvcomm121
