#pragma once
// A window that shows a text file to read (the licence): the text, selectable, in a window of
// its own, with printing and closing.

#include <QWidget>

class QPlainTextEdit;

class TextWindow : public QWidget
{
    Q_OBJECT
public:
    TextWindow(const QString &caption, const QString &text, QWidget *parent = nullptr);

    // Reads a UTF-8 (or, failing that, cp1250) text file and shows it in a new window owned by
    // the given window (or, with none, by the modal dialog in front); null when the file cannot be
    // read.
    static TextWindow *showFile(const QString &caption, const QString &path, QWidget *owner);

    QPlainTextEdit *textEdit = nullptr;
    void print();
};
