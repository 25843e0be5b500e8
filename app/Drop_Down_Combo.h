// A drop-down list that tells when its list opens and when it has closed.
#pragma once
#include <QComboBox>

#include <functional>

class Drop_Down_Combo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called before the list opens and after it has closed (whether an entry was chosen
    // or not; a chosen entry's activation comes after the close).
    std::function<void()> on_open, on_close;
    void showPopup() override
    {
        if (on_open) on_open();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (on_close) on_close();
    }
};
