#pragma once
// What the small windows share: a fixed client area with a title bar but no system menu, a
// background colour, bold fonts and plain-text labels.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace WindowLook {

// A dialog of fixed client size with a caption and no system menu (no close button: it closes
// with its own buttons).
void fixedDialog(QWidget *window, const QString &objectName, const QString &caption, int width, int height);
void fill(QWidget *widget, const QColor &background);
QFont bold(const QFont &base, int pixelSize = 0);
// A plain-text label with its designer name, optionally coloured and bold.
QLabel *label(const QString &text, QWidget *parent, const QString &objectName = QString(),
              const QColor &colour = QColor(), bool bold = false);
// A sunken horizontal rule.
QWidget *rule(QWidget *parent);

} // namespace WindowLook

// A dialog that closes only with its own buttons: Esc does nothing.
class ButtonClosedDialog : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
