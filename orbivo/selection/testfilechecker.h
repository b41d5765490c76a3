#pragma once
// The test file checker ("Sprawdź czy masz wszystkie testy"): lists the single tests, checks
// that each of their three files is in the program folder and reports every missing one, so
// that the pupil or teacher can write to the author about it. Created for one opening.

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TestFileChecker : public QDialog
{
    Q_OBJECT
public:
    explicit TestFileChecker(QWidget *parent = nullptr);

    static constexpr int DesignedWidth = 440;
    static constexpr int DesignedHeight = 221;
    // The height that brings the report into view below the buttons.
    static constexpr int EnlargedHeight = 360;
    static const QString Subject; // of the letter about missing files

    QListWidget *list = nullptr;      // ListBox1
    QPlainTextEdit *report = nullptr; // Memo1
    QPushButton *checkButton = nullptr; // Sprawdz2
    QPushButton *writeButton = nullptr; // Napisz
    QPushButton *closeButton = nullptr; // Zamknij

    void check();
    void writeToAuthor();

signals:
    // The write-to-author window, opened with this subject and the report as its message.
    void writeToAuthorRequested(const QString &subject, const QString &body);

protected:
    void showEvent(QShowEvent *event) override;
};
