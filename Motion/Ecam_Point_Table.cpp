// The E-CAM window's point table: its grid, its editing, the fast input and the import and
// export of points.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "Motion/Ecam_fastinput.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <fstream>
#include <sstream>

using namespace ecam_local;

// ---------------- point table ----------------
void TECAM_F::Set_Cell(int col, int row, const QString& text)
{
    // Arguments come as column then row, while the Qt calls take row then column. A missing item
    // is created and then belongs to the grid. The flags are set on every call, so writing a
    // cell's own text back also renews whether it can be edited.
    QTableWidgetItem* it = sgCAMtable->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        sgCAMtable->setItem(row, col, it);
    }
    // Only the positions of row 2 are typed in.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row == 2 && col > 0) f |= Qt::ItemIsEditable;
    it->setFlags(f);
    it->setText(text);
}

QString TECAM_F::Cell(int col, int row) const
{
    const QTableWidgetItem* it = sgCAMtable->item(row, col);
    // A cell that never got an item reads as empty, so callers need no null check.
    return it ? it->text() : QString();
}

// Entry i is the text of point i, taken from column i + 1, since column 0 holds the captions.
std::vector<std::string> TECAM_F::Position_Texts() const
{
    std::vector<std::string> out;
    for (int c = 1; c < sgCAMtable->columnCount(); ++c) out.push_back(Cell(c, 2).toStdString());
    return out;
}

// The counterpart of Position_Texts. Cells whose text is unchanged are not written, texts beyond
// the last column are ignored, and columns without a text keep theirs.
void TECAM_F::Set_Position_Texts(const std::vector<std::string>& texts)
{
    for (size_t i = 0; i < texts.size() && int(i) + 1 < sgCAMtable->columnCount(); ++i)
        if (Cell(int(i) + 1, 2).toStdString() != texts[i]) Set_Cell(int(i) + 1, 2, QString::fromStdString(texts[i]));
}

// Sizes the axis's store and the grid from edAreaNo and fills in numbers and angles. On a refusal
// it returns false with the reason in strErrMsg, before the grid is touched; callers turn that
// into an exception.
bool TECAM_F::Init_Table_Grid(int axis)
{
    int areas = 0;
    try {
        areas = int_of(edAreaNo);
    } catch (const std::exception&) {
        // An unreadable text becomes a count that the range check below refuses, so both cases
        // share one message.
        areas = -1;
    }
    if (areas < 5 || areas > 720) {
        strErrMsg = smsg(11, "Input error, check again please!") + " <br>" + smsg(12, "Area size out of range! Must in 5~720.");
        return false;
    }
    // The store is handed the number of points, one more than the areas. It must accept before the
    // loop below writes into t.pDeg.
    if (!pECAM->Set_Area_Size(axis, areas + 1)) {
        strErrMsg = pECAM->strLastErr;
        return false;
    }
    CECAMTABLE& t = pECAM->Tables[axis];
    const int points = areas + 1;
    // One column more than there are points, for the captions. Rows 0 to 4 are point number,
    // angle, position, velocity and acceleration.
    sgCAMtable->setColumnCount(points + 1);
    sgCAMtable->setRowCount(5);
    sgCAMtable->setColumnWidth(0, 80);
    const QString theta = QString::fromStdString(IniCfg::Read_SysMsg("Symbol", "2", "theta"));
    const QString deg = QString::fromStdString(IniCfg::Read_SysMsg("Symbol", "1", "deg"));
    Set_Cell(0, 1, theta + "[" + deg + "]");
    Set_Cell(0, 2, msg(1, "Postion Y"));
    Set_Cell(0, 3, bShowTableVA ? msg(2, "Velocity V") : QString());
    Set_Cell(0, 4, bShowTableVA ? msg(3, "Acceleration A") : QString());
    for (int i = 0; i < points; ++i) {
        Set_Cell(i + 1, 0, QString::number(i));
        // Angles are spread evenly and include both ends: 5 areas give steps of 72 degrees, from 0
        // for point 0 to 360 for point 5.
        t.pDeg[size_t(i)] = 360.0 / areas * i;
        Set_Cell(i + 1, 1, QString::fromStdString(ecam_edit::Number_Text(t.pDeg[size_t(i)])));
        // Positions already in the grid survive a change of size; only empty cells get the
        // default, the point number plus one. Growing from 6 to 8 points adds "7" and "8". The
        // else branch rewrites the same text to renew the cell's flags.
        if (Cell(i + 1, 2).trimmed().isEmpty()) Set_Cell(i + 1, 2, QString::number(i + 1));
        else Set_Cell(i + 1, 2, Cell(i + 1, 2));
    }
    if (bShowTableVA) {
        Set_Cell(1, 3, "0");
        Set_Cell(1, 4, "0");
    }
    return true;
}

