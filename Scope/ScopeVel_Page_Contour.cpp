// The contour page: three step panels (load both files, trim or skip, draw) that feed the
// contour worker of the window's X-Y chart frame, the contour view's channel colours in
// the settings file, and the contour table saved as text.
#include "Scope/ScopeVel_Page_Buffer_Contour.h"

#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_XY.h"

#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_ch_frame.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "platform/IniFile.h"
#include "stream/CQueue_Short.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

using namespace scopevel;

namespace {

// Load_CH_Colors and Save_CH_Colors both use this section, with keys such as CH_Color_1 and
// VCH_Color_1. A different name in either one would make saved colours invisible to the next load.
const char* const kContourColors = "CH_COLOR_CONTOUR";

// The text goes through fromUtf8 because one caption of step 3 is Chinese. The parent widget owns
// the label.
QLabel* contour_page_label(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

// A real number as the boxes show it (no trailing zeros).
QString contour_page_number(double v) { return QString::number(v, 'g', 15); }

// Number of samples a channel holds. A null channel, a channel without a queue and a queue not yet
// allocated all count as 0, so callers need no checks of their own. The acquire load makes samples
// written before a release store of the count visible to this thread.
int32_t contour_held(const CSCP_CHITEM_II* ch)
{
    if (!ch || !ch->DataQue || !ch->DataQue->bAllocated) return 0;
    return ch->DataQue->nCount.load(std::memory_order_acquire);
}

} // namespace

// ---------------- step panels ----------------

Contour_Step_Panel::Contour_Step_Panel(QWidget* parent, const char* name, const char* caption) : QWidget(parent)
{
    setObjectName(name);
    vcl::tag(this, "TCategoryPanel", name);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    header_ = new QToolButton(this);
    header_->setObjectName(QString(name) + "_Header");
    header_->setText(caption);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setArrowType(Qt::RightArrow);
    header_->setToolTip("Show or hide this step");
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    l->addWidget(header_);
    body_ = new QWidget(this);
    l->addWidget(body_);
    // Hidden explicitly, because a child widget would otherwise appear together with its parent.
    // Every step therefore starts folded, matching the right arrow set above.
    body_->hide();
}

// Changes this panel only. Folding the other two steps is the work of the page's
// CategoryPanel_Step...Expand methods. The arrow is set with the body so that the header always
// shows the state.
void Contour_Step_Panel::Set_Expanded(bool on)
{
    body_->setVisible(on);
    header_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
}

// Tests isHidden and not isVisible: isVisible is also false while the page itself is not on
// screen, and an open step would then be reported as folded.
bool Contour_Step_Panel::Is_Expanded() const { return !body_->isHidden(); }

// ---------------- the page ----------------

TScope_Page_Contour_F::TScope_Page_Contour_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TScope_Page_Contour_F", "Scope_Page_Contour_F");
    auto* l = new QVBoxLayout(this);

    CategoryPanel_Step1 = new Contour_Step_Panel(this, "CategoryPanel_Step1", "Step1 : Load from files");
    // The group is a child of the panel's Body, not of the panel, so that hiding the body folds
    // the controls and leaves the header in view. Steps 2 and 3 are built the same way.
    grbFileSrc = named(new QGroupBox(QString::fromUtf8("Step1 檔案來源"), CategoryPanel_Step1->Body()), "TGroupBox",
                       "grbFileSrc");
    (new QVBoxLayout(CategoryPanel_Step1->Body()))->addWidget(grbFileSrc);
    auto* g1 = new QGridLayout(grbFileSrc);
    btLoad_Scp_For_X = named(new QPushButton("File1:", grbFileSrc), "TButton", "btLoad_Scp_For_X");
    edXY_Chart_X_File = named(new QLineEdit(grbFileSrc), "TEdit", "edXY_Chart_X_File");
    btLoad_Scp_For_Y = named(new QPushButton("File2:", grbFileSrc), "TButton", "btLoad_Scp_For_Y");
    edXY_Chart_Y_File = named(new QLineEdit(grbFileSrc), "TEdit", "edXY_Chart_Y_File");
    btnOpenContourFile = named(new QPushButton(QString::fromUtf8("開啟"), grbFileSrc), "TButton", "btnOpenContourFile");
    g1->addWidget(btLoad_Scp_For_X, 0, 0);
    g1->addWidget(edXY_Chart_X_File, 0, 1);
    g1->addWidget(btLoad_Scp_For_Y, 1, 0);
    g1->addWidget(edXY_Chart_Y_File, 1, 1);
    g1->addWidget(btnOpenContourFile, 2, 1);
    l->addWidget(CategoryPanel_Step1);

