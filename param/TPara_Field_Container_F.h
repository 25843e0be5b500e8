// The field container: shows one drive parameter field by field. It loads the
// parameter's field description through the device's field worker, stacks one editor
// frame per field in a scroll box and shows the parameter's value below them. When the
// user changes a field, it composes the value from the value the data set holds, each
// frame replacing only the bits it edits, and shows it marked with "*"; overlapping
// fields or a part outside its field are refused with "Input error!". The container never
// writes to the data set or the drive. "<<" and ">>" step to the neighbouring index.
//
// The device is the caller's: the container's owner is a window of that device and goes
// with it. Reads of the data set run under the data-set guard; while the parameter
// worker holds the set a show fails and a composition is refused with Busy_Text.
#pragma once
#include "param/CParaM_DS_Guard.h"
#include "param/CPARA_FIELD.h"

#include <QWidget>

#include <vector>

class DEVICE_MODULE;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TPara_Field_Frame_Base_F;

class TPara_Field_Container_F : public QWidget, public IPara_Field_Container {
    Q_OBJECT
public:
    explicit TPara_Field_Container_F(QWidget* owner = nullptr);
    ~TPara_Field_Container_F() override;

    // Loads and shows parameter group.index of the axis. False (logged, into the message
    // pane, no box) when the description or the frames cannot be made.
    bool Show_Para_Field(DEVICE_MODULE* device, int axis, int gid, int pid);
    // Replaces the frames by those of the description: one per field of a known editor
    // kind, named "PF_P<group>_<index>_<field>" ("PF_H<-group>_..." for a hidden group),
    // coloured by the field's position. A description naming a special page gets none.
    bool Create_Para_Field_Frame(const CPARA_FIELD& field);
    // Composes the value from the frames and shows it; false with a box when a frame's
    // input cannot be used or two fields overlap (edVal then keeps its text).
    bool Update_Value() override;
    // Releases and frees every frame.
    void Free_Field_Frames();
    void btnPreParaClick();
    void btnNexParaClick();

    const std::vector<TPara_Field_Frame_Base_F*>& Get_Frames() const { return Frames; }
    const CPARA_FIELD& Get_Para_Field() const { return Para_Field; }
    DEVICE_MODULE* Get_Device() const { return pDevice; }

    // The refusal while the parameter worker holds the device's data set.
    static constexpr const char* Busy_Text = CParaM_DS_Guard::Busy_Text;
    static constexpr QRgb clMoneyGreen = 0xC0DCC0;

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Frame_Host = nullptr;   // the scroll box's content: the frames' parent
    QWidget* Panel1 = nullptr;
    QLineEdit* edVal = nullptr;
    QLabel* stMark = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edAXID = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edGID = nullptr;
    QLineEdit* edPID = nullptr;
    QPushButton* btnPrePara = nullptr;
    QPushButton* btnNexPara = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Step(int delta);
    // Fits the status frames to the scroll box and the content to the frames.
    void Lay_Out_Frames();

    std::vector<TPara_Field_Frame_Base_F*> Frames;
    CPARA_FIELD Para_Field;
    DEVICE_MODULE* pDevice = nullptr;
    int nFrames_Bottom = 0;
};
