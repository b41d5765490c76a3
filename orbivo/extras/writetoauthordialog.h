#pragma once
// Write to the author: a subject and a letter, handed to the user's mail program as a "mailto:"
// address. Created once at start-up and shown modally; what was typed is forgotten when it
// closes.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class WriteToAuthorDialog : public QDialog
{
    Q_OBJECT
public:
    static const QString ProblemSubject; // "Orbivo: Problem z testami..."

    explicit WriteToAuthorDialog(QWidget *parent = nullptr);

    QLineEdit *subjectEdit = nullptr;  // temat
    QPlainTextEdit *bodyEdit = nullptr; // Memo1
    QPushButton *sendButton = nullptr;  // wyslij "Wyślij"
    QPushButton *cancelButton = nullptr; // Anuluj

    // Before the window is shown for a problem report (the test file checker): the problem
    // subject, and the report appended to the letter as one entry.
    void prefillProblemReport(const QString &report);

    // The address the letter goes out as, from what is typed now.
    QString mailtoAddress() const;
    // "Wyślij": checks that subject and letter are there, then hands the letter to the mail
    // program and closes.
    void send();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