    CategoryPanel_Step2 = new Contour_Step_Panel(this, "CategoryPanel_Step2", "Step2 : Trim Data");
    grbTrim = named(new QGroupBox(QString::fromUtf8("Step2: 資料裁減"), CategoryPanel_Step2->Body()), "TGroupBox",
                    "grbTrim");
    (new QVBoxLayout(CategoryPanel_Step2->Body()))->addWidget(grbTrim);
    auto* g2 = new QGridLayout(grbTrim);
    // Start time of each file in ms. The user can type it or UI_Set_Trim_Start_Time fills it in;
    // btTrimDataClick reads both boxes only when the button is pressed.
    edChartStart_X = named(new QLineEdit("0", grbTrim), "TEdit", "edChartStart_X");
    edChartStart_Y = named(new QLineEdit("0", grbTrim), "TEdit", "edChartStart_Y");
    g2->addWidget(contour_page_label(grbTrim, "File#1 start"), 0, 0);
    g2->addWidget(edChartStart_X, 0, 1);
    g2->addWidget(contour_page_label(grbTrim, "ms"), 0, 2);
    g2->addWidget(contour_page_label(grbTrim, "File#2 start"), 1, 0);
    g2->addWidget(edChartStart_Y, 1, 1);
    g2->addWidget(contour_page_label(grbTrim, "ms"), 1, 2);
    btTrimData = named(new QPushButton("Trim Data", grbTrim), "TButton", "btTrimData");
    g2->addWidget(btTrimData, 2, 1);
    stTrimHint = named(new QLabel("*Hint :Right click on the Scope to set searching start time", grbTrim),
                       "TStaticText", "stTrimHint");
    stTrimHint->setWordWrap(true);
    g2->addWidget(stTrimHint, 3, 0, 1, 3);
    btnSkipStep2 = named(new QPushButton("Skip trim data", grbTrim), "TButton", "btnSkipStep2");
    g2->addWidget(btnSkipStep2, 4, 1);
    l->addWidget(CategoryPanel_Step2);

    CategoryPanel_Step3 = new Contour_Step_Panel(this, "CategoryPanel_Step3", "Step3 : Draw Range");
    grbDrawError = named(new QGroupBox(QString::fromUtf8("Step3:輪廓誤差 繪圖範圍"), CategoryPanel_Step3->Body()),
                         "TGroupBox", "grbDrawError");
    (new QVBoxLayout(CategoryPanel_Step3->Body()))->addWidget(grbDrawError);
    auto* g3 = new QGridLayout(grbDrawError);
    // Range to draw, in ms. Prepare_Step3 fills in the end once the data is trimmed or linked, and
    // btDrawContourClick reads both boxes.
    edContour_Draw_Start = named(new QLineEdit("0", grbDrawError), "TEdit", "edContour_Draw_Start");
    edContour_Draw_End = named(new QLineEdit("0", grbDrawError), "TEdit", "edContour_Draw_End");
    g3->addWidget(edContour_Draw_Start, 0, 0);
    g3->addWidget(contour_page_label(grbDrawError, "ms   ~"), 0, 1);
    g3->addWidget(edContour_Draw_End, 0, 2);
    g3->addWidget(contour_page_label(grbDrawError, "ms"), 0, 3);
    edXY_Contour_Enlarge_R = named(new QLineEdit("100", grbDrawError), "TEdit", "edXY_Contour_Enlarge_R");
    g3->addWidget(named(contour_page_label(grbDrawError, "放大係數"), "TLabel", "lbEnlarge"), 1, 0);
    g3->addWidget(edXY_Contour_Enlarge_R, 1, 2);
    btDrawContour = named(new QPushButton("Draw", grbDrawError), "TButton", "btDrawContour");
    g3->addWidget(btDrawContour, 2, 2);
    l->addWidget(CategoryPanel_Step3);

