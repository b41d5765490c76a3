#pragma once
#include <QWidget>

// The notice of a test ordered by the teacher's server.
class TKomunikat_test : public QWidget
{
    Q_OBJECT
public:
    explicit TKomunikat_test(QWidget *parent = nullptr);

};
