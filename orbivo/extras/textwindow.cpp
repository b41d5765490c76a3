#include "textwindow.h"

#include "platform/dialogs.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVBoxLayout>

TextWindow::TextWindow(const QString &caption, const QString &text, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Tekst"));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("tekst"));
    textEdit->setReadOnly(true);
    textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textEdit->setAccessibleName(caption);
    textEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    textEdit->setPlainText(text);
    auto *printButton = new QPushButton(QStringLiteral("&Drukuj"), this);
    printButton->setObjectName(QStringLiteral("Drukuj"));
    auto *closeButton = new QPushButton(QStringLiteral("&Zamknij"), this);
    closeButton->setObjectName(QStringLiteral("Zamknij"));
    closeButton->setDefault(true);
    connect(printButton, &QPushButton::clicked, this, &TextWindow::print);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textEdit, 1);
    layout->addLayout(buttons);
    // Wide enough for the longest line, as the file lays its text out (no wrapping).
    textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    int longest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        longest = qMax(longest, textEdit->fontMetrics().horizontalAdvance(line));
    int width = longest + 60;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        width = qMin(width, screen->availableGeometry().width() * 9 / 10);
    resize(qMax(width, 400), 560);
    textEdit->setFocus();
}

TextWindow *TextWindow::showFile(const QString &caption, const QString &path, QWidget *owner)
{
    QByteArray bytes;
    if (!TextFile::readBytes(path, &bytes))
        return nullptr;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = TextFile::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QWidget *parent = owner ? owner->window() : QApplication::activeModalWidget();
    auto *window = new TextWindow(caption, text, parent);
    if (parent)
        window->move(parent->window()->geometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void TextWindow::print()
{
    QTextDocument document;
    document.setDefaultFont(textEdit->font());
    document.setPlainText(textEdit->toPlainText());
    Dialogs::get().print(&document, windowTitle());
}