    auto* bottom = new QHBoxLayout;
    btnSaveContourText = named(new QPushButton("save contour", this), "TButton", "btnSaveContourText");
    // Starts hidden; it appears only if code outside this class shows it through the public
    // pointer.
    btnSaveContourText->hide();
    Button1 = named(new QPushButton("debug", this), "TButton", "Button1");
    bottom->addWidget(btnSaveContourText);
    bottom->addWidget(Button1);
    l->addLayout(bottom);
    l->addStretch();

    // The headers call the panel methods directly and not UI_Expand_Step, so opening step 2 by
    // hand does not call the window's UI_Show_Trim_Hints. A header click only opens its step;
    // clicking the header of the open step leaves it open.
    connect(CategoryPanel_Step1->Header(), &QToolButton::clicked, this, [this] { CategoryPanel_Step1Expand(); });
    connect(CategoryPanel_Step2->Header(), &QToolButton::clicked, this, [this] { CategoryPanel_Step2Expand(); });
    connect(CategoryPanel_Step3->Header(), &QToolButton::clicked, this, [this] { CategoryPanel_Step3Expand(); });
    connect(btLoad_Scp_For_X, &QPushButton::clicked, this, [this] { btLoad_Scp_For_XClick(); });
    connect(btLoad_Scp_For_Y, &QPushButton::clicked, this, [this] { btLoad_Scp_For_YClick(); });
    connect(btnOpenContourFile, &QPushButton::clicked, this, [this] { btnOpenContourFileClick(); });
    connect(btTrimData, &QPushButton::clicked, this, [this] { btTrimDataClick(); });
    connect(btnSkipStep2, &QPushButton::clicked, this, [this] { btnSkipStep2Click(); });
    connect(btDrawContour, &QPushButton::clicked, this, [this] { btDrawContourClick(); });
    connect(btnSaveContourText, &QPushButton::clicked, this, [this] { btnSaveContourTextClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

bool TScope_Page_Contour_F::Load_Caption()
{
    // The outcome of the caption load is not examined; the method returns true whenever the call
    // comes back.
    IniCfg_Caption::LoadCaption(this, SECTION);
    return true;
}

// ---------------- the window's side ----------------

void TScope_Page_Contour_F::Set_Window_Drawing(bool on)
{
    // A page without a window ignores the call. The flag belongs to the window and outlives the
    // step, so a step that turns it off has to turn it on again on every way out, failures
    // included.
    if (pScope_Form) pScope_Form->bEnable_Draw = on;
}

void TScope_Page_Contour_F::Progress(int32_t n)
{
    // A page without a window ignores the call. The steps that send -2 at their start send -1 on
    // each way out, from the success path as well as from the catch block.
    if (pScope_Form) pScope_Form->UI_Show_Progress(n);
}

void TScope_Page_Contour_F::Step_Failed(const std::string& text, bool pane)
{
    if (pane) Add_Msg_Time("XY Contour! :" + text);
    MyShowMessage(text, "");
}

// ---------------- file choice ----------------

void TScope_Page_Contour_F::Choose_File(QLineEdit* box)
{
    try {
        const QString name = prompt().open_file_name(
            this, QString(), QString(),
            "Scope File [ *.scp;*.parscp ] (*.scp *.parscp);;Scope File [ *.scp ] (*.scp);;Scope Par File [ *.parscp ] "
            "(*.parscp)");
        // A cancelled dialog returns an empty name, and the earlier choice stays in the box.
        // Nothing is loaded or checked here; that waits for btnOpenContourFileClick.
        if (!name.isEmpty()) box->setText(name);
    } catch (const std::exception&) {
        // A dialog that could not be shown leaves the box as it was.
    }
}

void TScope_Page_Contour_F::btLoad_Scp_For_XClick() { Choose_File(edXY_Chart_X_File); }
void TScope_Page_Contour_F::btLoad_Scp_For_YClick() { Choose_File(edXY_Chart_Y_File); }

// ---------------- steps ----------------

void TScope_Page_Contour_F::btnOpenContourFileClick()
{
    try {
        if (!pScope_Form || !pScope_Worker) fail_with("The contour page is not bound to a scope!");
        // The files replace the worker's channels, which a running capture's receive
        // thread may be filling: like every file action, nothing while the scope runs.
        if (pScope_Worker->Is_Scope_Running()) fail_with("The scope is running: stop it before loading the files!");
        Progress(-2);
        // The old picture is cleared before the names are checked, so a missing file also leaves
        // an empty canvas.
        if (TScopr_XY_Chart_Frame* f = pScope_Form->XY_Chart_Frame()) f->Graph_XY().ClearCanvas();
        // The names come from the boxes and not from the dialog, so a path typed by hand works
        // too.
        const std::string f1 = ss(edXY_Chart_X_File->text()), f2 = ss(edXY_Chart_Y_File->text());
        const std::string missing = IniCfg::Get_Msg("ALL", 51, "File not Existed ! :");
        // With an error code, is_regular_file returns false for a path it cannot examine and does
        // not throw, so such a path gets the same message as a missing file. A folder is refused
        // as well.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f1, ec)) fail_with("File 1 : " + missing);
        if (!std::filesystem::is_regular_file(f2, ec)) fail_with("File 2 : " + missing);
        CSCOPE_CONTOUR_WORKER* cw = pScope_Form->Get_Contour_Worker();
        if (!cw) fail_with("The Contour-Worker is NULL!");
        // Kept before the load has succeeded. A non-null pointer therefore does not mean that data
        // is there, which is why the later steps go through Require_Matched.
        pContourWorker = cw;
        // The contour worker gets the window's scope worker before the load, so that it already
        // has it when Load_From_File runs.
        cw->Set_Scope_Worker(pScope_Worker);
        if (!cw->Load_From_File(f1, f2)) fail_with(msg(141, "Load File Error!"));
        if (!cw->Auto_Find_CH_Of_PUU()) {
            // The message names each file whose channels were not found. If only the second fails
            // it starts with "File2: "; if both fail it starts with "File1: File2: ".
            std::string text;
            if (!cw->Is_File1_CH_Found()) text += "File1: ";
            if (!cw->Is_File2_CH_Found()) text += "File2: ";
            fail_with(text + msg(145, "There are not 'Command Position' and 'Feedback Position' channels in the files!"));
        }
        // The frames are rebuilt for the loaded channels while the plot stands still:
        // file 1's channels one row each, then the virtual channels, and the window
        // widens again so the plot shows beside the panel.
        Set_Window_Drawing(false);
        pScope_Form->UI_Create_CH_Frame_List_Horizontally();
        pScope_Form->UI_Show_VCH_Frame_List();
        pScope_Form->UI_Make_CH_Selected_By_Contour_Worker();
        pScope_Form->UI_Set_Compact_Layout(false);
        Set_Window_Drawing(true);
        // Goes through UI_Expand_Step, not the panel method, so that the trim hints are shown as
        // well.
        UI_Expand_Step(2);
        // Changes only nColor in the channel items. UI_Sync_CH_Colors has to come after it, or it
        // would work from the colours held before the load.
        Load_CH_Colors();
        bFilesLoaded = true;
        pScope_Form->UI_Sync_CH_Colors();
        pScope_Form->tbShowALLAdjustClick();
        Progress(-1);
    } catch (const std::exception& e) {
        Progress(-1);
        // The failure may have come between the two drawing switches above. Without this line the
        // window would be left with drawing turned off.
        Set_Window_Drawing(true);
        Step_Failed(e.what(), true);
    }
}

void TScope_Page_Contour_F::Require_Matched()
{
    // Leaves by an exception, so the lines after a call can use pContourWorker without a null
    // test. Call it only inside a try block that reports the error, as the three steps do. Step 1
    // is opened first, so the user is already at the place where the files are loaded.
    if (!pContourWorker || !pContourWorker->Is_Matched_CH_Found()) {
        UI_Expand_Step(1);
        fail_with(msg(142, "The data has not been loaded successfully from the files!"));
    }
}

void TScope_Page_Contour_F::Prepare_Step3()
{
    // Needs a non-null pContourWorker, so it runs after Require_Matched and after the data was
    // trimmed or linked. The start boxes go back to 0 because an old time left there would be used
    // again by the next trim.
    edChartStart_X->setText("0");
    edChartStart_Y->setText("0");
    // A negative index or an unbound page gives no channel, and the end is then 0.
    const int32_t a = pContourWorker->Get_CH_Index(0, 0);
    const CSCP_CHITEM_II* ch = pScope_Worker && a >= 0 ? pScope_Worker->Get_CH(a) : nullptr;
    // The first sample lies at 0 ms, so the last one lies at count minus one periods. With 2001
    // samples at 0.5 ms each the end is 2000 * 0.5 = 1000 ms, shown as "1000".
    const double end = ch ? (contour_held(ch) - 1) * ch->dHZ_Tms : 0.0;
    edContour_Draw_End->setText(contour_page_number(end));
    // Ends the drawing pause begun by btTrimDataClick. It must come before the window is asked to
    // show everything below.
    Set_Window_Drawing(true);
    pContourWorker->Adjust_Draw_Center();
    Load_CH_Colors();
    if (pScope_Form) pScope_Form->tbShowALLAdjustClick();
}

void TScope_Page_Contour_F::btTrimDataClick()
{
    try {
        // Saved first because Prepare_Step3 reads the colours back from the settings. Without
        // this, a colour changed since the last save would return to its stored value.
        Save_CH_Colors();
        Progress(-2);
        Require_Matched();
        if (TScopr_XY_Chart_Frame* f = pScope_Form ? pScope_Form->XY_Chart_Frame() : nullptr)
            f->Graph_XY().Draw_Contour_Marker(true);
        // Drawing stops while Trim_Data works on the samples. Prepare_Step3 turns it on again
        // after success, the catch block after a failure.
        Set_Window_Drawing(false);
        const double s1 = MyStrToFloat(ss(edChartStart_X->text()));
        const double s2 = MyStrToFloat(ss(edChartStart_Y->text()));
        if (!pContourWorker->Trim_Data(s1, s2)) fail_with(msg(143, "Align and trim data unssuccessfully!"));
        // Read after Trim_Data, so the length is that of the trimmed channel. Without an X channel
        // the range is 0 to 0.
        const CSCP_CHITEM_II* x = pContourWorker->XYChart1.pCH_X;
        const double end = x ? (contour_held(x) - 1) * x->dHZ_Tms : 0.0;
        if (!pContourWorker->Set_Draw_Range_by_ms(0, end)) fail_with("");
        Prepare_Step3();
        UI_Expand_Step(3);
        Progress(-1);
    } catch (const std::exception& e) {
        Progress(-1);
        Set_Window_Drawing(true);
        Step_Failed(e.what(), false);
    }
}

void TScope_Page_Contour_F::btnSkipStep2Click()
{
    try {
        // The same path as trimming, with Link_CH_Items in place of Trim_Data. The start boxes are
        // not read, and drawing is never paused here.
        Require_Matched();
        if (TScopr_XY_Chart_Frame* f = pScope_Form ? pScope_Form->XY_Chart_Frame() : nullptr)
            f->Graph_XY().Draw_Contour_Marker(true);
        // A message of its own: message 142 is the files' load.
        if (!pContourWorker->Link_CH_Items()) fail_with(msg(155, "Skip trimming data unsuccessfully!"));
        // Read after the link, for the pointer the worker holds then. The end is again the time of
        // the last sample: 401 samples at 0.25 ms give 400 * 0.25 = 100 ms.
        const CSCP_CHITEM_II* x = pContourWorker->XYChart1.pCH_X;
        const double end = x ? (contour_held(x) - 1) * x->dHZ_Tms : 0.0;
        if (!pContourWorker->Set_Draw_Range_by_ms(0, end)) fail_with("");
        Prepare_Step3();
        UI_Expand_Step(3);
    } catch (const std::exception& e) {
        Step_Failed(e.what(), false);
    }
}

void TScope_Page_Contour_F::btDrawContourClick()
{
    try {
        // Saved before anything else because the branch for untrimmed data ends in Prepare_Step3,
        // which reloads the colours from the settings.
        Save_CH_Colors();
        Progress(-2);
        TScopr_XY_Chart_Frame* frame = pScope_Form ? pScope_Form->XY_Chart_Frame() : nullptr;
        if (!frame) fail_with("The XY-Chart graph frame is NULL!");
        frame->Graph_XY().Draw_Contour_Marker(true);
        Require_Matched();
        if (pContourWorker->Is_Data_Trimmed()) {
            const double start = MyStrToFloat(ss(edContour_Draw_Start->text()));
            const double end = MyStrToFloat(ss(edContour_Draw_End->text()));
            const double enlarge = MyStrToFloat(ss(edXY_Contour_Enlarge_R->text()));
            // Converting a double outside the range of int32_t is undefined, so infinities, NaN
            // and magnitudes from 2^31 up are refused first. What remains is cut toward zero:
            // 100.9 becomes 100 and -2.7 becomes -2.
            if (!std::isfinite(enlarge) || std::fabs(enlarge) >= 2147483648.0) fail_with("Calculating Contour Error!");
            // The worker gets the range before Calc_Contour runs over the same start and end; the
            // view is centred and drawn only after both have succeeded.
            if (!pContourWorker->Set_Draw_Range_by_ms(start, end)) fail_with("");
            if (!pContourWorker->Calc_Contour(start, end, int32_t(std::trunc(enlarge))))
                fail_with("Calculating Contour Error!");
            pContourWorker->Adjust_Draw_Center();
            frame->DrawDSPData(DRAW_XY_CHART);
            Progress(-1);
            const CSCP_CHITEM_II* v = pScope_Worker->Get_VCH(0);
            Add_Msg_Time("Scope tpype=" + std::to_string(pScope_Worker->ScpType) + ".  VCH Scope Type=" +
                         std::to_string(v ? int(v->ScpType) : 0));
            // Leaves here so that the question below is put only for data not yet trimmed.
            return;
        }
        // Yes only opens step 2, where the user trims. Any other answer links the channels as they
        // are and prepares step 3, which overwrites the end box. Neither answer draws within this
        // click.
        if (Dlg_YesNo_Box("Trim Data?") == mr::Yes) {
            UI_Expand_Step(2);
        } else {
            if (!pContourWorker->Link_CH_Items()) fail_with(msg(155, "Skip trimming data unsuccessfully!"));
            Prepare_Step3();
        }
        Progress(-1);
    } catch (const std::exception& e) {
        Progress(-1);
        Set_Window_Drawing(true);
        Step_Failed(e.what(), false);
    }
}

void TScope_Page_Contour_F::btnSaveContourTextClick()
{
    try {
        const QString name = prompt().save_file_name(this, QString(), QString(),
                                                     " Text File [*.txt] (*.txt);;ALL [*.*] (*)");
        if (name.isEmpty()) return;
        QString file = name;
        // Only a name without any extension gets one: "run1" becomes "run1.txt", while "run1.dat"
        // and "run.5" stay as typed.
        if (std::filesystem::path(ss(file)).extension().empty()) file += ".txt";
        if (pContourWorker) pContourWorker->Save_as_Txt_File(ss(file));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TScope_Page_Contour_F::Button1Click()
{
    try {
        if (pScope_Worker) pScope_Worker->Show_Debug_Info();
        // The second worker is reached through the contour worker, so before step 1 has set
        // pContourWorker only the window's own worker is dumped.
        if (pContourWorker && pContourWorker->pFile2Worker) pContourWorker->pFile2Worker->Show_Debug_Info();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- step panels ----------------

void TScope_Page_Contour_F::UI_Expand_Step(int32_t step)
{
    // The entry for code that moves the user to a step. Only step 2 does more than open its panel,
    // and a number other than 1 to 3 changes nothing.
    switch (step) {
    case 1:
        CategoryPanel_Step1Expand();
        break;
    case 2:
        CategoryPanel_Step2Expand();
        if (pScope_Form) pScope_Form->UI_Show_Trim_Hints();
        break;
    case 3:
        CategoryPanel_Step3Expand();
        break;
    default:
        break;
    }
}

void TScope_Page_Contour_F::CategoryPanel_Step1Expand()
{
    // The three expand methods keep one step open at a time: each opens its own panel and folds
    // the other two. A new step has to be added to all of them.
    CategoryPanel_Step1->Set_Expanded(true);
    CategoryPanel_Step2->Set_Expanded(false);
    CategoryPanel_Step3->Set_Expanded(false);
    grbFileSrc->update();
}

void TScope_Page_Contour_F::CategoryPanel_Step2Expand()
{
    CategoryPanel_Step1->Set_Expanded(false);
    CategoryPanel_Step2->Set_Expanded(true);
    CategoryPanel_Step3->Set_Expanded(false);
    grbTrim->update();
}

void TScope_Page_Contour_F::CategoryPanel_Step3Expand()
{
    CategoryPanel_Step1->Set_Expanded(false);
    CategoryPanel_Step2->Set_Expanded(false);
    CategoryPanel_Step3->Set_Expanded(true);
    grbDrawError->update();
}

// The file number counts from 0, while the labels on the page count from 1. Only the text changes,
// 12.50 showing as "12.5"; the trim itself waits for the button.
bool TScope_Page_Contour_F::UI_Set_Trim_Start_Time(int32_t file, double ms)
{
    (file == 0 ? edChartStart_X : edChartStart_Y)->setText(contour_page_number(ms));
    return true;
}

// ---------------- colours ----------------

void TScope_Page_Contour_F::Load_CH_Colors()
{
    // The current colour is passed as the default, so a channel without a stored key keeps it, cut
    // to 24 bits. A stored 0xFF00FF00 becomes 0x00FF00. If a read throws, the channels already
    // handled keep their new colours.
    try {
        if (!pScope_Worker || !IniCfg::pAppIni) return;
        platform::IniFile& ini = *IniCfg::pAppIni;
        // Only the colour's low 24 bits: a stored value with a top byte set stays a colour.
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i)
            if (CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i))
                ch->nColor = ini.ReadInteger(kContourColors, "CH_Color_" + std::to_string(i + 1), ch->nColor) & 0xFFFFFF;
        // Virtual channels have their own key prefix, so the first one (VCH_Color_1) cannot
        // overwrite the first real channel (CH_Color_1).
        for (int32_t j = 0; j < int32_t(pScope_Worker->Get_VCH_Count()); ++j)
            if (CSCP_CHITEM_II* v = pScope_Worker->Get_VCH(j))
                v->nColor = ini.ReadInteger(kContourColors, "VCH_Color_" + std::to_string(j + 1), v->nColor) & 0xFFFFFF;
    } catch (const std::exception&) {
        // Colours that cannot be read stay as they are.
    }
}

void TScope_Page_Contour_F::Save_CH_Colors()
{
    try {
        // Without a scope worker or a settings file nothing is saved, and the calling step goes
        // on. The keys count from 1, as in Load_CH_Colors; the two methods must build them alike.
        if (!pScope_Worker || !IniCfg::pAppIni) return;
        platform::IniFile& ini = *IniCfg::pAppIni;
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i)
            if (const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i))
                ini.WriteInteger(kContourColors, "CH_Color_" + std::to_string(i + 1), ch->nColor);
        for (int32_t j = 0; j < int32_t(pScope_Worker->Get_VCH_Count()); ++j)
            if (const CSCP_CHITEM_II* v = pScope_Worker->Get_VCH(j))
                ini.WriteInteger(kContourColors, "VCH_Color_" + std::to_string(j + 1), v->nColor);
        // Called once, after both loops. An exception from an earlier write skips it.
        ini.UpdateFile();
    } catch (const std::exception&) {
        // A settings file that cannot be written keeps its old colours.
    }
}
