#pragma once
// The lines typed on (or piped into) the standard input, delivered on the event loop.

#include <QObject>

class QSocketNotifier;

class StdinReader : public QObject
{
    Q_OBJECT
public:
    explicit StdinReader(QObject *parent = nullptr);

signals:
    void lineRead(const QString &line);

private:
    void readAvailable();

    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
};
