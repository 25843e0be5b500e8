// The hidden settings dialog: one "Without PLC" check box and OK. Nothing of the program
// reads its value.
#pragma once
#include <QDialog>

class QCheckBox;

class EnableFuncition : public QDialog {
    Q_OBJECT
public:
    explicit EnableFuncition(QWidget* parent = nullptr);

    // 1 = checked.
    int m_WithoutPLC = 0;

    // Puts the value into the check box (before showing) and back (OnOK).
    void DoDataExchange(bool save);

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QCheckBox* check_ = nullptr;
};
