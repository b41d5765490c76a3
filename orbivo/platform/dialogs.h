#pragma once
#include <QString>

class QTextDocument;

// Every message box, question, input box, file-open and print dialog of Orbivo goes through
// this interface. The real one shows Qt dialogs; tests install a scripted one.
// Texts are always shown as plain text: names, titles and server messages are outside input.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Dialogs() = default;

    virtual Answer message(const QString &caption, const QString &text, Icon icon,
                           Buttons buttons) = 0;
    // Input box: false when cancelled; *value holds the default on entry, the text on exit.
    virtual bool input(const QString &caption, const QString &prompt, QString *value) = 0;
    // File-open dialog; empty when cancelled. The filter is in the "Description|pattern" form.
    virtual QString openFile(const QString &caption, const QString &filter,
                             const QString &folder) = 0;
    // File-save dialog; empty when cancelled. The filter is in the "Description|pattern" form.
    virtual QString saveFile(const QString &caption, const QString &filter, const QString &folder)
    {
        (void)caption, (void)filter, (void)folder;
        return QString();
    }
    // Print dialog, then the document printed page by page; false when cancelled or failed.
    virtual bool print(QTextDocument *document, const QString &caption) = 0;

    static Dialogs &get();
    // Installs another implementation (tests); returns the previous one. nullptr restores the
    // real dialogs.
    static Dialogs *install(Dialogs *dialogs);
};

// Short forms used all over the program.
namespace Msg {
void info(const QString &caption, const QString &text);
void warning(const QString &caption, const QString &text);
void error(const QString &caption, const QString &text);
// The plain message box with the application title as caption.
void plain(const QString &text);
bool yesNo(const QString &caption, const QString &text,
           Dialogs::Icon icon = Dialogs::Icon::Warning);
} // namespace Msg
