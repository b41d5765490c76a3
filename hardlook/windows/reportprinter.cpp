#include "reportprinter.h"

#include <QFont>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {

class DialogPrinter : public ReportPrinter
{
public:
    bool print(const QString &report, const QString &jobTitle, QWidget *parent) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(jobTitle);
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Drukuj"));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (printReport(printer, report))
            return true;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Hardlook"),
                        QStringLiteral("Nie udało się wydrukować informacji o Twoim systemie.\n"
                                       "Sprawdź drukarkę i spróbuj ponownie."),
                        QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return false;
    }
};

ReportPrinter *&installed()
{
    static ReportPrinter *printer = nullptr;
    return printer;
}

} // namespace

ReportPrinter &ReportPrinter::get()
{
    static DialogPrinter real;
    return installed() ? *installed() : real;
}

ReportPrinter *ReportPrinter::install(ReportPrinter *printer)
{
    ReportPrinter *previous = installed();
    installed() = printer;
    return previous;
}

bool printReport(QPrinter &printer, const QString &report)
{
    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setPlainText(report);
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}
