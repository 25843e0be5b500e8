#include "tools/comtool/TCOM_Tool_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/TMessage_F.h"
#include "device/DEVICE_APP.h"
#include "device/Selected_Device.h"
#include "platform/Error.h"
#include "tools/comtool/Com_Tool_Lists.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <stdexcept>

namespace {

std::string text_of(const QLineEdit* e) { return e->text().toStdString(); }

// The device selected now and its open link; a missing one is said in the thrown text.
BASE_COMM& Open_Link()
{
    if (!selectedDevice) throw platform::app_error("No device is selected!");
    BASE_COMM* link = selectedDevice->Get_Comm();
    if (!link || !link->Is_Open()) throw platform::app_error("It's off-line!");
    return *link;
}

void To_Msg_Window(const std::string& text)
{
    Show_Msg_Window(text);
}

std::string Max_Size(int n) { return "Max size : " + std::to_string(n); }

QGroupBox* Radio_Group(QWidget* parent, const char* name, const char* title, const std::vector<const char*>& items,
                       QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* l = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    group->setObjectName(name);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(QString("%1_%2").arg(name).arg(i));
        group->addButton(r, int(i));
        l->addWidget(r);
    }
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

long long TCOM_Tool_F::Parse_Number(const std::string& text) { return com_tool::Parse_Number(text); }

std::vector<std::string> TCOM_Tool_F::Split_List(const std::string& text) { return com_tool::Split_List(text); }

TCOM_Tool_F::TCOM_Tool_F(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("COM_Tool_F");
    setWindowTitle("COM_Tool_F");
    setAttribute(Qt::WA_DeleteOnClose);   // closing frees it; the registry forgets it
    auto* top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    top->addWidget(PageControl1);
    auto edit = [](QWidget* p, QLineEdit*& e, const char* name, const char* text) {
        e = new QLineEdit(text, p);
        e->setObjectName(name);
        return e;
    };
    auto label = [](QWidget* p, const char* name, const char* text) {
        auto* l = new QLabel(text, p);
        l->setObjectName(name);
        return l;
    };
    auto button = [](QWidget* p, QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(text, p);
        b->setObjectName(name);
        return b;
    };

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    PageControl1->addTab(TabSheet1, "TabSheet1");
    auto* g1 = new QGridLayout(TabSheet1);
    g1->addWidget(Label13 = label(TabSheet1, "Label13", "station"), 0, 0);
    g1->addWidget(edit(TabSheet1, Edit8, "Edit8", "2"), 0, 1);
    Edit8->setReadOnly(true);
    g1->addWidget(Label1 = label(TabSheet1, "Label1", "ADDR"), 1, 0);
    g1->addWidget(edit(TabSheet1, edAddr, "edAddr", "0x0300"), 1, 1);
    g1->addWidget(Label2 = label(TabSheet1, "Label2", "Data NO ( in Word)"), 2, 0);
    g1->addWidget(edit(TabSheet1, edDataNo, "edDataNo", "2"), 2, 1);
    g1->addWidget(label(TabSheet1, "Label12", "data"), 3, 0);
    g1->addWidget(edit(TabSheet1, Edit7, "Edit7", "2"), 3, 1);
    g1->addWidget(Radio_Group(TabSheet1, "ragModbusCode", "Modbus Function",
                              {"Read_N (0x03)", "Read_FE", "Read_2B", "Write_1(0x06)", "Write_N(0x10)"}, ragModbusCode),
                  0, 2, 5, 1);
    g1->addWidget(button(TabSheet1, Button1, "Button1", "Action"), 4, 1);
    Label13->installEventFilter(this);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet2, "TabSheet2");
    auto* g2 = new QGridLayout(TabSheet2);
    g2->addWidget(label(TabSheet2, "Label3", "Axin"), 0, 0);
    g2->addWidget(edit(TabSheet2, Edit2, "Edit2", "0"), 0, 1);
    g2->addWidget(label(TabSheet2, "Label4", "GID"), 0, 2);
    g2->addWidget(edit(TabSheet2, Edit3, "Edit3", "1"), 0, 3);
    g2->addWidget(label(TabSheet2, "Label5", "PID"), 0, 4);
    g2->addWidget(edit(TabSheet2, Edit4, "Edit4", "22"), 0, 5);
    g2->addWidget(edit(TabSheet2, Edit1, "Edit1", "22"), 1, 1);
    g2->addWidget(button(TabSheet2, Button3, "Button3", "Read 1"), 1, 2);
    g2->addWidget(button(TabSheet2, Button4, "Button4", "Write 1"), 1, 3);
    g2->addWidget(label(TabSheet2, "Label6", "VAL"), 2, 0);
    g2->addWidget(edit(TabSheet2, Edit5, "Edit5", "0x007F, 0x0003, 0x0006, 0,0,"), 2, 1, 1, 3);
    g2->addWidget(label(TabSheet2, "Label7", "size"), 2, 4);
    g2->addWidget(edit(TabSheet2, Edit6, "Edit6", "4"), 2, 5);
    g2->addWidget(Radio_Group(TabSheet2, "rgpWriteN_Opt", "", {"Device:Write_N_Para", "COM: Write_N"}, rgpWriteN_Opt), 3,
                  1, 1, 2);
    g2->addWidget(button(TabSheet2, Button13, "Button13", "Write_N_Para"), 3, 3);

