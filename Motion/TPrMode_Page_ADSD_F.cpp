/*
 * Builds three tables of 16 edit rows, fills them from one station's parameters and sends the
 * typed texts back. The fill, caption and store methods each refresh the station through
 * Load_Owner_Data and touch the parameters only under the data-set guard. An edit runs Changed,
 * which flags the page as unsaved, while bFilling keeps the page's own fills from counting as
 * edits. Set_Owner has to come first: with no device the fill and the store fail and the captions
 * stay as they are.
 */
#include "Motion/TPrMode_Page_ADSD_F.h"
#include "Motion/Pr_Combo_Items.h"

#include "Motion/PrMode_Drive.h"
#include "Motion/TPrMode_F.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {
const char* const kAdsdSection = "PrMode_F";
// The line names the calling function and the line of the call.
void Adsd_Report(const std::string& text, const std::source_location& where = std::source_location::current())
{
    // The position is a default argument, so it is taken where the call stands; a helper wrapped
    // around this function would report its own line instead.
    const std::string method(ErrMsg::Function_Name(where.function_name()));
    char buf[512];
    std::snprintf(buf, sizeof buf, "LogErr: %s in [%s]::%s #Line%d", text.c_str(), "Motion/PrMode_Page_ADSD",
                  method.c_str(), int(where.line()));
    ErrMsg::Log_Trace(buf);
    Add_Msg_Time(buf);
}
} // namespace

// ---------------- base ----------------

TPrMode_Page_Base_F::TPrMode_Page_Base_F(QWidget* owner) : QWidget(owner) {}

// Stores both pointers without taking ownership; nothing is read from the device until a later
// call fills the page.
void TPrMode_Page_Base_F::Set_Owner(TPrMode_F* editor, DEVICE_APP* device)
{
    pPrEditor = editor;
    pDevice = device;
}

// The editor's station wins on every call, so a value given through Set_Station lasts only while
// there is no editor.
bool TPrMode_Page_Base_F::Load_Owner_Data()
{
    if (pPrEditor) nAxisSta = pPrEditor->nAxisSta;
    return true;
}

// An area outside 0 to 3 is ignored, as is a call without an editor. The range test precedes the
// cast, where -1 would become a huge index.
void TPrMode_Page_Base_F::Set_Unsaved(int area, bool flag)
{
    if (pPrEditor && area >= 0 && area < 4) pPrEditor->bCateModified[size_t(area)] = flag;
}

// ---------------- the speed/time page ----------------

TPrMode_Page_ADSD_F::TPrMode_Page_ADSD_F(QWidget* owner) : TPrMode_Page_Base_F(owner)
{
    vcl::tag_form(this, "TPrMode_Page_ADSD_F", "PrMode_Page_ADSD_F");
    Init_VCL();
}

bool TPrMode_Page_ADSD_F::Init_VCL()
{
    try {
        // Truncated, not rounded: a display scale of 1.25 gives 27.5 and so 27 pixels.
        nRowHeight = int(std::trunc(Get_DPI_Scale() * 22));
        auto* v = new QVBoxLayout(this);
        const char* names[] = {"CategoryPanel1", "CategoryPanel2", "CategoryPanel4"};
        const char* captions[] = {"ACC/DEC、Delay、Speed Time", "Delay Time (P5.040 ~ P5.055)",
                                  "Speed Time (P5.060 ~ P5.075)"};
        const char* prefixes[] = {"AC", "DLY", "POV"};
        // Addresses of the panel members, so that the loop can store each new frame in its own
        // field.
        QFrame** panels[] = {&CategoryPanel1, &CategoryPanel2, &CategoryPanel4};
        for (int t = 0; t < 3; ++t) {
            auto* f = new QFrame(this);
            vcl::tag(f, "TCategoryPanel", names[t]);
            f->setFrameShape(QFrame::StyledPanel);
            auto* head = new QLabel(captions[t], f);
            vcl::tag(head, "TLabel", QString(names[t]) + "_Caption");
            head->setGeometry(2, 0, 600, nRowHeight);
            // One extra row height makes room for the heading: 17 x 22 = 374 pixels at scale 1.
            f->setFixedHeight(ROWS * nRowHeight + nRowHeight);
            *panels[t] = f;
            for (int r = 0; r < ROWS; ++r) {
                ADDS_VCL& row = Rows[size_t(t)][size_t(r)];
                row.panel = new QWidget(f);
                // Rows start below the heading, so with a height of 22 row 2 sits at 22 + 44 = 66.
                row.panel->setGeometry(0, nRowHeight + r * nRowHeight, 800, nRowHeight);
                row.label = new QLabel(QString::asprintf("%s%02d", prefixes[t], r), row.panel);
                row.label->move(2, 2);
                row.edit = new QLineEdit(row.panel);
                // The object name has no leading zero, unlike the label: row 5 of the first table
                // shows AC05 but is named edAC5.
                row.edit->setObjectName(QString("ed%1%2").arg(prefixes[t]).arg(r));
                row.edit->setGeometry(80, 0, 80, 18);
                row.info = new QLabel(row.panel);
                row.info->setGeometry(160, 2, 380, nRowHeight - 2);
                // The table number is captured by value because the loop variable is gone when the
                // signal fires. textChanged also fires on texts set by code, which is why Changed
                // tests bFilling.
                connect(row.edit, &QLineEdit::textChanged, this, [this, t] { Changed(t); });
            }
            v->addWidget(f);
        }
        // A second pass, since a row can only be linked to an edit that already exists. Tab runs
        // down a table and on to the next one: row 15 of table 0 leads to row 0 of table 1, and
        // the last row of table 2 has no successor.
        for (int t = 0; t < 3; ++t)
            for (int r = 0; r < ROWS; ++r) {
                QWidget* next = r + 1 < ROWS ? Rows[size_t(t)][size_t(r + 1)].edit
                                : t + 1 < 3  ? Rows[size_t(t + 1)][0].edit
                                             : nullptr;
                if (next) setTabOrder(Rows[size_t(t)][size_t(r)].edit, next);
            }
        v->addStretch(1);
        return true;
    } catch (const std::exception& e) {
        Adsd_Report(e.what());
        return false;
    }
}

