// The base of the program's dialog-like forms. A form shown modally ends with a modal
// result; closing it with the window's close box (or Esc) gives Cancel (2), not Qt's 0.
// Each showing runs the form's activation handler, where forms re-caption themselves
// and refresh what they show.
#pragma once
#include <QDialog>

class Vcl_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Vcl_Dialog(QWidget* parent = nullptr, Qt::WindowFlags f = {});

    // The activation handler; the language switch also runs it on the active form.
    virtual void FormActivate() {}

    // Whether the close box and Esc may close the form (a form without its close box
    // is ended only by its own code).
    void Set_Closable(bool on) { bClosable = on; }
    bool Closable() const { return bClosable; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool bClosable = true;
};
