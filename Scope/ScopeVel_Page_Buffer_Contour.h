// Two option pages of the scope window: the buffered-capture page (tool page 13), which
// sets up a capture the drive records into its own buffer once a trigger condition holds
// and writes that set-up to the drive, and the contour page (tool page 4), which guides the
// user through a contour-error measurement from two scope files (file 1 the X drive, file 2
// the Y drive): load, trim (align) or skip, draw. The measurement is the contour worker's,
// inside the window's X-Y chart frame; the page feeds it names, times and a range.
//
// User-interface thread only.
#pragma once
#include "Scope/ScopeVel_Pages.h"

#include <cstdint>
#include <string>
#include <vector>

class CSCOPE_CONTOUR_WORKER;
class CSCP_BUFFER_SCP_DS;
class QToolButton;
class TCH_Frame;

// The "Bufferer Scope" page: rate, trigger channel, comparison, value, lasting time and
// mode, four channel frames, and "GO", which writes P0.069 to P0.077 in one write.
class TTScope_Page_BufferScp_F : public TScope_Page_Base_F {
public:
    explicit TTScope_Page_BufferScp_F(QWidget* owner);
    ~TTScope_Page_BufferScp_F() override;

    bool UI_Refresh_CH_Frames();
    // Frames "CH_UI_0" to "CH_UI_3" on Panel2, bound to channels 0 to 3 of the window's
    // controller; any old ones go first. A failure is shown and gives false.
    bool UI_Create_CH_Frames();
    bool Free_CH_UI_Frames();
    // The page into the record. A choice or an edit that cannot be read is shown ("Failed
    // to get the settings!") and gives false with nothing to write.
    bool UI_Get_Settings(CSCP_BUFFER_SCP_DS& ds);
    // "GO": the whole record first, then one write; a refused write is shown.
    void Button1Click();
    void Button2Click() {}
    void FormClose();
    // Frame n of the page, or null.
    TCH_Frame* CH_Frame(int32_t n) const;
    int32_t CH_Frame_Count() const { return int32_t(frames_.size()); }

    QComboBox* cmbxRate = nullptr;
    QWidget* Panel2 = nullptr;
    QComboBox* cbCH_List = nullptr;
    QLineEdit* edComparedVal = nullptr;
    Vcl_Radio_Group* rdgpOperation = nullptr;
    QLineEdit* edLastingTime = nullptr;
    Vcl_Radio_Group* radgrpOverMode = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    std::vector<TCH_Frame*> frames_;
};

// One step panel of the contour page: a header that expands it and the step's group.
class Contour_Step_Panel : public QWidget {
public:
    Contour_Step_Panel(QWidget* parent, const char* name, const char* caption);
    void Set_Expanded(bool on);
    bool Is_Expanded() const;
    QWidget* Body() const { return body_; }
    QToolButton* Header() const { return header_; }

private:
    QToolButton* header_ = nullptr;
    QWidget* body_ = nullptr;
};

// The "Contour" page.
class TScope_Page_Contour_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_Contour_F(QWidget* owner);

    void btLoad_Scp_For_XClick();
    void btLoad_Scp_For_YClick();
    void btnOpenContourFileClick();
    void btTrimDataClick();
    void btnSkipStep2Click();
    void btDrawContourClick();
    void btnSaveContourTextClick();
    void Button1Click();
    void UI_Expand_Step(int32_t step);
    void CategoryPanel_Step1Expand();
    void CategoryPanel_Step2Expand();
    void CategoryPanel_Step3Expand();
    bool Load_Caption();
    // The time goes into file 1's start box for file 0 and into file 2's otherwise.
    bool UI_Set_Trim_Start_Time(int32_t file, double ms);
    void Load_CH_Colors();
    void Save_CH_Colors();
    CSCOPE_CONTOUR_WORKER* Contour_Worker() const { return pContourWorker; }
    bool Is_Files_Loaded() const { return bFilesLoaded; }

    Contour_Step_Panel* CategoryPanel_Step1 = nullptr;
    Contour_Step_Panel* CategoryPanel_Step2 = nullptr;
    Contour_Step_Panel* CategoryPanel_Step3 = nullptr;
    QGroupBox* grbFileSrc = nullptr;
    QPushButton* btLoad_Scp_For_X = nullptr;
    QLineEdit* edXY_Chart_X_File = nullptr;
    QPushButton* btLoad_Scp_For_Y = nullptr;
    QLineEdit* edXY_Chart_Y_File = nullptr;
    QPushButton* btnOpenContourFile = nullptr;
    QGroupBox* grbTrim = nullptr;
    QLineEdit* edChartStart_X = nullptr;
    QLineEdit* edChartStart_Y = nullptr;
    QPushButton* btTrimData = nullptr;
    QLabel* stTrimHint = nullptr;
    QPushButton* btnSkipStep2 = nullptr;
    QGroupBox* grbDrawError = nullptr;
    QLineEdit* edContour_Draw_Start = nullptr;
    QLineEdit* edContour_Draw_End = nullptr;
    QLineEdit* edXY_Contour_Enlarge_R = nullptr;
    QPushButton* btDrawContour = nullptr;
    QPushButton* btnSaveContourText = nullptr;
    QPushButton* Button1 = nullptr;

private:
    // The link to the window: its drawing switch, progress bar and X-Y chart frame.
    void Set_Window_Drawing(bool on);
    void Progress(int32_t n);
    // Fails with "... has not been loaded successfully ..." (step 1 shown) unless the
    // worker has matched its channels.
    void Require_Matched();
    void Prepare_Step3();
    // Shows a step's failure (empty detail); the load also writes it to the message pane.
    void Step_Failed(const std::string& text, bool pane);
    void Choose_File(QLineEdit* box);

    CSCOPE_CONTOUR_WORKER* pContourWorker = nullptr;
    bool bFilesLoaded = false;
};
