#pragma once
// The window that shows a web or e-mail address when the system has no program to open it:
// the address selectable in a read-only field, a button that copies it, and one that closes.
// Shared by Orbivo and Vizytka (header-only, so Vizytka links nothing of Orbivo).
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace AddressWindow {

inline constexpr char ObjectName[] = "Adres";

// The address as a person types it: an e-mail address without "mailto:" and without the
// subject or body that may follow it.
inline QString shownAddress(const QString &target)
{
    if (!target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return target;
    const QString address = target.mid(7).section(QLatin1Char('?'), 0, 0);
    return QUrl::fromPercentEncoding(address.toUtf8());
}

// Shows the window for the address (an http(s) address or a "mailto:" one) over the parent and
// returns it; it deletes itself when closed.
inline QDialog *show(const QString &target, QWidget *parent)
{
    const bool mail = target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    auto *window = new QDialog(parent);
    window->setObjectName(QLatin1String(ObjectName));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(mail ? QStringLiteral("Adres e-mail") : QStringLiteral("Adres strony WWW"));

    auto *text = new QLabel(mail ? QStringLiteral("Nie znaleziono programu pocztowego. Napisz na ten adres "
                                                  "z dowolnej poczty; możesz go skopiować:")
                                 : QStringLiteral("Nie znaleziono przeglądarki internetowej. Otwórz ten adres "
                                                  "w dowolnej przeglądarce; możesz go skopiować:"),
                            window);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    auto *field = new QLineEdit(shownAddress(target), window);
    field->setObjectName(QStringLiteral("address"));
    field->setReadOnly(true);
    field->setAccessibleName(mail ? QStringLiteral("Adres e-mail") : QStringLiteral("Adres strony WWW"));
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(field->text()) + 24);
    text->setBuddy(field);
    auto *copy = new QPushButton(QStringLiteral("&Kopiuj adres"), window);
    copy->setObjectName(QStringLiteral("copy"));
    auto *close = new QPushButton(QStringLiteral("&Zamknij"), window);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    QObject::connect(copy, &QPushButton::clicked, field, [field, copy] {
        QApplication::clipboard()->setText(field->text());
        field->selectAll();
        copy->setText(QStringLiteral("Skopiowano"));
    });
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(text);
    layout->addWidget(field);
    layout->addLayout(buttons);
    window->resize(qMax(window->sizeHint().width(), 460), window->sizeHint().height());
    window->show();
    field->selectAll();
    field->setFocus();
    return window;
}

} // namespace AddressWindow
