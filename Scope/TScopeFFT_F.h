// The FFT window: the magnitude spectrum of a capture's channels, their RMS values in a
// grid and eight labelled edits, the cursor read-out and the plot's tool buttons. The
// picture and the view arithmetic are CScope_FFT_Plot's; this window owns the canvas, the
// FFT worker and the controls, and refers to the capture's worker without owning it.
//
// Mode 0: the one instance made at the program's start, shown modally (through the
// modal-prompt seam) by the scope window after a range was dragged with FFT or RMS ticked.
// Mode 1: an on-line instance made by the stop-condition page, an MDI child owned by the
// main window; the page holds it through a QPointer and closes it when it goes itself, so
// the window never reads the worker of a closed scope window. It is freed when it closes.
#pragma once
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "app/Vcl_Dialog.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <string>

class CSCOPE_WORKER;
class CScope_FFT_Plot;
class Scope_Qt_Canvas;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TScopeFFT_F;

// The plot image: shows the canvas and hands the mouse to the window.
class TScopeFFT_Image : public QLabel {
public:
    explicit TScopeFFT_Image(TScopeFFT_F* form);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TScopeFFT_F* form_;
};

class TScopeFFT_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TScopeFFT_F(QWidget* owner);
    ~TScopeFFT_F() override;

    bool Set_Scope_Worker(CSCOPE_WORKER* worker);
    // Mode 1 shows the "Infomation" and "On-Line" tabs.
    bool Set_Mode(int32_t mode);
    int32_t Mode() const { return nMode; }
    // Binds the capture and copies its samples (errors shown as "FFT Error! \n\n" + text).
    bool Init_Data(CSCOPE_WORKER* worker);
    // Computes and shows; in mode 0 the window is then shown modally.
    void Do_FFT_And_Show(bool do_fft, bool do_rms);
    bool Calc_And_Show_RMS();
    void Init_Info_Grid();
    void Show_RMS();
    void Clear_Plot();
    void Draw_FFT(int32_t start, int32_t end, double maxV, double minV);

    void FormActivate() override;
    void setVisible(bool visible) override;
    void FormClose();
    void imgFFTDblClick();
    void imgFFTMouseDown(int x, int y);
    void imgFFTMouseMove(int x, int y);
    void imgFFTMouseUp(int x, int y);
    void muSaveFileBmpClick();
    void cbxOriginalScaleClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    CScopeFFT_Worker& FFT_Worker() { return fft; }
    const QImage& Plot_Image() const;

    QPushButton* bbClose = nullptr;
    TScopeFFT_Image* imgFFT = nullptr;
    QToolButton* tbFFTshowAll = nullptr;
    QToolButton* tbFFTzoomIn = nullptr;
    QToolButton* tbFFTzoomOut = nullptr;
    QToolButton* tbFFTprivous = nullptr;
    QToolButton* tbFFTshiftLeft = nullptr;
    QToolButton* tbFFTshiftRight = nullptr;
    QToolButton* tbFFTshiftUp = nullptr;
    QToolButton* tbFFTshiftDown = nullptr;
    QCheckBox* cbxOriginalScale = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet3 = nullptr;   // "Infomation"
    QWidget* TabSheet4 = nullptr;   // "On-Line"
    QWidget* PnlInfo = nullptr;
    QLineEdit* LEdtCh[8] = {};
    QLabel* LEdtChLabel[8] = {};
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;   // "print"
    QPushButton* Button2 = nullptr;   // "Fetch"
    QPushButton* Button3 = nullptr;   // "Calc_RMS"
    QLineEdit* LabeledEdit1 = nullptr;   // "Start"
    QLineEdit* LabeledEdit2 = nullptr;   // "End"
    QLineEdit* LabeledEdit3 = nullptr;   // "Min V", not read
    QLineEdit* LabeledEdit4 = nullptr;   // "Max V", not read
    QMenu* popFFT = nullptr;
    QMenu* pmScreenBuf = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Build();
    void Tool(int tool);
    void Show_Error(const std::string& text);
    std::string Msg(int id, const char* def) const;
    void Refresh_Image();

    CScopeFFT_Worker fft;
    CSCOPE_WORKER* pScope_Worker = nullptr;   // not owned
    int32_t nMode = 0;
    std::unique_ptr<Scope_Qt_Canvas> canvas;
    std::unique_ptr<CScope_FFT_Plot> plot;
    int band_x = 0, band_y = 0;
    int band_l = 0, band_t = 0, band_r = 0, band_b = 0;
    bool bDragging = false;
    int last_x = -1, last_y = -1;
};

// The modal instance the program makes at its start (clears itself when freed).
extern QPointer<TScopeFFT_F> ScopeFFT_F;
