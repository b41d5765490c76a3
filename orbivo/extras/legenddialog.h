#pragma once
// The legend: what the colours of the marker boxes in a test mean and the abbreviations used on
// the maps. Created when asked for, shown modally, closed with "OK" or Esc; "Pomoc" opens the
// help instead.

#include <QDialog>
#include <QStringList>

class QPushButton;

class LegendDialog : public QDialog
{
    Q_OBJECT
public:
    // The fourteen abbreviation lines, exactly as shown.
    static const QStringList Abbreviations;

    explicit LegendDialog(QWidget *parent = nullptr);

    QPushButton *helpButton = nullptr; // Button1 "Pomoc"
    QPushButton *okButton = nullptr;   // OK

    void openHelp();
};
