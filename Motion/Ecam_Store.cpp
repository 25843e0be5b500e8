// The E-CAM window's check and display of its store, and its files: saving, opening, reading
// from the drive.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "Communication/BASE_COMM.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTableWidget>

#include <filesystem>

using namespace ecam_local;

// ---------------- window and store ----------------
bool TECAM_F::CheckECAM(int a)
{
    // label names the field about to be read, so that the catch at the end can say which one
    // stopped the check. Values go straight into the store: after a false return, the fields read
    // before the failing one already hold the new input.
    std::string label;
    try {
        // Tested before a is used as an index into the store's per-axis arrays. An axis outside 0
        // to kAxes - 1 ends in the catch with the store untouched.
        if (a < 0 || a >= ECAM_DS::kAxes) throw platform::app_error("Axis out of range!");
        pECAM->DevInf = pDevice->DevInf;
        pECAM->nAxisCount = pECAM->DevInf.Get_Axis_Count();
        pECAM->nCreateType[a] = cbCreateTable->currentIndex();
        pECAM->nStep[a] = nWizardStep;
        ECAM_PARA& p = pECAM->Para[a];
        label = "P5-19";
        p.dP5_19 = MyStrToFloat(edP519->text().toStdString());
        const std::pair<const char*, QLineEdit*> ints[] = {
            {"P5-81", edP581}, {"P5-82", edAreaNo}, {"P5-83", edP583}, {"P5-84", edP584}, {"P5-85", edP585},
            {"P5-86", edP586}, {"P5-87", edP587}, {"P5-89", edP589}, {"P5-90", edP590}, {"P5-91", edP591},
            {"P5-92", edP592V}};
        // Entry i belongs to entry i of ints above: index 7 pairs edP589 with nP5_89. P5-88 is in
        // neither list because Engage_Word builds it further down. A new field needs its entry at
        // the same place in both.
        int32_t* fields[] = {&p.nP5_81, &p.nP5_82, &p.nP5_83, &p.nP5_84, &p.nP5_85, &p.nP5_86,
                             &p.nP5_87, &p.nP5_89, &p.nP5_90, &p.nP5_91, &p.nP5_92};
        for (size_t i = 0; i < std::size(ints); ++i) {
            label = ints[i].first;
            *fields[i] = int_text(ints[i].second->text());
        }
        CSLAVEINF& si = pECAM->SlaveInf[a];
        si.asUnitSlave = UStr_To_StdStr(edUnit->text().toStdString());
        label = "Slave Pulse";
        si.dSlavePulse = MyStrToFloat(edPulseS->text().toStdString());
        label = "Master Pulse";
        si.dMasterPulse = MyStrToFloat(edPulseM->text().toStdString());
        label = "Master Velocity";
        si.dMasterV1 = MyStrToFloat(edMaster_V->text().toStdString());
        // A failure here is only logged: nP5_88 keeps its former value and the check goes on,
        // while a field above that can't be read ends it.
        try {
            p.nP5_88 = Engage_Word();
        } catch (const std::exception& e) {
            Add_Msg_Time(std::string("<CL#5572>: ") + e.what());
        }
        Check_Way_Inputs(a, pECAM->nCreateType[a], label);
        CECAMTABLE& t = pECAM->Tables[a];
        // The first point's cell decides whether the axis has a table at all; left empty, it is no
        // error. Point i stands in column i + 1 of row 2, and n areas need n + 1 points: 8 areas
        // take 9 points, in columns 1 to 9.
        if (!Cell(1, 2).trimmed().isEmpty()) {
            if (!t.Check_Area_Size(p.nP5_82 + 1)) throw platform::app_error(t.strErr);
            for (int i = 0; i < t.nPoints; ++i) {
                label = "Table Value [" + std::to_string(i) + "]";
                t.pPos[size_t(i)] = ecam::Trunc32(MyStrToFloat(Cell(i + 1, 2).toStdString()));
            }
        } else {
            t.bArray = false;
        }
        return true;
    } catch (const std::exception& e) {
        strErrMsg = "CheckECAM() Failed! at Axis=" + std::to_string(a) + ":\n" + label + " : " + e.what();
        Add_Msg_Time(strErrMsg);
        return false;
    }
}

