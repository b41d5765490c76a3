#include "dialogs.h"

#include "platform/savename.h"


#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {

QString toQtFilter(const QString &filter)
{
    // "Pliki WAV|*.wav|Wszystkie|*.*" -> "Pliki WAV (*.wav);;Wszystkie (*.*)"
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts.at(i) + QLatin1String(" (") + QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return out.join(QLatin1String(";;"));
}

class QtDialogs : public Dialogs
{
public:
    Answer message(const QString &caption, const QString &text, Icon icon,
                   Buttons buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Error: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        }
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        if (QAbstractButton *b = box.button(QMessageBox::Yes))
            b->setText(QStringLiteral("&Tak"));
        if (QAbstractButton *b = box.button(QMessageBox::No))
            b->setText(QStringLiteral("&Nie"));
        if (QAbstractButton *b = box.button(QMessageBox::Cancel))
            b->setText(QStringLiteral("Anuluj"));
        switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        }
    }

    bool input(const QString &caption, const QString &prompt, QString *value) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                                   QLineEdit::Normal, *value, &ok);
        if (ok)
            *value = text;
        return ok;
    }

    QString openFile(const QString &caption, const QString &filter, const QString &folder) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder,
                                            toQtFilter(filter));
    }

    QString saveFile(const QString &caption, const QString &filter, const QString &suggested) override
    {
        QString chosen;
        const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested,
                                                          toQtFilter(filter), &chosen);
        return SaveName::withChosenSuffix(path, chosen);
    }

    bool print(QTextDocument *document, const QString &caption) override
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setWindowTitle(caption);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        document->print(&printer);
        return printer.printerState() != QPrinter::Error;
    }
};

QtDialogs &realDialogs()
{
    static QtDialogs d;
    return d;
}


} // namespace

void Dialogs::useWindows()
{
    setReal(&realDialogs());
}
