#pragma once
// About the program: a borderless cream window with the product, its version, what it does, what
// its maps are made from and how to reach the author; the author's name starts the about-the-author
// program. Created once at start-up; the main window opens it with the grow-in animation, not
// modally; "OK" or Esc hide it again.

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DesignedWidth = 440;
    static constexpr int DesignedHeight = 405;

    explicit AboutWindow(QWidget *parent = nullptr);

    QLabel *authorLabel = nullptr; // Label3, the author's name: starts Vizytka
    QLabel *emailLink = nullptr;   // Label7
    QLabel *webLink = nullptr;     // Label16 "Strona WWW"
    QGroupBox *addresses = nullptr; // GroupBox1 " Adresy "
    QPushButton *okButton = nullptr; // Button1

    // Starts the about-the-author program and hides this window, or says that it is missing.
    void openAuthorCard();
    void writeEmail();
    void openWebPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setLinkHot(QLabel *link, bool hot);
};
