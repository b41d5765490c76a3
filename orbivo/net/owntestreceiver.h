#pragma once
// The client's side of an own test handed out by the teacher's server: answers the offer
// (the test is here already, or it must come), gathers the archive's pieces, imports it with the
// same checks as an import by hand (it replaces an own test of the same title), and asks for the
// ordered test to start. Widget-free.

#include "protocol/owntestlines.h"

#include <QObject>
#include <functional>

class OwnTestReceiver : public QObject
{
    Q_OBJECT
public:
    using Send = std::function<void(const QString &line)>;
    explicit OwnTestReceiver(Send send, QObject *parent = nullptr);

    // Handles one "7" line from the server; false when it is none of this family's lines.
    bool handle(const QString &line);

    // The folder of the own test with this fingerprint in "Własne testy" (empty: none).
    static QString folderOf(const QByteArray &fingerprint);

signals:
    // The teacher's server orders the own test in this folder.
    void ownTestOrdered(const QString &folder, const QString &title);
    // A test could not be taken (told to the server as well).
    void failed(const QString &title, const QString &reason);

private:
    Send m_send;
    OwnTestLines::Assembler m_assembler;
    QString m_title; // of the offer being received
};