// Carries the grid and the settings edits into the current axis's table and parameters. It returns
// true or raises, never false, so a caller must be ready to catch. The points go in first: if the
// area settings are then refused, the table already holds the new points.
bool TECAM_F::Get_Table_From_Grid()
{
    const int axis = Current_Axis();
    pCurTable = &pECAM->Tables[axis];
    std::vector<std::string> angles;
    for (int c = 1; c < sgCAMtable->columnCount(); ++c) angles.push_back(Cell(c, 1).toStdString());
    // The degree sign is passed along because Points_To_Table reads an angle only up to it.
    const std::string deg = IniCfg::Read_SysMsg("Symbol", "1", "deg");
    if (!ecam_edit::Points_To_Table(angles, Position_Texts(), deg, *pCurTable, strErrMsg))
        throw platform::app_error(strErrMsg);
    if (!ecam_edit::Area_Settings_To_Para(edAreaNo->text().toStdString(), edP583->text().toStdString(),
                                          edP584->text().toStdString(), pECAM->Para[axis], strErrMsg))
        throw platform::app_error(strErrMsg);
    const int way = cbCreateTable->currentIndex();
    // Just two ways of creating a table supply an average area count, each from its own edit: item
    // 1 from ed_nS and item 4 from edNNS. All the others store 0, which also clears a count left
    // by an earlier way.
    pCurTable->nAvgAreas = way == 1 ? MyStrToInt(ed_nS->text().toStdString(), 0)
                           : way == 4 ? MyStrToInt(edNNS->text().toStdString(), 0)
                                      : 0;
    return true;
}

void TECAM_F::bbCreatTableClick()
{
    Reset_P519_Edit();
    Start_Manual_Table();
}

void TECAM_F::sgCAMtableMouseDown(int x, int)
{
    // The column under the mouse, counted from the first scrolled-in column.
    const int col = sgCAMtable->columnAt(x);
    // columnAt gives -1 where there is no column, and column 0 holds captions; both become 0,
    // which insert and delete take as "no point selected".
    nSelCol = col >= 1 ? col : 0;
}

// Opens an empty point at the selected column and moves that point and those after it one column
// right. The store, the area count and the angles are then brought to the new size.
void TECAM_F::puInser1point1Click()
{
    if (nSelCol <= 0) return;
    try {
        const int axis = Current_Axis();
        const int cols = sgCAMtable->columnCount();
        sgCAMtable->setColumnCount(cols + 1);
        // Runs from right to left so that each cell is copied before it is overwritten. With 7
        // columns and column 3 selected, columns 7 to 4 take the texts of 6 to 3, and column 3 is
        // then emptied.
        for (int c = cols; c > nSelCol; --c) {
            Set_Cell(c, 1, Cell(c - 1, 1));
            Set_Cell(c, 2, Cell(c - 1, 2));
        }
        Set_Cell(nSelCol, 1, QString());
        Set_Cell(nSelCol, 2, QString());
        for (int c = 1; c <= cols; ++c) Set_Cell(c, 0, QString::number(c - 1));
        CECAMTABLE& t = pECAM->Tables[axis];
        // `cols` is the old column count with the caption column, which equals the new number of
        // points: 7 columns held 6 points and now hold 7.
        if (!t.InitTableArray(cols)) throw platform::app_error(t.strErr);
        const int areas = cols - 1;
        edAreaNo->setText(QString::number(areas));
        for (int i = 0; i < cols; ++i) {
            // One more point changes the spacing of all of them, so every angle is computed anew,
            // replacing those just shifted: 7 points make 6 areas of 60 degrees.
            t.pDeg[size_t(i)] = 360.0 / areas * i;
            Set_Cell(i + 1, 1, QString::fromStdString(ecam_edit::Number_Text(t.pDeg[size_t(i)])));
        }
        DrawCamBackground(-1);
        DrawCircuitBackground();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Insert 1 point faile! :") + e.what(), "");
    }
}

