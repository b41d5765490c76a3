#include "twynik_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
              const QString &colour = QString(), bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    if (!colour.isEmpty())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return l;
}
} // namespace

Twynik_test::Twynik_test(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("wynik_test"));
    setWindowTitle(QStringLiteral("Wynik testu"));
    setFixedSize(242, 271);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    setPalette(pal);

    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("Użytkownik"), QRect(8, 4, 120, 16));
    imie = new QLineEdit(this);
    imie->setObjectName(QStringLiteral("imie"));
    imie->setGeometry(8, 20, 225, 21);
    cmb_imie = new QComboBox(this);
    cmb_imie->setObjectName(QStringLiteral("cmb_imie"));
    cmb_imie->setGeometry(8, 20, 160, 21);
    cmb_imie->setMaxVisibleItems(15);
    Button1 = new QPushButton(QStringLiteral("Nowy..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Nowy użytkownik"));
    Button1->setGeometry(172, 19, 61, 23);

    Test = label(this, QStringLiteral("Test"), QString(), QRect(8, 48, 226, 30), QStringLiteral("navy"), true);
    Test->setWordWrap(true);
    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("Czas testu:"), QRect(8, 80, 110, 16), QString(), true);
    lbl_czas = label(this, QStringLiteral("lbl_czas"), QString(), QRect(124, 80, 110, 16), QString(), true);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 98, 226, 4);
    Label6 = label(this, QStringLiteral("Label6"), QStringLiteral("Zadań do wykonania:"), QRect(8, 106, 140, 16), QStringLiteral("black"), true);
    zadan = label(this, QStringLiteral("zadan"), QString(), QRect(150, 106, 84, 16), QStringLiteral("black"), true);
    Label3 = label(this, QStringLiteral("Label3"), QStringLiteral("Dobrych odpowiedzi:"), QRect(8, 124, 140, 16), QStringLiteral("green"), true);
    lbl_dobre = label(this, QStringLiteral("lbl_dobre"), QString(), QRect(150, 124, 84, 16), QStringLiteral("green"), true);
    Label4 = label(this, QStringLiteral("Label4"), QStringLiteral("Błędnych odpowiedzi:"), QRect(8, 142, 140, 16), QStringLiteral("red"), true);
    lbl_zle = label(this, QStringLiteral("lbl_zle"), QString(), QRect(150, 142, 84, 16), QStringLiteral("red"), true);
    Label5 = label(this, QStringLiteral("Label5"), QStringLiteral("Ocena:"), QRect(8, 160, 50, 16), QStringLiteral("blue"), true);
    ocena = label(this, QStringLiteral("ocena"), QString(), QRect(58, 160, 176, 16), QStringLiteral("blue"), true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(96, 178, 49, 33);
    Image1->setScaledContents(true);
    Label7 = label(this, QStringLiteral("Label7"), QStringLiteral("Zamknięcie okna za: 30 sekund"), QRect(8, 214, 226, 16));
    Label7->setAlignment(Qt::AlignCenter);
    Check = new QCheckBox(QStringLiteral("Automatycznie zamknij ten test"), this);
    Check->setObjectName(QStringLiteral("Check"));
    Check->setChecked(true);
    Check->setGeometry(8, 214, 226, 18);
    Zapisz = new QPushButton(QStringLiteral("Zapisz test"), this);
    Zapisz->setObjectName(QStringLiteral("Zapisz"));
    Zapisz->setToolTip(QStringLiteral("Zapisz ten test"));
    Zapisz->setGeometry(8, 238, 110, 25);
    Zapisz->setDefault(true);
    Anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    Anuluj->setObjectName(QStringLiteral("Anuluj"));
    Anuluj->setToolTip(QStringLiteral("Wyjście bez zapisu"));
    Anuluj->setGeometry(124, 238, 110, 25);
    Ok_KS = new QPushButton(QStringLiteral("OK"), this);
    Ok_KS->setObjectName(QStringLiteral("Ok_KS"));
    Ok_KS->setFlat(true);
    Ok_KS->setGeometry(8, 234, 226, 32);
    Ok_KS->setStyleSheet(QStringLiteral("QPushButton { background: navy; color: white; font-weight: bold; font-size: 16px; }"));
    Ok_KS->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
}

void Twynik_test::setGradeIcon(const QString &iconPath)
{
    if (!QFileInfo(iconPath).isFile())
        return;
    const QIcon icon(iconPath);
    const QPixmap pixmap = icon.pixmap(QSize(48, 48));
    if (!pixmap.isNull())
        Image1->setPixmap(pixmap);
}
