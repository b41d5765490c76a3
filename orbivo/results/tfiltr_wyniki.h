#pragma once
#include <QDialog>

// The results filter window.
class TFiltr_wyniki : public QDialog
{
    Q_OBJECT
public:
    explicit TFiltr_wyniki(QWidget *parent = nullptr);

};
