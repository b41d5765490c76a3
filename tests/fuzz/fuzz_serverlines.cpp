// What the teacher's server reads from a pupil's connection: the bytes cut into lines as they
// arrive, each line checked as text and parsed, a result turned into the record it stores.
// Input = the bytes of the connection; its first byte sets how they are cut into reads.
#include "fuzzsupport.h"

#include "platform/textfile.h"
#include "protocol/protocol.h"
#include "results/resultsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    if (size == 0)
        return 0;
    const size_t chunk = size_t(data[0]) * 7 + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    using Kind = Protocol::ClientMessage::Kind;
    Protocol::LineBuffer buffer;
    for (qsizetype from = 0; from < bytes.size() && !buffer.overflowed(); from += qsizetype(chunk)) {
        buffer.append(bytes.mid(from, qsizetype(chunk)));
        QByteArray raw;
        while (buffer.takeBytes(&raw)) {
            FUZZ_CHECK(!raw.contains('\n'));
            QString line;
            if (!TextFile::decodeText(raw, &line))
                continue;
            const Protocol::ClientMessage m = Protocol::parseClientLine(line);
            switch (m.kind) {
            case Kind::None:
                FUZZ_CHECK(line.isEmpty());
                break;
            case Kind::Login:
                Protocol::encodeLine(Protocol::loginLine(m.name));
                break;
            case Kind::Result: {
                // A parsed result reads back from the line the client side builds of it.
                const Protocol::ClientMessage again = Protocol::parseClientLine(Protocol::resultLine(m.result));
                FUZZ_CHECK(again.kind == Kind::Result);
                const ResultRecord record{m.result.pupil, m.result.title, m.result.time,
                                          QString::number(m.result.tasks), QString::number(m.result.good),
                                          QString::number(m.result.bad), m.result.grade};
                const QByteArray stored = TextFile::joinLines(record.storedLines());
                FUZZ_CHECK(stored.count('\n') == ResultRecord::LineCount);
                break;
            }
            case Kind::Malformed:
                FUZZ_CHECK(!m.problem.isEmpty());
                break;
            default:
                break;
            }
        }
    }
    return 0;
}
