// The dialog seam without windows: which implementation answers, the short forms, and the
// answers of a program without windows.

#include "platform/dialogs.h"

#include "platform/seam.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <memory>

namespace {

// Answers inside the call, before it returns, so a caller must have its own state ready before it
// asks. Saving a file is not overridden here: the base class already cancels it.
class NoWindowDialogs : public Dialogs
{
public:
    void openMessage(const QString &caption, const QString &text, Icon, Buttons buttons, Answered then) override
    {
        // The text is written as it is, not used as a format, so a percent sign in it does no
        // harm.
        std::fputs(qPrintable(caption + QStringLiteral(": ") + text + QLatin1Char('\n')), stderr);
        switch (buttons) {
        case Buttons::Ok:
            then(Answer::Ok);
            return;
        case Buttons::YesNo:
            then(Answer::No);
            return;
        case Buttons::YesNoCancel:
            // Leaves the switch for the Cancel answer below.
            break;
        }
        then(Answer::Cancel);
    }
    void openInput(const QString &, const QString &, const QString &, Typed then) override { then(false, QString()); }
    void openFileDialog(const QString &, const QString &, const QString &, Chosen then) override { then(QString()); }
    void openPrint(const QTextDocument *, const QString &, Printed then) override { then(false); }
};

// A continuation that runs at most once, and only while its context lives (no context: always).
template <typename Fn> Fn guarded(const QObject *context, Fn then)
{
    // An empty continuation becomes one that takes and ignores its arguments. This is what lets
    // the implementations call `then` without checking it.
    if (!then)
        return [](auto &&...) {};
    // The pointer turns null when the context is destroyed, but it is also null when there was no
    // context. `bound` keeps the two apart: without a context the continuation runs, with a dead
    // one it is dropped.
    QPointer<const QObject> alive(context);
    // Shared, because std::function copies what it holds: all copies of this continuation must see
    // the same flag.
    auto ran = std::make_shared<bool>(false);
    return [alive, bound = context != nullptr, ran, then](auto &&...args) {
        if (*ran || (bound && !alive))
            return;
        *ran = true;
        // The flag is already set here, so a second answer that arrives while the continuation is
        // still running is ignored.
        then(std::forward<decltype(args)>(args)...);
    };
}

Dialogs *&real()
{
    // Both statics are built on first use. The pointer starts at the windowless answers and is
    // returned by reference, so setReal can change it in place.
    static NoWindowDialogs none;
    static Dialogs *current = &none;
    return current;
}

} // namespace

Dialogs &Dialogs::get()
{
    // real() is read again at each call, so a change made by setReal counts from the next question
    // on.
    return Seam<Dialogs>::get(*real());
}

void Dialogs::setReal(Dialogs *dialogs)
{
    // Null is ignored, which keeps the pointer fit for the dereference in get().
    if (dialogs)
        real() = dialogs;
}

Dialogs *Dialogs::install(Dialogs *dialogs)
{
    return Seam<Dialogs>::install(dialogs);
}

void Dialogs::message(const QString &caption, const QString &text, Icon icon, Buttons buttons,
                      const QObject *context, Answered then)
{
    // The continuation is wrapped before the virtual call, here and in the four methods below, so
    // an implementation gets the once-only and living-context rules without doing anything for
    // them.
    openMessage(caption, text, icon, buttons, guarded(context, std::move(then)));
}

void Dialogs::input(const QString &caption, const QString &prompt, const QString &value, const QObject *context,
                    Typed then)
{
    openInput(caption, prompt, value, guarded(context, std::move(then)));
}

void Dialogs::openFile(const QString &caption, const QString &filter, const QString &folder, const QObject *context,
                       Chosen then)
{
    openFileDialog(caption, filter, folder, guarded(context, std::move(then)));
}

void Dialogs::saveFile(const QString &caption, const QString &filter, const QString &suggested,
                       const QObject *context, Chosen then)
{
    openSaveDialog(caption, filter, suggested, guarded(context, std::move(then)));
}

void Dialogs::print(const QTextDocument *document, const QString &caption, const QObject *context, Printed then)
{
    // The document is passed on as a bare pointer; an implementation that answers later has to
    // copy it before it returns.
    openPrint(document, caption, guarded(context, std::move(then)));
}

namespace Msg {
void info(const QString &caption, const QString &text)
{
    // No context and no continuation: the wrapper supplies one that does nothing.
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
void yesNo(const QString &caption, const QString &text, const QObject *context, std::function<void()> yes,
           std::function<void()> no, Dialogs::Icon icon)
{
    // Whatever is not Yes counts as no. If the context is destroyed before the answer, neither of
    // the two runs.
    Dialogs::get().message(caption, text, icon, Dialogs::Buttons::YesNo, context,
                           [yes = std::move(yes), no = std::move(no)](Dialogs::Answer answer) {
                               if (answer == Dialogs::Answer::Yes) {
                                   if (yes)
                                       yes();
                               } else if (no) {
                                   no();
                               }
                           });
}
} // namespace Msg
