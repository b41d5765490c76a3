/*
 * Shows the program's messages, questions and choosers as Qt windows and passes what the user does
 * to the continuation given. Each open call builds its dialog on the heap, connects the finished
 * signal, shows the dialog and returns, so the answer comes later from the event loop. Message
 * boxes also share a count of the ones still open, and actions handed to whenAnswered wait until
 * that count is back at zero. The continuations arrive already wrapped by the base class, so they
 * are called here without a test for empty ones. useWindows puts this implementation in place.
 */
#include "dialogs.h"

#include "platform/savename.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include <memory>
#include <vector>

namespace {

QString toQtFilter(const QString &filter)
{
    // "Pliki WAV|*.wav|Wszystkie|*.*" -> "Pliki WAV (*.wav);;Wszystkie (*.*)"
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // The parts are taken in pairs, so a description left over without a pattern is dropped. Qt
    // separates patterns with spaces, hence the replacement: "Obrazy|*.png;*.jpg" becomes "Obrazy
    // (*.png *.jpg)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts.at(i) + QLatin1String(" (") + QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return out.join(QLatin1String(";;"));
}

// Qt's dialog boxes, each opened without a loop of its own and deleted when closed.
//
// Message boxes and questions have no parent: they stay open when the window that told them
// closes (a test window that ends, the login window), and are modal to the whole program, as
// a message box always was. Input, file and print dialogs belong to the active window and open
// window-modal with open(); should that window go first, the question goes with it (its
// continuation is guarded by the asking window anyway).
class QtDialogs : public Dialogs
{
public:
    void openMessage(const QString &caption, const QString &text, Icon icon, Buttons buttons,
                     Answered then) override
    {
        auto *box = new QMessageBox;
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(caption);
        // The default format lets Qt guess, and a text that looks like HTML would then be drawn as
        // markup.
        box->setTextFormat(Qt::PlainText);
        box->setText(text);
        switch (icon) {
        case Icon::Information: box->setIcon(QMessageBox::Information); break;
        case Icon::Warning: box->setIcon(QMessageBox::Warning); break;
        case Icon::Error: box->setIcon(QMessageBox::Critical); break;
        case Icon::Question: box->setIcon(QMessageBox::Question); break;
        case Icon::None: box->setIcon(QMessageBox::NoIcon); break;
        }
        switch (buttons) {
        case Buttons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
        case Buttons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // button() gives null for a button that is not in the box, so these three tests serve each
        // of the button sets above.
        if (QAbstractButton *b = box->button(QMessageBox::Yes))
            b->setText(QStringLiteral("&Tak"));
        if (QAbstractButton *b = box->button(QMessageBox::No))
            b->setText(QStringLiteral("&Nie"));
        if (QAbstractButton *b = box->button(QMessageBox::Cancel))
            b->setText(QStringLiteral("Anuluj"));
        // Counted before the box can be answered. Each increment needs its one closed() call, or
        // the waiting actions run too early or not at all.
        ++m_open;
        QObject::connect(box, &QMessageBox::finished, box, [this, box, buttons, then] {
            // This value stands when no Yes, No or Cancel was clicked: an Ok click ends in the
            // default branch and keeps Ok, and a question closed another way starts as Cancel.
            Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
            switch (box->standardButton(box->clickedButton())) {
            case QMessageBox::Yes: answer = Answer::Yes; break;
            case QMessageBox::No: answer = Answer::No; break;
            case QMessageBox::Cancel: answer = Answer::Cancel; break;
            default: break;
            }
            // A Yes/No box closed without a button (its window's close) is a No, as Escape is.
            if (buttons == Buttons::YesNo && answer == Answer::Cancel)
                answer = Answer::No;
            // The answer goes out before the count drops. If the continuation opens another
            // message, the count goes 1, 2, 1 and the waiting actions wait for that message too.
            then(answer);
            closed();
        });
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }

    void openInput(const QString &caption, const QString &prompt, const QString &value, Typed then) override
    {
        auto *dialog = new QInputDialog(QApplication::activeWindow());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(caption);
        dialog->setLabelText(prompt);
        dialog->setTextValue(value);
        // The text is passed on after a cancel as well, so the receiver must look at the first
        // argument before using it.
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, then](int result) {
            then(result == QDialog::Accepted, dialog->textValue());
        });
        dialog->open();
    }

    void openFileDialog(const QString &caption, const QString &filter, const QString &folder, Chosen then) override
    {
        auto *dialog = new QFileDialog(QApplication::activeWindow(), caption, folder, toQtFilter(filter));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        openChooser(dialog, then);
    }

    void openSaveDialog(const QString &caption, const QString &filter, const QString &suggested, Chosen then) override
    {
        auto *dialog = new QFileDialog(QApplication::activeWindow(), caption, QString(), toQtFilter(filter));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The path is split because the dialog takes folder and name separately:
        // "/home/ala/raport.pdf" opens /home/ala with raport.pdf filled in. Without a suggestion
        // Qt picks the folder.
        if (!suggested.isEmpty()) {
            const QFileInfo info(suggested);
            dialog->setDirectory(info.absolutePath());
            dialog->selectFile(info.fileName());
        }
        openChooser(dialog, then);
    }

    void openPrint(const QTextDocument *document, const QString &caption, Printed then) override
    {
        // The dialog keeps only a plain pointer to the printer. The handler below shares
        // ownership, which keeps the printer alive until the dialog is destroyed.
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        auto *dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(caption);
        // The copy is a child of the dialog, so it is freed with it whether or not anything was
        // printed.
        QTextDocument *copy = document->clone(dialog);
        QObject::connect(dialog, &QDialog::finished, dialog, [printer, copy, then](int result) {
            if (result != QDialog::Accepted) {
                then(false);
                return;
            }
            copy->print(printer.get());
            // Accepting the dialog is not enough for a true answer: the printer's state is read
            // after the job was sent.
            then(printer->printerState() != QPrinter::Error);
        });
        dialog->open();
    }

    void whenAnswered(std::function<void()> then) override
    {
        // Only message boxes are counted; an open input, file or print dialog does not hold the
        // action back.
        if (m_open == 0)
            then();
        else
            m_waiting.push_back(std::move(then));
    }

private:
    static void openChooser(QFileDialog *dialog, const Chosen &then)
    {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, then](int result) {
            // Cancelling and accepting without a file both end as an empty path, so the caller has
            // one case to test.
            const QStringList chosen = dialog->selectedFiles();
            if (result != QDialog::Accepted || chosen.isEmpty()) {
                then(QString());
                return;
            }
            // A name typed without an extension takes the one of the file type chosen.
            then(dialog->acceptMode() == QFileDialog::AcceptSave
                     ? SaveName::withChosenSuffix(chosen.first(), dialog->selectedNameFilter())
                     : chosen.first());
        });
        dialog->open();
    }

    void closed()
    {
        if (--m_open > 0)
            return;
        // The list is moved out before it is run, so an action that calls whenAnswered again adds
        // to m_waiting and not to the vector being walked.
        std::vector<std::function<void()>> waiting;
        waiting.swap(m_waiting);
        for (const auto &then : waiting)
            then();
    }

    // Message boxes whose answer has not been fully handled yet.
    int m_open = 0;
    // Actions to run at zero, in the order they were given.
    std::vector<std::function<void()>> m_waiting;
};

QtDialogs &realDialogs()
{
    // Lives until the program ends, which the message boxes rely on: their handlers hold a pointer
    // to it.
    static QtDialogs d;
    return d;
}


} // namespace

void Dialogs::useWindows()
{
    setReal(&realDialogs());
}
