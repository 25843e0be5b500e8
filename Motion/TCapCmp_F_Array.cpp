// The data array page of the capture/compare window: the move/copy/swap tool on the
// grid's value texts, "Write Array" and the burn of the data array into the drive's
// EEPROM with its progress and time-out. Every address a tool request touches is checked
// against the array before any cell changes.
#include "Motion/TCapCmp_F.h"

#include "Motion/Capcmp_ds.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>

namespace {
const char* const SECTION = "CapCmp_F";
std::string msg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }

int32_t to_int(const QString& text, const std::string& fail)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX) throw platform::app_error(fail);
    return int32_t(v);
}

QLineEdit* small_edit(QWidget* parent, const char* name, const char* text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}
QPushButton* small_button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// One program-wide guard: a burn tick of any window does not run inside another's.
bool burn_tick_running = false;
} // namespace

void TCapCmp_F::Build_Array_Page(QGridLayout* g)
{
    QWidget* page = tsAry;
    rgAction.box = new QGroupBox("Action", page);
    rgAction.box->setObjectName("rgAction");
    rgAction.group = new QButtonGroup(rgAction.box);
    auto* al = new QVBoxLayout(rgAction.box);
    const char* items[] = {"Move", "Copy", "Swap"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(items[i], rgAction.box);
        rgAction.group->addButton(b, i);
        al->addWidget(b);
    }
    rgAction.set_index(0);
    g->addWidget(rgAction.box, 1, 2, 3, 1);
    auto* src = new QGroupBox("source", page);
    auto* sl = new QGridLayout(src);
    sl->addWidget(new QLabel("Start", src), 0, 0);
    sl->addWidget(edSrcS = small_edit(src, "edSrcS", "3"), 0, 1);
    sl->addWidget(new QLabel("end", src), 1, 0);
    sl->addWidget(edSrcE = small_edit(src, "edSrcE", "8"), 1, 1);
    g->addWidget(src, 5, 0);
    gbDet = new QGroupBox("destination", page);
    gbDet->setObjectName("gbDet");
    auto* dl = new QGridLayout(gbDet);
    dl->addWidget(new QLabel("Start", gbDet), 0, 0);
    dl->addWidget(edDetS = small_edit(gbDet, "edDetS", "13"), 0, 1);
    dl->addWidget(new QLabel("end", gbDet), 1, 0);
    dl->addWidget(edDetE = small_edit(gbDet, "edDetE", "18"), 1, 1);
    g->addWidget(gbDet, 5, 1);
    g->addWidget(edN = small_edit(page, "edN", "1"), 6, 0);
    g->addWidget(bbUp = small_button(page, "bbUp", "Up"), 6, 1);
    g->addWidget(bbDown = small_button(page, "bbDown", "Down"), 6, 2);
    g->addWidget(bbOk = small_button(page, "bbOk", "Ok"), 7, 0);
    g->addWidget(bbDownAry = small_button(page, "bbDownAry", "Write Array"), 7, 1);
    g->addWidget(bbBurnToROM = small_button(page, "bbBurnToROM", "Burn to  EEPROM"), 7, 2);
    g->addWidget(bbReflashAry = small_button(page, "bbReflashAry", "Reflah"), 8, 0);
    // "Reflash Data Array" has no action: kept as the form has it.
    g->addWidget(bbReadAry = small_button(page, "bbReadAry", "Reflash Data Array   "), 8, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    ToolBar1->addWidget(ProgressBar1);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(800);

    connect(rgAction.group, &QButtonGroup::idClicked, this, [this] { rgActionClick(); });
    connect(bbUp, &QPushButton::clicked, this, [this] { bbUpClick(); });
    connect(bbDown, &QPushButton::clicked, this, [this] { bbDownClick(); });
    connect(bbOk, &QPushButton::clicked, this, [this] { bbOkClick(); });
    connect(bbDownAry, &QPushButton::clicked, this, [this] { bbDownAryClick(); });
    connect(bbBurnToROM, &QPushButton::clicked, this, [this] { bbBurnToROMClick(); });
    connect(bbReflashAry, &QPushButton::clicked, this, [this] { bbReflashAryClick(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    rgActionClick();
}

int TCapCmp_F::Array_Size() const { return std::max(0, sgDataAry->rowCount() - 1); }

std::string TCapCmp_F::Cell_Text(int address) const
{
    const QTableWidgetItem* it = sgDataAry->item(address + 1, 1);
    return it ? it->text().toStdString() : std::string();
}

void TCapCmp_F::Set_Cell_Text(int address, const std::string& text)
{
    QTableWidgetItem* it = sgDataAry->item(address + 1, 1);
    if (!it) sgDataAry->setItem(address + 1, 1, it = new QTableWidgetItem);
    it->setText(QString::fromStdString(text));
}

void TCapCmp_F::rgActionClick()
{
    const bool move = rgAction.index() == 0;
    gbDet->setVisible(!move);
    bbOk->setVisible(!move);
    edN->setVisible(move);
    bbUp->setVisible(move);
    bbDown->setVisible(move);
}

namespace {
// Refuses a run of addresses that leaves 0..n - 1.
void check_range(int64_t lo, int64_t hi, int n)
{
    if (lo < 0 || hi > int64_t(n) - 1)
        throw platform::app_error(msg(11, "Out of range!") + " (0~" + std::to_string(n - 1) + ")");
}
} // namespace

void TCapCmp_F::bbUpClick()
{
    try {
        if (rgAction.index() != 0) return;
        const int32_t n = to_int(edN->text(), "Error!"), s = to_int(edSrcS->text(), "Error!"),
                      e = to_int(edSrcE->text(), "Error!");
        const int64_t count = int64_t(e) - s + 1;
        if (count < 1) return;
        if (n < 0) check_range(0, -1, Array_Size());   // a negative shift is no move
        check_range(int64_t(s) - n, e, Array_Size());
        std::vector<std::string> kept;
        for (int32_t a = s; a <= e; ++a) kept.push_back(Cell_Text(a));
        for (int32_t j = 0; j < n; ++j) Set_Cell_Text(e - j, Cell_Text(s - 1 - j));
        for (int64_t k = 0; k < count; ++k) Set_Cell_Text(int(s - n + k), kept[size_t(k)]);
    } catch (const std::exception& ex) {
        MyShowMessage(ex.what(), "");
    }
}

void TCapCmp_F::bbDownClick()
{
    try {
        if (rgAction.index() != 0) return;
        const int32_t n = to_int(edN->text(), "Error!"), s = to_int(edSrcS->text(), "Error!"),
                      e = to_int(edSrcE->text(), "Error!");
        const int64_t count = int64_t(e) - s + 1;
        if (count < 1) return;
        if (n < 0) check_range(0, -1, Array_Size());
        check_range(s, int64_t(e) + n, Array_Size());
        std::vector<std::string> kept;
        for (int32_t a = s; a <= e; ++a) kept.push_back(Cell_Text(a));
        for (int32_t i = 0; i < n; ++i) Set_Cell_Text(s + i, Cell_Text(e + 1 + i));
        for (int64_t i = 0; i < count; ++i) Set_Cell_Text(int(s + n + i), kept[size_t(i)]);
    } catch (const std::exception& ex) {
        MyShowMessage(ex.what(), "");
    }
}

void TCapCmp_F::bbOkClick()
{
    try {
        const int32_t ss = to_int(edSrcS->text(), "Source Start Input Error!");
        const int32_t se = to_int(edSrcE->text(), "Source End Input Error!");
        const int32_t ds = to_int(edDetS->text(), "Destination Start Input Error!");
        const int32_t de = to_int(edDetE->text(), "Destination End Input Error!");
        const int action = rgAction.index();
        if (action == 0) return;
        if (int64_t(se) - ss != int64_t(de) - ds)
            throw platform::app_error("The range of source and destination  are not the same!");
        if (se < ss) return;
        check_range(ss, se, Array_Size());
        check_range(ds, de, Array_Size());
        if (action == 1) {
            for (int32_t i = 0; i <= se - ss; ++i) Set_Cell_Text(ds + i, Cell_Text(ss + i));
        } else {
            std::vector<std::string> kept;
            for (int32_t a = ss; a <= se; ++a) kept.push_back(Cell_Text(a));
            for (int32_t i = 0; i <= se - ss; ++i) {
                Set_Cell_Text(ss + i, Cell_Text(ds + i));
                Set_Cell_Text(ds + i, kept[size_t(i)]);
            }
        }
    } catch (const std::exception& ex) {
        MyShowMessage(ex.what(), "");
    }
}

void TCapCmp_F::bbDownAryClick()
{
    try {
        Go_On_Line();
        Show_Info(1, msg(31, "Downloading!  Please wait ....."));
        const int n = std::min<int>(Array_Size(), int(pWorker->pDataArray.size()));
        for (int i = 0; i < n; ++i) {
            const QString t = QString::fromStdString(Cell_Text(i));
            bool ok = false;
            const qlonglong v = t.toLongLong(&ok, 10);
            if (!ok || t.isEmpty() || t.front().isSpace() || t.back().isSpace() || v < INT32_MIN || v > INT32_MAX)
                throw platform::app_error(msg(35, "Data Array Input Error!"));
            pWorker->pDataArray[size_t(i)] = int32_t(v);
        }
        if (!pWorker->Write_Data_Array()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(10, "Write OK!"));
    } catch (const std::exception& e) {
        const std::string text = msg(34, "Wirte Failed!") + " \n" + e.what();
        ErrMsg::Last_Msg_Text = text;
        MyShowMessage(text, "");
        Show_Info(2, text);
    }
}

void TCapCmp_F::bbBurnToROMClick()
{
    try {
        const auto r = prompt().message_box(this, QMessageBox::Question, App_Title(),
                                            QString::fromStdString(msg(48, "Burn table data?")),
                                            QMessageBox::Yes | QMessageBox::No);
        if (r != QMessageBox::Yes) return;
        if (!pWorker->Burn_Data_Array()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        tmBurnStart = platform::tick_count();
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        bBurnDone = false;
        dwBurnStartTick = tmBurnStart;
        setEnabled(false);   // disabled for the whole burn, from its start
        Timer2->start();
    } catch (const std::exception& e) {
        MyShowMessage(msg(47, "Burn E-CAM table Failed!") + " : \n" + e.what(), "");
    }
}

void TCapCmp_F::Timer2Timer()
{
    if (burn_tick_running) return;
    burn_tick_running = true;
    struct Clear {
        ~Clear() { burn_tick_running = false; }
    } clear;
    try {
        const uint32_t now = platform::tick_count();
        if (now - tmBurnStart >= 15000 || bBurnDone) {
            ProgressBar1->setValue(ProgressBar1->maximum());
            Timer2->stop();
            ProgressBar1->hide();
            setEnabled(true);
            if (bBurnDone) MyShowMessage(msg(46, "Burn Data Array OK!"), "");
            else MyShowMessage(msg(47, "Burn Data Array Failed!") + " Time out=" + "1", "");
            return;
        }
        setEnabled(false);
        int v = ProgressBar1->value() + 6;
        if (v > 88) v = 85;
        ProgressBar1->setValue(v);
        if (now - dwBurnStartTick > 4999) {
            int32_t answer = 0;
            if (!pDev->CMD_read_para(0, 2, 8, answer))
                throw platform::app_error("Read Burn EEPROM result failed! : \n" + pDev->Get_Last_Error());
            if (answer == 999) bBurnDone = true;
        }
    } catch (const std::exception& e) {
        setEnabled(true);
        ErrMsg::Log_Trace(e.what());
    }
}

void TCapCmp_F::bbReflashAryClick()
{
    try {
        Go_On_Line();
        Show_Info(1, msg(32, "Read From Servo! Please wait....."));
        if (pDev->CMD_Is_PW_Protected_Enabled()) {
            const std::string t = IniCfg::Get_Global_Value_Text(28, "Password protection has been enabled!") + "\n" +
                                  IniCfg::Get_Global_Value_Text(46, "Some paraters and data may be protected and can't be read!");
            stInfo->setText(QString::fromStdString(t));
            MyShowMessage("Warning!! \n\n" + t, "");
        }
        if (pDev->Is_Support_Capture()) {
            if (!pWorker->Read_CAP(3, false)) throw platform::app_error("(1)" + ErrMsg::Last_Msg_Text.get_own());
            if (!pWorker->Read_CAP2(3, false)) throw platform::app_error("(1-2)" + ErrMsg::Last_Msg_Text.get_own());
        }
        if (pDev->Is_Support_Compare() && !pWorker->Read_CMP(3, false))
            throw platform::app_error("(2)" + ErrMsg::Last_Msg_Text.get_own());
        if (!pWorker->Read_Data_Array()) throw platform::app_error("(3)" + ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(32, "Read From Servo! Please wait....."));
        if (!ShowDataArray(false)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(12, "Read from Servo OK!"));
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
        MyShowMessage(std::string("Read From Servo Failed! \n") + e.what(), "");
    }
}
