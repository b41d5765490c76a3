#pragma once
// The lines typed on (or piped into) the standard input, delivered on the event loop; a line
// longer than ConsoleInput::MaxLength is skipped and reported.

#include "core/consoleinput.h"

#include <QObject>

class QSocketNotifier;

class StdinReader : public QObject
{
    Q_OBJECT
public:
    explicit StdinReader(QObject *parent = nullptr);

signals:
    void lineRead(const QString &line);
    void lineTooLong();

private:
    void readAvailable();

    QSocketNotifier *m_notifier = nullptr;
    ConsoleInput m_input;
};
