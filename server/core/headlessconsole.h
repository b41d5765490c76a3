#pragma once
// The server without a window: every event as one line of output, and the teacher's commands
// as lines of input:
//   order CODE [NAME|*]   msg NAME|* TEXT   off NAME|*   status   kick NAME   purge NAME|*
//   list   quit   help
// "quit" with results still waiting to be written says so and needs to be given again.
// A name with blanks is written in double quotes where more follows it (msg); elsewhere the rest
// of the line is the name. "*" (or nothing, for order) means every pupil logged in.

#include <QObject>
#include <functional>

class ClassroomServer;

class HeadlessConsole : public QObject
{
    Q_OBJECT
public:
    using Output = std::function<void(const QString &line)>;
    HeadlessConsole(ClassroomServer &server, Output output, QObject *parent = nullptr);

    void handleCommand(const QString &line);

signals:
    void quitRequested();

private:
    void print(const QString &text);
    // The pupils a name argument means: empty for "*" (everyone).
    QStringList namesOf(const QString &argument) const;

    ClassroomServer &m_server;
    Output m_output;
    bool m_quitAsked = false; // "quit" was refused once because results wait
};
