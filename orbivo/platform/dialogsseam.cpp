// The dialog seam without windows: which implementation answers, the short forms, and the
// answers of a program without windows.

#include "platform/dialogs.h"

#include "platform/seam.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

class NoWindowDialogs : public Dialogs
{
public:
    Answer message(const QString &caption, const QString &text, Icon, Buttons buttons) override
    {
        std::fputs(qPrintable(caption + QStringLiteral(": ") + text + QLatin1Char('\n')), stderr);
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::YesNoCancel:
            return Answer::Cancel;
        }
        return Answer::Cancel;
    }
    bool input(const QString &, const QString &, QString *) override { return false; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    bool print(QTextDocument *, const QString &) override { return false; }
};

Dialogs *&real()
{
    static NoWindowDialogs none;
    static Dialogs *current = &none;
    return current;
}

} // namespace

Dialogs &Dialogs::get()
{
    return Seam<Dialogs>::get(*real());
}

void Dialogs::setReal(Dialogs *dialogs)
{
    if (dialogs)
        real() = dialogs;
}

Dialogs *Dialogs::install(Dialogs *dialogs)
{
    return Seam<Dialogs>::install(dialogs);
}

namespace Msg {
void info(const QString &caption, const QString &text)
{
    Dialogs::get().message(caption, text, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}
void warning(const QString &caption, const QString &text)
{
    Dialogs::get().message(caption, text, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}
void error(const QString &caption, const QString &text)
{
    Dialogs::get().message(caption, text, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
}
void plain(const QString &text)
{
    Dialogs::get().message(QCoreApplication::applicationName().isEmpty()
                               ? QStringLiteral("Orbivo")
                               : QCoreApplication::applicationName(),
                           text, Dialogs::Icon::None, Dialogs::Buttons::Ok);
}
bool yesNo(const QString &caption, const QString &text, Dialogs::Icon icon)
{
    return Dialogs::get().message(caption, text, icon, Dialogs::Buttons::YesNo)
           == Dialogs::Answer::Yes;
}
} // namespace Msg
