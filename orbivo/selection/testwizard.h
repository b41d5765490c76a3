#pragma once
#include <QWidget>

// The test creator wizard.
class TestWizard : public QWidget
{
    Q_OBJECT
public:
    explicit TestWizard(QWidget *parent = nullptr);
    static constexpr int DesignedWidth = 529;
    static constexpr int DesignedHeight = 464;
    // False until the wizard's pages are in place.
    bool isAvailable() const { return false; }
};