// The reverse of CheckECAM: makes the axis current and fills the window from its store entry. The
// way is laid out first, then the parameters, and the point table comes last, because filling the
// way's inputs can rebuild the grid. False leaves the reason in strErrMsg for the caller to show.
bool TECAM_F::ShowECAM(int axis)
{
    // Marks that code, not the user, is writing the fields, whose textChanged signals fire either
    // way. It is cleared on each of the three ways out; a new return has to clear it too.
    bShowing = true;
    int a = axis;
    try {
        {
            QSignalBlocker b(tcAxis);
            tcAxis->setCurrentIndex(axis);
        }
        // QTabBar ignores an index it has no tab for, so the axis is read back from the bar. An
        // empty bar answers -1, which becomes axis 0.
        a = std::max(0, tcAxis->currentIndex());
        nCurAxis = a;
        pCurTable = &pECAM->Tables[a];
        // No creation way has been chosen for this axis: step 1 is shown, the parameter fields are
        // left as they were, and this counts as success.
        if (pECAM->nCreateType[a] == -1) {
            nWizardStep = 1;
            Show_Step(1);
            bShowing = false;
            return true;
        }
        nWizardStep = pECAM->nStep[a];
        Show_Step(nWizardStep);
        const int step = nWizardStep;
        cbCreateTable->setCurrentIndex(pECAM->nCreateType[a]);
        cbCreateTableChange();
        const ECAM_PARA& p = pECAM->Para[a];
        edP519->setText(QString::fromStdString(ecam_edit::Number_Text(p.dP5_19)));
        QLineEdit* edits[] = {edP581, edAreaNo, edP583, edP584, edP585, edP586, edP587, edP589, edP590, edP591, edP592V};
        const int32_t values[] = {p.nP5_81, p.nP5_82, p.nP5_83, p.nP5_84, p.nP5_85, p.nP5_86,
                                  p.nP5_87, p.nP5_89, p.nP5_90, p.nP5_91, p.nP5_92};
        for (size_t i = 0; i < std::size(edits); ++i) edits[i]->setText(QString::number(values[i]));
        Show_Engage_Word(p.nP5_88);
        const CSLAVEINF& si = pECAM->SlaveInf[a];
        edUnit->setText(QString::fromStdString(StdStr_To_UStr(si.asUnitSlave)));
        edPulseS->setText(QString::fromStdString(ecam_edit::Number_Text(si.dSlavePulse)));
        edPulseM->setText(QString::fromStdString(ecam_edit::Number_Text(si.dMasterPulse)));
        edMaster_V->setText(QString::fromStdString(ecam_edit::Number_Text(si.dMasterV1)));
        const int way = pECAM->nCreateType[a];
        gbK->setVisible(way == 2 || way == 3);
        const CECAMTABLE& t = pECAM->Tables[a];
        // The table as the store holds it, kept through the grid's rebuild.
        const std::vector<int32_t> stored = t.bArray ? t.pPos : std::vector<int32_t>{};
        // This call can change the axis's table, so the copy taken before it is put back
        // afterwards. Without a stored array, whatever the call left stands. As t is a reference,
        // kept is taken from the outcome of either case.
        Show_Way_Inputs(a, way);
        pECAM->Tables[a].pPos = stored.empty() ? pECAM->Tables[a].pPos : stored;
        pECAM->Tables[a].bArray = !stored.empty() || pECAM->Tables[a].bArray;
        const std::vector<int32_t> kept = t.bArray ? t.pPos : std::vector<int32_t>{};
        if (way == 0) {
            sgCAMtable->setColumnCount(1);
            Start_Manual_Table();
        }
        if (!kept.empty()) {
            // Column 0 holds no point, so the grid needs one column more than there are points.
            // For 9 kept points it must have 10; if narrower, the area count becomes 8 and the
            // grid is rebuilt before the cells are written.
            if (sgCAMtable->columnCount() < int(kept.size()) + 1) {
                edAreaNo->setText(QString::number(kept.size() - 1));
                Init_Table_Grid(a);
            }
            for (size_t i = 0; i < kept.size(); ++i) Set_Cell(int(i) + 1, 2, QString::number(kept[i]));
            // The store's array is written after the cells, so it ends with the kept points
            // whatever the grid's rebuild did to it.
            pECAM->Tables[a].InitTableArray(int32_t(kept.size()));
            pECAM->Tables[a].pPos = kept;
        }
        if (way == 0 && !kept.empty()) bbDrawClick();
        // The step was remembered before the way was laid out, so the axis comes back on its
        // stored step even if a handler moved the wizard meanwhile.
        nWizardStep = step;
        Show_Step(step);
        bShowing = false;
        return true;
    } catch (const std::exception& e) {
        bShowing = false;
        strErrMsg = "ShowECAM() Failed! at Axis=" + std::to_string(a) + " : \n" + e.what();
        return false;
    }
}

