#include "report.h"

namespace hardlook {

namespace {

const QString Indent = QStringLiteral("  ");

// Each sub-item followed by a line break.
QString valueLines(const QStringList &values)
{
    QString text;
    for (const QString &value : values)
        text += value + QLatin1Char('\n');
    return text;
}

void addSection(QString &report, const QString &heading, const QVector<Row> &rows)
{
    report += Indent + heading + QLatin1Char('\n');
    for (const Row &row : rows)
        report += Indent + row.caption + QLatin1Char(' ') + valueLines(row.values);
}

} // namespace

QString reportTitle()
{
    return QStringLiteral("Hardlook - Informacje o Twoim systemie");
}

QString buildReport(const Collection &c)
{
    QString report = Indent + QStringLiteral("Informacje o Twoim systemie komputerowym\n");
    addSection(report, QStringLiteral("Sprzęt:"), c.hardware);
    addSection(report, QStringLiteral("System:"), c.system);
    report += Indent + QStringLiteral("Dyski:\n");
    for (const Row &drive : c.drives)
        report += Indent + drive.caption + QLatin1Char('\n') + Indent + valueLines(drive.values);
    addSection(report, QStringLiteral("Zmienne systemowe:"), c.environment);
    addSection(report, QStringLiteral("Pamięć operacyjna:"), c.memory);
    report += Indent + QString(53, QLatin1Char('-')) + QLatin1Char('\n');
    report += Indent + QStringLiteral("Raport przygotował program Hardlook z pakietu Orbivo.\n");
    return report;
}

} // namespace hardlook