    auto* frames = new QGridLayout;
    frames->addWidget(label(this, "Label8", "TX"), 0, 0);
    frames->addWidget(edit(this, edTx, "edTx", "Tx"), 0, 1);
    frames->addWidget(label(this, "Label9", "RX"), 1, 0);
    frames->addWidget(edit(this, edRx, "edRx", "Rx"), 1, 1);
    frames->addWidget(button(this, Button2, "Button2", "clear Memo"), 0, 2);
    top->addLayout(frames);
    strData = new QTableWidget(2, 2, this);
    strData->setObjectName("strData");
    strData->horizontalHeader()->hide();
    strData->verticalHeader()->hide();
    strData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(strData);
    Memo1 = new QPlainTextEdit("Memo1", this);
    Memo1->setObjectName("Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);   // both scroll bars
    top->addWidget(Memo1, 1);
    resize(640, 620);

    connect(ragModbusCode, &QButtonGroup::idClicked, this, [this] { ragModbusCodeClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    Label13Click();
}

bool TCOM_Tool_F::eventFilter(QObject* o, QEvent* e)
{
    if (o == Label13 && e->type() == QEvent::MouseButtonRelease) Label13Click();
    return QWidget::eventFilter(o, e);
}

void TCOM_Tool_F::Label13Click()
{
    // Without a device (or its link) there is no station to show: the field keeps its text.
    if (selectedDevice && selectedDevice->Get_Comm()) Edit8->setText(QString::number(selectedDevice->Get_Station()));
}

void TCOM_Tool_F::ragModbusCodeClick()
{
    const bool id_read = ragModbusCode->checkedId() == Read_2B;
    Label1->setText(id_read ? "DevID" : "Addr");
    Label2->setText(id_read ? "ObjID" : "Data NO");
}

void TCOM_Tool_F::Add_Memo_Line(const std::string& line) { Memo1->appendPlainText(QString::fromStdString(line)); }

void TCOM_Tool_F::Button2Click() { Memo1->clear(); }

void TCOM_Tool_F::Reset_Data_Grid()
{
    strData->clearContents();
    strData->setRowCount(2);
    for (int c = 1; c < strData->columnCount(); ++c)
        strData->setItem(0, c, new QTableWidgetItem(QString::number(c - 1)));
}

void TCOM_Tool_F::Show_Frames()
{
    if (!selectedDevice || !selectedDevice->Get_Comm()) return;
    BASE_COMM& link = *selectedDevice->Get_Comm();
    edTx->setText(QString::fromStdString(link.Get_TX_OG_Text()));
    edRx->setText(QString::fromStdString(link.Get_RX_OG_Text()));
}

void TCOM_Tool_F::Button1Click()
{
    try {
        BASE_COMM& link = Open_Link();
        const uint8_t st = selectedDevice->Get_Station();
        const long long addr_v = Parse_Number(text_of(edAddr));
        const long long count_v = Parse_Number(text_of(edDataNo));
        const std::vector<std::string> items = Split_List(text_of(Edit7));
        const int kind = ragModbusCode->checkedId();
        // The count sizes the grid for every kind (and the transfer for the word kinds):
        // the buffer holds 132 words, so neither it nor the list may ask for more.
        if (count_v < 0 || count_v > kBufWords || int(items.size()) > kBufWords) throw platform::app_error(Max_Size(kBufWords));
        uint16_t buf[kBufWords] = {};
        for (size_t i = 0; i < items.size(); ++i)
            buf[i] = items[i].empty() ? 0 : uint16_t(Parse_Number(items[i]));
        const uint16_t addr = uint16_t(addr_v);
        const uint16_t count = uint16_t(count_v);
        Reset_Data_Grid();
        bool ok = false;
        switch (kind) {
        case Read_N_03: ok = link.Read_N(st, addr, count, buf); break;
        case Read_FE: ok = link.Read_FE(st, addr, count, buf); break;
        case Read_2B: {
            std::string answer;
            ok = link.Read_2B0E(st, uint8_t(addr), uint8_t(count), answer);
            Add_Memo_Line("DevID=" + std::to_string(addr) + ", ObjID=" + std::to_string(count) + ":" + answer);
            break;
        }
        case Write_1_06: ok = link.Write_1(st, addr, buf[0]); break;
        case Write_N_10: ok = link.Write_N(st, addr, count, buf); break;
        default: break;
        }
        if (ok) {
            strData->setColumnCount(count + 1);
            Reset_Data_Grid();
            for (int i = 0; i < count; ++i) {
                const int v = int16_t(buf[i]);
                char cell[32];
                std::snprintf(cell, sizeof cell, "%d[0x%X]", v, unsigned(v));
                strData->setItem(1, i + 1, new QTableWidgetItem(cell));
            }
        } else {
            if (strData->columnCount() < 2) strData->setColumnCount(2);
            strData->setItem(1, 1, new QTableWidgetItem("Error"));
            Add_Memo_Line(link.Get_Err_Words());
            // The link's own text is in the line above already.
            if (const std::string more = ErrMsg::Last_Err_Text.get_own(); !more.empty() && more != ErrMsg::Last_Msg_Text.get_own())
                Add_Memo_Line(more);
        }
        Show_Frames();
    } catch (const std::exception& e) {
        Add_Memo_Line(e.what());
        MyShowMessage(e.what(), "");
    } catch (...) {
        Add_Memo_Line("Unknow Exception!");
    }
}

void TCOM_Tool_F::Button3Click()
{
    try {
        Open_Link();
        const int axis = int(Parse_Number(text_of(Edit2)));
        const int group = int(Parse_Number(text_of(Edit3)));
        const int index = int(Parse_Number(text_of(Edit4)));
        int32_t v = 0;
        if (selectedDevice->CMD_read_para(axis, group, index, v)) {
            char line[96];
            std::snprintf(line, sizeof line, "Axis=%d, P%d-%d=%d(0x%X)", axis, group, index, v, unsigned(v));
            To_Msg_Window(line);
        } else {
            To_Msg_Window(selectedDevice->Get_Last_Error());
        }
        Show_Frames();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    } catch (...) {
        MyShowMessage("Unknow Exception!", "");
    }
}

void TCOM_Tool_F::Button4Click()
{
    try {
        Open_Link();
        const int axis = int(Parse_Number(text_of(Edit2)));
        const int group = int(Parse_Number(text_of(Edit3)));
        const int index = int(Parse_Number(text_of(Edit4)));
        const int32_t v = int32_t(Parse_Number(text_of(Edit1)));
        if (selectedDevice->CMD_write_para(axis, group, index, v)) {
            char line[112];
            std::snprintf(line, sizeof line, "Axis=%d, P%d-%d=%d(0x%X) write ok", axis, group, index, v, unsigned(v));
            To_Msg_Window(line);
        } else {
            To_Msg_Window(selectedDevice->Get_Last_Error());
        }
        Show_Frames();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    } catch (...) {
        MyShowMessage("Unknow Exception!", "");
    }
}

void TCOM_Tool_F::Button13Click()
{
    try {
        BASE_COMM& link = Open_Link();
        const uint8_t st = selectedDevice->Get_Station();
        const int axis = int(Parse_Number(text_of(Edit2)));
        const int group = int(Parse_Number(text_of(Edit3)));
        const int index = int(Parse_Number(text_of(Edit4)));
        const long long size = Parse_Number(text_of(Edit6));
        const std::vector<std::string> items = Split_List(text_of(Edit5));
        if (size != (long long)items.size()) throw platform::app_error("The size and the value list's size are NOT the same!");
        // Two words a value: the request's buffer holds 132 words.
        if (2 * items.size() > size_t(kBufWords)) throw platform::app_error(Max_Size(kBufWords / 2));
        std::vector<int32_t> values;
        for (size_t i = 0; i < items.size(); ++i) {
            values.push_back(int32_t(Parse_Number(items[i])));
            Add_Memo_Line(std::to_string(i) + "=" + items[i]);
        }
        switch (rgpWriteN_Opt->checkedId()) {
        case 0:
            if (selectedDevice->CMD_write_para_N(axis, group, index, int(values.size()), values.data()))
                Add_Memo_Line("CMD_write_para_N ok!");
            else
                Add_Memo_Line("Write CMD_write_para_N() error: " + selectedDevice->Get_Last_Error());
            break;
        case 1: {
            std::vector<uint16_t> words;
            for (int32_t v : values) {
                words.push_back(uint16_t(uint32_t(v)));
                words.push_back(uint16_t(uint32_t(v) >> 16));
            }
            if (link.Write_N(st, 0x0300, uint16_t(words.size()), words.data()))
                Add_Memo_Line("Write_N ok!");
            else
                Add_Memo_Line("Write_N error: " + link.Get_Err_Words());
            break;
        }
        default: Add_Memo_Line("Please select one Write Function "); break;
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    } catch (...) {
        Add_Memo_Line("unknown exception!");
    }
    Show_Frames();
}