void TECAM_F::puDelete1Click()
{
    if (nSelCol <= 0) return;
    try {
        const int axis = Current_Axis();
        const int cols = sgCAMtable->columnCount();
        // Runs from left to right, the opposite of the insertion, so each cell takes its right
        // neighbour's text before that neighbour changes. The last column is then a duplicate and
        // is cut off.
        for (int c = nSelCol; c + 1 < cols; ++c) {
            Set_Cell(c, 1, Cell(c + 1, 1));
            Set_Cell(c, 2, Cell(c + 1, 2));
        }
        sgCAMtable->setColumnCount(cols - 1);
        for (int c = 1; c < cols - 1; ++c) Set_Cell(c, 0, QString::number(c - 1));
        // The old column count less the caption column and the deleted point: 8 columns leave 6
        // points, so 5 areas of 72 degrees.
        const int points = cols - 2;
        CECAMTABLE& t = pECAM->Tables[axis];
        if (!t.InitTableArray(points)) throw platform::app_error(t.strErr);
        const int areas = points - 1;
        edAreaNo->setText(QString::number(areas));
        for (int i = 0; i < points; ++i) {
            t.pDeg[size_t(i)] = 360.0 / areas * i;
            Set_Cell(i + 1, 1, QString::fromStdString(ecam_edit::Number_Text(t.pDeg[size_t(i)])));
        }
        DrawCamBackground(-1);
        DrawCircuitBackground();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::puFastInputClick()
{
    try {
        // With cbKeepAct ticked the dialog comes back after each operation, and every round reads
        // the grid afresh, so operations build on each other. Cancelling or any error ends the
        // loop.
        for (;;) {
            TECAM_FastInput_F* d = TECAM_FastInput_F::Show_Page(
                pDevice, TECAM_FastInput_F::FastInput,
                QString::fromStdString(IniCfg::Get_Caption(SECTION, "puFastInput", "Fast Input Editor")));
            if (!d || d->result() != mr::Ok) return;
            ecam_edit::Fast_Input in;
            in.op = d->Operation();
            in.start = int_of(d->edStart);
            in.end = int_of(d->edEnd);
            // Both tests rely on the order of Fast_Op. Only Increase and Decrease read a start
            // value; everything before Copy reads the offset. An edit the operation does not use
            // is not parsed, so its text cannot cause an error. The interval is parsed for all
            // operations and must hold a whole number.
            in.value = in.op <= ecam_edit::Decrease ? MyStrToFloat(d->edStartVal->text().toStdString()) : 0;
            in.step = in.op < ecam_edit::Copy ? MyStrToFloat(d->edOffsetVal->text().toStdString()) : 0;
            in.interval = int_of(d->edIntervalPoint);
            std::vector<std::string> row = Position_Texts();
            // Works on a copy of the texts; the grid is written only after the operation has
            // succeeded.
            if (!ecam_edit::Apply_Fast_Input(row, in, strErrMsg)) throw platform::app_error(strErrMsg);
            Set_Position_Texts(row);
            if (!d->cbKeepAct->isChecked()) return;
        }
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Cheack Value Error! \n") + e.what(), "");
    }
}

namespace {

// The range of points the import or export dialog names: all, or its two numbers.
bool dialog_range(const TECAM_FastInput_F* d, int points, int& from, int& to)
{
    // Points count from 0 and both ends are included, so "all" of 6 points is 0 to 5.
    if (d->cbAllPoints->isChecked()) {
        from = 0;
        to = points - 1;
        return true;
    }
    try {
        from = int_of(d->edFromP);
        to = int_of(d->edEndP);
    } catch (const std::exception&) {
        // An unreadable number becomes false instead of an exception, so the callers give one
        // message for it and for a negative start. The end is not compared with the table here;
        // Place_Tokens and Export_Text deal with one past the last point.
        return false;
    }
    return from >= 0;
}

} // namespace

void TECAM_F::ImportPoint1Click()
{
    try {
        TECAM_FastInput_F* d = TECAM_FastInput_F::Show_Page(
            pDevice, TECAM_FastInput_F::InsertPoints,
            QString::fromStdString(IniCfg::Get_Caption(SECTION, "ImportPoint1", "Import points")));
        if (!d || d->result() != mr::Ok) return;
        std::vector<std::string> row = Position_Texts();
        int from = 0, to = 0;
        if (!dialog_range(d, int(row.size()), from, to)) throw platform::app_error("Input Error of From or End Point !");
        const char sep = ecam_edit::Import_Separator(d->cbSeperater->currentIndex(), d->cbSeperater->currentText().toStdString());
        // The user's file is only read, never changed: its end ends the last value.
        std::ifstream f(d->edFPath->text().toStdString(), std::ios::binary);
        if (!f) throw platform::app_error(smsg(73, "Open File Failed!"));
        std::stringstream bytes;
        bytes << f.rdbuf();
        // The tokens are strings of their own, so they outlive the temporary text that bytes.str()
        // returns.
        const auto tokens = ecam_edit::Import_Tokens(bytes.str(), sep);
        const auto end = ecam_edit::Place_Tokens(row, tokens, from, to);
        // Written back before the result is looked at: when the table is full, the values that
        // fitted are kept and shown, and the message speaks only of the rest.
        Set_Position_Texts(row);
        if (end == ecam_edit::Import_End::Table_Full)
            MyShowMessage(smsg(6, "The number of points to be imported exceeds the talbe size!") + " \n" +
                              smsg(7, "The remained points would not be imported!"),
                          "");
    } catch (const std::exception& e) {
        MyShowMessage(smsg(72, "Import points failed!") + " \n" + e.what(), "");
    }
}

// Uses the same dialog page as the import, under another caption. The grid is only read.
void TECAM_F::ExportPoints1Click()
{
    try {
        TECAM_FastInput_F* d = TECAM_FastInput_F::Show_Page(
            pDevice, TECAM_FastInput_F::InsertPoints,
            QString::fromStdString(IniCfg::Get_Caption(SECTION, "ExportPoints1", "Export points")));
        if (!d || d->result() != mr::Ok) return;
        const std::string path = d->edFPath->text().toStdString();
        // The path is needed here because a name ending in ".csv" can override the chosen
        // separator.
        const std::string sep = ecam_edit::Export_Separator(d->cbSeperater->currentIndex(),
                                                            d->cbSeperater->currentText().toStdString(), path);
        const std::vector<std::string> row = Position_Texts();
        int from = 0, to = 0;
        if (!dialog_range(d, int(row.size()), from, to)) throw platform::app_error("Input Error of From or End Point !");
        const std::string text = ecam_edit::Export_Text(row, from, to, sep, d->cbSaveOnlyInt->isChecked());
        std::string err;
        if (!platform::write_whole_file(path, text, &err)) throw platform::app_error(err);
        MyShowMessage(smsg(5, "Export OK!"), "");
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Export Points Failed! \n") + e.what(), "");
    }
}

void TECAM_F::cbShowTableValsClick()
{
    // Init_Table_Grid reads this flag for the velocity and acceleration captions, so it is set
    // before the redraw is started.
    bShowTableVA = cbShowTableVals->isChecked();
    bbDrawClick();
}
