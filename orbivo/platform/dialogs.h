#pragma once
#include <QString>

#include <functional>

class QObject;
class QTextDocument;

// Every message box, question, input box, file-open and print dialog of Orbivo goes through
// this interface. The real one shows Qt dialogs; tests install a scripted one.
// Texts are always shown as plain text: names, titles and server messages are outside input.
//
// Nothing here waits in a loop of its own: a dialog opens and the call returns at once. What
// the user answers comes later, through the continuation given (`then`), on the event loop the
// program already runs, so the classroom's poll and the server's lines go on meanwhile. A
// continuation runs at most once, and never once its `context` (the window that asked) is gone:
// then the question is as good as cancelled. Plain messages need no continuation. The scripted
// dialogs of the tests answer at once, inside the call.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    using Answered = std::function<void(Answer)>;
    // The input box's answer: accepted (false: cancelled) and the text typed.
    using Typed = std::function<void(bool accepted, const QString &text)>;
    // A file dialog's answer: the path chosen, empty when cancelled.
    using Chosen = std::function<void(const QString &path)>;
    // The print dialog's answer: printed (false: cancelled or failed).
    using Printed = std::function<void(bool printed)>;

    virtual ~Dialogs() = default;

    // A message box or question; the answer goes to `then`.
    void message(const QString &caption, const QString &text, Icon icon, Buttons buttons,
                 const QObject *context = nullptr, Answered then = {});
    // Input box starting with `value`.
    void input(const QString &caption, const QString &prompt, const QString &value, const QObject *context,
               Typed then);
    // File-open dialog. The filter is in the "Description|pattern" form.
    void openFile(const QString &caption, const QString &filter, const QString &folder, const QObject *context,
                  Chosen then);
    // File-save dialog, starting at `suggested` (a path).
    void saveFile(const QString &caption, const QString &filter, const QString &suggested, const QObject *context,
                  Chosen then);
    // Print dialog, then the document printed page by page. The document is copied at once:
    // the caller's may go before the user answers.
    void print(const QTextDocument *document, const QString &caption, const QObject *context = nullptr,
               Printed then = {});

    // Runs `then` once no message box of this implementation is open any more (at once when
    // none is): the end of the program waits so for the message that announced it.
    virtual void whenAnswered(std::function<void()> then) { then(); }

    static Dialogs &get();
    // Installs another implementation (tests); returns the previous one. nullptr restores the
    // real dialogs.
    static Dialogs *install(Dialogs *dialogs);

    // The real dialogs: none in a program without windows (each message goes to the standard
    // error output, every question is answered No or Cancel), Qt's dialog boxes once a program
    // with windows has called useWindows() (platform's window part).
    static void setReal(Dialogs *dialogs);
    static void useWindows();

    // What each implementation does: open the dialog and answer through `then` (never empty
    // here), now or later.
    virtual void openMessage(const QString &caption, const QString &text, Icon icon, Buttons buttons,
                             Answered then) = 0;
    virtual void openInput(const QString &caption, const QString &prompt, const QString &value, Typed then) = 0;
    virtual void openFileDialog(const QString &caption, const QString &filter, const QString &folder,
                                Chosen then) = 0;
    // Scripted dialogs that do not answer it cancel.
    virtual void openSaveDialog(const QString &caption, const QString &filter, const QString &suggested,
                                Chosen then)
    {
        Q_UNUSED(caption) Q_UNUSED(filter) Q_UNUSED(suggested)
        then(QString());
    }
    virtual void openPrint(const QTextDocument *document, const QString &caption, Printed then) = 0;
};

// Short forms used all over the program. The messages open and return at once.
namespace Msg {
void info(const QString &caption, const QString &text);
void warning(const QString &caption, const QString &text);
void error(const QString &caption, const QString &text);
// The plain message box with the application title as caption.
void plain(const QString &text);
// A Yes/No question: `yes` runs when the answer is Yes, `no` (when given) otherwise.
void yesNo(const QString &caption, const QString &text, const QObject *context, std::function<void()> yes,
           std::function<void()> no = {}, Dialogs::Icon icon = Dialogs::Icon::Warning);
} // namespace Msg
