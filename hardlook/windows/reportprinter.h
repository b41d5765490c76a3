#pragma once
#include <QString>

class QPrinter;
class QWidget;

// Prints Hardlook's report. The real printer shows the print dialog and, when the user
// confirms, prints the report page by page; tests install one that records the report.
class ReportPrinter
{
public:
    virtual ~ReportPrinter() = default;
    // False when the user cancelled or printing failed.
    virtual bool print(const QString &report, const QString &jobTitle, QWidget *parent) = 0;

    static ReportPrinter &get();
    // Installs another printer (tests); returns the previous one. nullptr restores the real one.
    static ReportPrinter *install(ReportPrinter *printer);
};

// Prints the report text on a printer already set up, page by page.
bool printReport(QPrinter &printer, const QString &report);