void TPrMode_Page_ADSD_F::Load_Captions()
{
    IniCfg_Caption::LoadCaption(this, kAdsdSection);
    UI_Fresh_ADSD_Caption();
}

bool TPrMode_Page_ADSD_F::UI_Show_ADSD()
{
    try {
        Load_Owner_Data();
        if (!pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        CParaM_Worker* ds = pDevice->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        const CParaM_MUnit* u = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
        // A station the data set does not know is no error here: texts and button marks stay as
        // they were.
        if (!u) return true;
        std::array<bool, 3> modified{};
        bFilling = true;
        for (int r = 0; r < ROWS; ++r)
            for (int t = 0; t < 3; ++t) {
                // The index is the table's first one plus the row: table 1, row 3 reads P5.043. A
                // parameter that is not found leaves its edit blank.
                const CParaM_Item* it = u->Get_Para_By_GPID(5, First_Index(t) + r);
                Pr_Set_Text(Rows[size_t(t)][size_t(r)].edit, it ? QString::fromStdString(it->Get_Value_Text()) : QString());
                if (it && it->Is_Modified()) modified[size_t(t)] = true;
            }
        bFilling = false;
        // The guard is given up before the editor is called, so the data set is not held during
        // the button updates.
        guard.Release();
        // Marks are written for unmodified tables too, which clears a mark left from earlier
        // edits.
        if (pPrEditor)
            for (int t = 0; t < 3; ++t) pPrEditor->Set_Button_Mark(0, t, modified[size_t(t)]);
        return true;
    } catch (const std::exception& e) {
        // An exception in the middle of the fill would otherwise leave the flag set, and Changed
        // would ignore every later edit.
        bFilling = false;
        Adsd_Report(e.what());
        return false;
    }
}

// Rewrites the unit, parameter number and range beside each edit. With no editor, device, guard or
// unit it returns quietly and the old texts remain.
void TPrMode_Page_ADSD_F::UI_Fresh_ADSD_Caption()
{
    if (!pPrEditor || !pDevice) return;
    Load_Owner_Data();
    const bool linear = pPrEditor->cbRLopt->currentIndex() == 1;
    CParaM_Worker* ds = pDevice->Get_ParaM_Worker();
    CParaM_DS_Guard guard(ds);
    const CParaM_MUnit* u = guard && ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
    if (!u) return;
    // Each format must take exactly one int, the index: table 2, row 3 gives P5.063, in um/s when
    // entry 1 of cbRLopt is chosen and in rpm otherwise.
    const char* forms[] = {"(ms)  (P5.%03d) ", "(ms)  (P5.%03d)  ", linear ? "(um/s)  (P5.%03d)  " : "(rpm)  (P5.%03d)  "};
    for (int t = 0; t < 3; ++t)
        for (int r = 0; r < ROWS; ++r) {
            const int index = First_Index(t) + r;
            const CParaM_Item* it = u->Get_Para_By_GPID(5, index);
            Rows[size_t(t)][size_t(r)].info->setText(QString::asprintf(forms[t], index) +
                                                     (it ? QString::fromStdString(it->Get_Range_Text(false)) : QString()));
        }
}

bool TPrMode_Page_ADSD_F::UI_Check_Input_ADSD()
{
    try {
        Load_Owner_Data();
        if (!pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        // All texts are collected before the guard is taken, row by row across the tables: P5.020,
        // P5.040, P5.060, then P5.021.
        std::vector<pr_mode::Page_Value> values;
        for (int r = 0; r < ROWS; ++r)
            for (int t = 0; t < 3; ++t)
                values.push_back({5, First_Index(t) + r, Rows[size_t(t)][size_t(r)].edit->text().toStdString()});
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        std::string failure;
        if (!pr_mode::Store_Page_Values(*pDevice, nAxisSta, values, failure)) throw platform::app_error(failure);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Adsd_Report(e.what());
        return false;
    }
}

// All three tables share unsaved area 0, but each has its own button mark. While the editor
// updates its own display, the area is still flagged and only the mark is held back.
void TPrMode_Page_ADSD_F::Changed(int table)
{
    if (bFilling) return;
    Set_Unsaved(0, true);
    if (pPrEditor && !pPrEditor->bUpdatingUI) pPrEditor->Set_Button_Mark(0, table, true);
}