// ---------------- files ----------------
namespace {

// The dot stays in the result: "A.ECD" gives ".ecd", and a name without an extension gives an
// empty string, which matches neither format. The cast matters because tolower is undefined for
// negative char values.
std::string lower_ext(const std::string& name)
{
    std::string e = std::filesystem::path(name).extension().string();
    for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

} // namespace

// The refusals come first (no name, wrong extension, no overwriting, a failed check), so none of
// them touches the file. CheckECAM refreshes the current axis only; the .ecd writer is handed the
// whole store, the .ecm writer one axis and the scale picked in cbP519.
void TECAM_F::tbSaveClick()
{
    try {
        const bool ecm = cbCreateTable->currentIndex() == 7;
        const QString chosen =
            prompt().save_file_name_unconfirmed(this, QString(), QString(), ecm ? kSave_Filter_Ecm : kSave_Filter);
        if (chosen.isEmpty()) return;
        // The name is written as chosen; only its extension is compared in lower case.
        const std::string file = chosen.toStdString();
        const std::string ext = lower_ext(file);
        if (ext != ".ecd" && ext != ".ecm")
            return MyShowMessage(IniCfg::Get_Msg("ScopeALL_F", 33, "Don't support this file format!"), "");
        std::error_code ec;
        if (std::filesystem::exists(file, ec) &&
            prompt().message_box(this, QMessageBox::Question,
                                 QString::fromStdString(IniCfg::Get_Msg("ParaList_F", 6, "Write Parameter file")),
                                 QString::fromStdString(IniCfg::Get_Msg("ParaList_F", 5, "File Existed, Overwrite it ?")),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (!CheckECAM(Current_Axis())) return MyShowMessage(strErrMsg, "");
        const bool ok = ext == ".ecd" ? ECAM_Save_Ini_File(pECAM, file)
                                      : ECAM_Save_Binary_File(pECAM, file, Current_Axis(),
                                                              MyStrToFloat(cbP519->currentText().toStdString()));
        MyShowMessage(ok ? smsg(29, "Save as E-CAM file OK !") : pECAM->strLastErr, "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TECAM_F::Check_File_Device(const std::string& file)
{
    DEV_INF in_file;
    {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            MyShowMessage("Open File Failed!", "");
            return false;
        }
        platform::IniFile ini(file);
        // A missing key reads as 0 and is refused like a wrong code.
        if (ini.ReadInteger("Header", "FileCode", 0) != 26672) {
            MyShowMessage("Not E-CAM files!", "");
            return false;
        }
        in_file.Set_Dev_ID_By_Code(ini.ReadInteger("Header", "DEV1", 0),
                                   int16_t(ini.ReadInteger("Header", "DEV2", 0)));
    }
    const DEV_INF& mine = pDevice->DevInf;
    // Both codes have to agree; one differing is enough to bring up the question.
    if (in_file.Get_Dev01_Code() == mine.Get_Dev01_Code() && in_file.Get_Dev12_Code() == mine.Get_Dev12_Code())
        return true;
    const std::string cap = IniCfg::Get_Caption(SECTION, "Cap", "E-CAM Editor");
    const std::string text = "[" + cap + "]: " +
                             IniCfg::Get_Msg("ALL", 6, "The device in the file is not the same as the connected device!") +
                             "\n\n" + IniCfg::Get_Msg("ALL", 5, "The device in file:") + in_file.Get_Product_Name() + "\n" +
                             IniCfg::Get_Msg("Setting_F", 120, "The connected device type:") + mine.Get_Product_Name() +
                             "\n\n" + IniCfg::Get_Msg("ALL", 4, "Switch to OFF-LINE?") + "\n" +
                             IniCfg::Get_Msg("ALL", 7, "Otherwise it would not be given to open!");
    if (prompt().message_box(this, QMessageBox::Question, QString::fromStdString(cap), QString::fromStdString(text),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return false;
    // This window's own device goes off-line, whichever device the main window shows.
    if (const auto& off = Qt_Form_Registry::Host().disconnect_device) off(pDevice);
    return true;
}

void TECAM_F::tbReadDrvClick()
{
    try {
        Go_On_Line();
        if (!ECAM_Read_From_Drive(pECAM, -1)) return MyShowMessage(pECAM->strLastErr, "");
        // ShowECAM takes -1 for "no way chosen" and would stop at step 1 without showing the
        // values just read, so such axes become the manual way, 0.
        for (int a = 0; a < ECAM_DS::kAxes; ++a)
            if (pECAM->nCreateType[a] < 0) pECAM->nCreateType[a] = 0;
        if (!ShowECAM(Current_Axis())) return MyShowMessage(strErrMsg, "");
        MyShowMessage(smsg(70, "Read from Servo Drive OK! Please Reset."), "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::tbOpenClick()
{
    try {
        const QString chosen = prompt().open_file_name(this, QString(), QString(), kOpen_Filter);
        if (chosen.isEmpty()) return;
        const std::string file = chosen.toStdString();
        const std::string ext = lower_ext(file);
        std::error_code ec;
        if (!std::filesystem::exists(file, ec))
            return MyShowMessage(IniCfg::Get_Msg("ScopeALL_F", 32, "File not Exists !"), "");
        if (ext == ".ecd") {
            // The device is compared only while the line is open; off-line, a file for another
            // device opens without a question.
            if (pDevice->Get_Comm() && pDevice->Get_Comm()->Is_Open() && !Check_File_Device(file)) return;
            if (!ECAM_Open_Ini_File(pECAM, file)) return MyShowMessage(pECAM->strLastErr, "");
            tcAxisAction->setVisible(pECAM->DevInf.Get_Dev01_Code() == 0x30006);
            // The opening's success is told only when the window could show it.
            if (!ShowECAM(Current_Axis())) return MyShowMessage(strErrMsg, "");
            return MyShowMessage("Open File OK!", "");
        }
        if (ext == ".ecm") {
            const int a = Current_Axis();
            // An .ecm fills one axis, so the window is set by hand for way 7 at step 2 instead of
            // going through ShowECAM.
            if (!ECAM_Open_Binary_File(pECAM, file, a)) return MyShowMessage(pECAM->strLastErr, "");
            cbCreateTable->setCurrentIndex(7);
            cbCreateTableChange();
            nWizardStep = 2;
            Show_Step(2);
            edP519->setText(QString::fromStdString(ecam_edit::Number_Text(pECAM->Para[a].dP5_19)));
            // The scale codes count from 1 and the list from 0: code 1 selects entry 0.
            cbP519->setCurrentIndex(ECAM_Scale_Code(pECAM->Para[a].dP5_19) - 1);
            return MyShowMessage("Open File OK!", "");
        }
        MyShowMessage(IniCfg::Get_Msg("ScopeALL_F", 33, "Don't support this file format!"), "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::PopupMenu1Popup()
{
    const int way = cbCreateTable->currentIndex();
    // Ways 2 and 3 have a fixed number of areas (Lay_Out_Way makes edAreaNo read-only for them),
    // so their menu offers no inserting or deleting of points.
    const bool cutter = way == 2 || way == 3;
    puInser1point1->setVisible(!cutter);
    puDelete1->setVisible(!cutter);
}
