// Feeds arbitrary bytes to Message.ParseMessage and reads back everything the parse produced,
// decoding every attachment, the way the console uses a parsed message.
#include "Message.h"

#include "platform/com/ComError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto method : {cvmime10::DecodeOnFirstCall, cvmime10::DecodeOnParse}) {
        cvmime10::Message message;
        message.setBase64Decode(method);
        try {
            message.ParseMessage(text);
        } catch (const platform::com::ComError& e) {
            if (e.number() != platform::com::err::InvalidCall)
                __builtin_trap(); // the parse raises nothing but error 5
        }
        qsizetype total = message.BodyPlain().size() + message.BodyHTML().size();
        for (const auto& h : message.Headers()->NewEnum())
            total += h->Name().size() + h->Value().size();
        const auto files = message.Files();
        files->DecodeAll();
        for (const auto& f : files->NewEnum()) {
            const QByteArray d = f->FileData();
            if (!f->Decoded() || f->FileLength() != d.size()) __builtin_trap();
            QString key = f->FileName();
            if (!key.isEmpty() && !files->Contains(key)) __builtin_trap();
            total += d.size();
        }
        (void)total;
    }
    return 0;
}
