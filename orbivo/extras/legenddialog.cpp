#include "legenddialog.h"

#include "extras/helpfile.h"
#include "extras/windowlook.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QStringList LegendDialog::Abbreviations = {
    QStringLiteral("Jez.    - Jezioro"),     QStringLiteral("G.       - Pasmo górskie (góry)"),
    QStringLiteral("Szcz.  - Szczyt górski"), QStringLiteral("Płw.    - Półwysep"),
    QStringLiteral("W.       - Wyspa"),       QStringLiteral("Lod.    - Lodowiec"),
    QStringLiteral("P.        - Pustynia"),   QStringLiteral("Rz.      - Rzeka"),
    QStringLiteral("Zat.     -Zatoka"),       QStringLiteral("M.       - Morze"),
    QStringLiteral("Niz.     - Nizina"),      QStringLiteral("Wyż.    - Wyżyna"),
    QStringLiteral("Poj.     - Pojezierze"),  QStringLiteral("Pob.    - Pobrzeże"),
};

namespace {
// The sample markers: the colour, the caption and the explanation beside it. The test window
// draws its marker boxes the same way.
struct Sample
{
    QColor colour;
    const char *caption;
    const char *explanation;
};

const Sample Samples[] = {
    {QColor(0, 0, 255), "", "<- Okno puste - użytkownik nic nie wybrał (standardowo na początku testu)"},
    {QColor(255, 255, 255), "Azja", "<- Wybrane na mapie pole i miejsce przez użytkownika"},
    {QColor(0, 255, 0), "Europa", "<- Zaznaczona na mapie poprawna wartość (po zakończeniu testu)"},
    {QColor(255, 0, 0), "Afryka", "<- Zaznaczona na mapie błędna wartość (po zakończeniu tesu)"},
};
} // namespace

LegendDialog::LegendDialog(QWidget *parent) : QDialog(parent)
{
    WindowLook::fixedDialog(this, QStringLiteral("Legenda"), QStringLiteral("Legenda"), 527, 358);
    WindowLook::fill(this, Qt::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    int n = 0;
    for (const Sample &s : Samples) {
        ++n;
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *marker = WindowLook::label(QString::fromUtf8(s.caption), this, QStringLiteral("Panel%1").arg(n),
                                           Qt::black, true);
        marker->setFixedSize(73, 25);
        marker->setAlignment(Qt::AlignCenter);
        WindowLook::fill(marker, s.colour);
        if (n > 1)
            marker->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        row->addWidget(marker);
        QLabel *explanation = WindowLook::label(QString::fromUtf8(s.explanation), this, QStringLiteral("Label%1").arg(n));
        explanation->setWordWrap(true); // a large system font must not cut the text off
        row->addWidget(explanation, 1);
        column->addLayout(row);
    }
    column->addSpacing(4);
    column->addWidget(WindowLook::rule(this));
    column->addWidget(WindowLook::label(QStringLiteral("Skróty"), this, QStringLiteral("Label5"), QColor(0, 0, 128), true));

    // Two columns of seven lines, the buttons under the second.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(1);
    const int half = int(Abbreviations.size() + 1) / 2;
    for (int i = 0; i < Abbreviations.size(); ++i) {
        QLabel *line = WindowLook::label(Abbreviations.at(i), this, QStringLiteral("Skrot%1").arg(i + 1), QColor(), true);
        grid->addWidget(line, i % half, i / half);
    }
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    column->addStretch(1);

    helpButton = new QPushButton(QStringLiteral("Pomoc"), this);
    helpButton->setObjectName(QStringLiteral("Button1"));
    helpButton->setAutoDefault(false);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OK"));
    okButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(helpButton);
    buttons->addWidget(okButton);
    column->addLayout(buttons);

    connect(helpButton, &QPushButton::clicked, this, &LegendDialog::openHelp);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void LegendDialog::openHelp()
{
    if (!HelpFile::available()) {
        Msg::plain(QStringLiteral("BŁĄD: Nie mogę odszukać programu Pomocy na Twoin dysku"));
        return;
    }
    // The legend closes first; the help belongs to the window behind it.
    accept();
    HelpFile::open(QStringLiteral("BŁĄD: Nie mogę odszukać programu Pomocy na Twoin dysku"), parentWidget());
}
