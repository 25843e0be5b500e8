// One row of the digital I/O window: a digital input or output of the chosen axis (its
// number, on Kip-family drives the physical terminal, the function text and contact
// kind, the state, and for inputs the hardware level and the software-control switch),
// or the header row above a list. The row never talks to the drive: it shows the words
// of the window's data set, and the window wires its switching controls.
#pragma once
#include <QWidget>

#include <cstdint>
#include <functional>

class C_DIO_DS;
class TDIO_F;
class QCheckBox;
class QLabel;
class QPushButton;

class TDIO_Item_Frame_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TDIO_Item_Frame_Frame(QWidget* parent);

    // type 1 a digital input, 2 an output; index -1 / -2 the DI / DO header row.
    void Setup_Item(int type, int index, C_DIO_DS* ds, TDIO_F* window);
    void Setup_Header(bool show_hw_level);
    void Set_Edit_Mode(bool edit);
    void Show_DI_Texts();
    void Show_DO_Texts();
    // What a click on the row's texts or background does (the window's editor opener);
    // header rows ignore clicks.
    std::function<void(TDIO_Item_Frame_Frame*)> On_Item_Click;

    QLabel *stField1 = nullptr, *stField2 = nullptr, *stField3 = nullptr, *stCaption = nullptr,
           *stDIHW = nullptr, *stContact = nullptr, *stStatus = nullptr;
    QWidget *palControl = nullptr, *palControlA = nullptr, *palControlB = nullptr;
    QCheckBox* cbxSWControl = nullptr;
    QPushButton* btnSWControl = nullptr;

    TDIO_F* pDIO_F = nullptr;
    C_DIO_DS* pDIO_DS = nullptr;
    int nIOType = -1;
    int nIOIndex = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(class QMouseEvent* e) override;

private:
    void Show_Texts(bool di);
};
