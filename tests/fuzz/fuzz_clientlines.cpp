// What Orbivo's classroom client reads: the server's lines cut from the bytes as they arrive and
// classified, and the server's discovery reply. Input = the discovery reply "@@" the bytes of the
// connection; the reply's first byte sets how the bytes are cut into reads.
#include "fuzzsupport.h"

#include "protocol/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    const QList<QByteArray> in = Fuzz::parts(data, size, 2);

    const Protocol::DiscoveryReply reply = Protocol::splitDiscoveryReply(in.at(0));
    FUZZ_CHECK(!reply.address.contains(QLatin1Char('^')));
    Protocol::broadcastGuess(reply.address);

    const size_t chunk = in.at(0).isEmpty() ? 4096 : size_t(static_cast<unsigned char>(in.at(0).at(0))) * 7 + 1;
    const QByteArray &bytes = in.at(1);
    using Kind = Protocol::ServerMessage::Kind;
    Protocol::LineBuffer buffer;
    for (qsizetype from = 0; from < bytes.size() && !buffer.overflowed(); from += qsizetype(chunk)) {
        buffer.append(bytes.mid(from, qsizetype(chunk)));
        QString line;
        while (buffer.takeLine(&line)) {
            FUZZ_CHECK(!line.contains(QLatin1Char('\n')));
            const Protocol::ServerMessage m = Protocol::classify(line);
            switch (m.kind) {
            case Kind::None:
                FUZZ_CHECK(line.isEmpty());
                break;
            case Kind::Control:
                FUZZ_CHECK(Protocol::classify(Protocol::controlLine(m.command)).command == m.command);
                break;
            case Kind::TestOrder:
                FUZZ_CHECK(m.code >= Protocol::FirstTestCode && m.code <= Protocol::LastTestCode);
                // What the teacher's server sends for that code reads back as the same order.
                FUZZ_CHECK(Protocol::classify(Protocol::testOrderLine(m.code)).code == m.code);
                break;
            default:
                break;
            }
        }
    }
    return 0;
}
