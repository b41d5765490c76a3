#include "owntestreceiver.h"

#include "owntests/owntestarchive.h"
#include "owntests/owntestlibrary.h"

OwnTestReceiver::OwnTestReceiver(Send send, QObject *parent) : QObject(parent), m_send(std::move(send))
{
}

QString OwnTestReceiver::folderOf(const QByteArray &fingerprint)
{
    for (const OwnTestLibrary::Entry &e : OwnTestLibrary::usable()) {
        if (OwnTestArchive::fingerprint(e.folder) == fingerprint)
            return e.folder;
    }
    return QString();
}

bool OwnTestReceiver::handle(const QString &line)
{
    using namespace OwnTestLines;
    if (!isOwnTestLine(line))
        return false;
    const Line l = parse(line);
    switch (l.kind) {
    case Kind::Offer:
        if (!folderOf(l.fingerprint).isEmpty()) {
            m_send(haveLine(l.fingerprint));
        } else {
            m_title = l.title;
            m_assembler.begin(l.fingerprint);
            m_send(needLine(l.fingerprint));
        }
        break;
    case Kind::Data:
        switch (m_assembler.add(l)) {
        case Assembler::Step::More:
            break;
        case Assembler::Step::Refused:
            m_send(failedLine(l.fingerprint, m_assembler.problem()));
            emit failed(m_title, m_assembler.problem());
            m_assembler.begin(QByteArray());
            break;
        case Assembler::Step::Done: {
            OwnTestArchive::Imported imported;
            QString error;
            const bool ok = OwnTestArchive::importBytes(m_assembler.archive(), OwnTestArchive::Existing::Replace, &imported, &error)
                            && OwnTestArchive::fingerprint(imported.folder) == l.fingerprint;
            if (ok) {
                m_send(haveLine(l.fingerprint));
            } else {
                const QString reason = error.isEmpty() ? QStringLiteral("test różni się od zamówionego") : error;
                m_send(failedLine(l.fingerprint, reason));
                emit failed(m_title, reason);
            }
            m_assembler.begin(QByteArray());
            break;
        }
        }
        break;
    case Kind::Start: {
        const QString folder = folderOf(l.fingerprint);
        if (folder.isEmpty()) {
            m_send(failedLine(l.fingerprint, QStringLiteral("brak tego testu na komputerze ucznia")));
            emit failed(l.title, QStringLiteral("brak tego testu"));
        } else {
            emit ownTestOrdered(folder, l.title);
        }
        break;
    }
    default:
        break; // a later version's line, or one the client never receives
    }
    return true;
}
