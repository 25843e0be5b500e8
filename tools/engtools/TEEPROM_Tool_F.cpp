#include "tools/engtools/TEEPROM_Tool_F.h"

#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/TMSG_F.h"
#include "app/Vcl_String_Grid.h"
#include "device/Device.h"
#include "device/Project.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"
#include "platform/WholeFile.h"
#include "tools/engtools/EEPROM_Image.h"
#include "tools/engtools/EEPROM_Reader.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <stdexcept>

namespace {

QString ee_text(const std::string& s) { return QString::fromStdString(s); }

std::string ee_fmt(const char* f, int32_t a, int32_t b)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

void ee_box(QWidget* parent, const QString& text)
{
    prompt().message_box(parent, QMessageBox::Information, "", text, QMessageBox::Ok);
}

Device* ee_device(int index)
{
    if (!currentProject || index < 0 || size_t(index) >= currentProject->DevVector.size()) return nullptr;
    return currentProject->DevVector[size_t(index)];
}

const char* const kEeHeaderNames[] = {"MAGIC", "VER_HEADER", "TYPES", "CRC_HEADER", "ID", "VER_DATA", "DATA_NUM"};

} // namespace


TEEPROM_Tool_F::TEEPROM_Tool_F(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("EEPROM_Tool_F");
    setWindowTitle("EEPROM Tool");
    setAttribute(Qt::WA_DeleteOnClose);   // closing frees it; the registry forgets it
    pMsgTarget = std::make_unique<platform::Qt_Message_Target>(
        [this](const platform::Message& m) { return On_Message(m); }, this);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    row->addWidget(ComboBox1, 1);
    stDeviceName = new QLabel(this);
    stDeviceName->setObjectName("stDeviceName");
    row->addWidget(stDeviceName, 1);
    Button1 = new QPushButton("Read", this);
    Button1->setObjectName("Button1");
    row->addWidget(Button1);
    Button2 = new QPushButton("Save as csv", this);
    Button2->setObjectName("Button2");
    row->addWidget(Button2);
    lbReaing = new QLabel("reading......", this);
    lbReaing->setObjectName("lbReaing");
    lbReaing->setStyleSheet("background-color: lime;");
    lbReaing->setVisible(false);
    row->addWidget(lbReaing);
    top->addLayout(row);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet1, "Original Values");
    PageControl1->addTab(TabSheet2, "Formated Values");
    StringGrid1 = new Vcl_String_Grid(TabSheet1, "StringGrid1");
    (new QVBoxLayout(TabSheet1))->addWidget(StringGrid1);
    StringGrid2 = new Vcl_String_Grid(TabSheet2, "StringGrid2");
    (new QVBoxLayout(TabSheet2))->addWidget(StringGrid2);
    StringGrid1->Set_ColCount(4);
    StringGrid1->Set_FixedCols(2);
    StringGrid1->Set_ColWidths({{0, 40}, {1, 120}, {2, 120}, {3, 120}});
    StringGrid2->Set_ColCount(5);
    StringGrid2->Set_FixedCols(1);
    StringGrid2->Set_DefaultColWidth(120);
    for (Vcl_String_Grid* g : {StringGrid1, StringGrid2}) {
        g->Set_FixedRows(1);
        g->Set_DefaultRowHeight(20);
    }
    top->addWidget(PageControl1, 1);
    PageControl1->setCurrentWidget(TabSheet2);
    resize(640, 520);

    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    Init_Grids();
    Show_Original_Values();
}

TEEPROM_Tool_F::~TEEPROM_Tool_F()
{
    Stop_Read();
    pMsgTarget.reset();   // a late post from the thread is dropped from here on
}

void TEEPROM_Tool_F::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted()) Stop_Read();
}

bool TEEPROM_Tool_F::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) FormActivate();
    return QWidget::event(e);
}

Device* TEEPROM_Tool_F::Chosen_Device() const
{
    return currentProject && nDevice_Serial ? currentProject->Get_Device_By_Serial_No(nDevice_Serial) : nullptr;
}

std::string TEEPROM_Tool_F::Device_Title() const
{
    Device* d = Chosen_Device();
    return d ? d->Get_Dev_Title_Text() : std::string();
}

void TEEPROM_Tool_F::FormActivate()
{
    const int keep = ComboBox1->currentIndex();
    QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    if (currentProject)
        for (Device* d : currentProject->DevVector) ComboBox1->addItem(ee_text(d->Get_Dev_Title_Text()));
    ComboBox1->setCurrentIndex(keep >= 0 && keep < ComboBox1->count() ? keep : (ComboBox1->count() > 0 ? 0 : -1));
    if (Chosen_Device()) stDeviceName->setText(ee_text(Device_Title()));
}

void TEEPROM_Tool_F::ComboBox1Change()
{
    Init_Grids();
    stDeviceName->clear();
    Device* d = ee_device(ComboBox1->currentIndex());
    nDevice_Serial = d ? d->Get_Serial_No() : 0;
}

void TEEPROM_Tool_F::Init_Grids()
{
    StringGrid1->Set_RowCount(2);
    StringGrid2->Set_RowCount(2);
    for (int c = 0; c < StringGrid1->ColCount(); ++c) StringGrid1->Set_Cells(c, 1, "");
    for (int c = 0; c < StringGrid2->ColCount(); ++c) StringGrid2->Set_Cells(c, 1, "");
    const char* h1[] = {"", "ADDR", "DEC", "HEX"};
    for (int c = 0; c < 4; ++c) StringGrid1->Set_Cells(c, 0, h1[c]);
    const char* h2[] = {"Name", "Value", "Data Index", "", ""};
    for (int c = 0; c < 5; ++c) StringGrid2->Set_Cells(c, 0, h2[c]);
    // The header names stand in rows 1 to 7 once the grid has them; with its two rows of
    // the empty layout only row 1 is there.
    for (int r = 1; r <= 7 && r < StringGrid2->RowCount(); ++r) StringGrid2->Set_Cells(0, r, kEeHeaderNames[r - 1]);
}

bool TEEPROM_Tool_F::Show_Original_Values()
{
    try {
        stDeviceName->setText(ee_text(Device_Title()));
        size_t listed = vImage.size();
        if (!vImage.empty() && (uint32_t(vImage[0]) & 0xFFFF) != eeprom::Magic) {
            ee_box(this, QString::fromStdString(IniCfg::Get_Msg(
                             "EEPROM_Tool_F", 1, "The EEPROM data may have been erased!\nEEPROM資料可能已被清除!")));
            listed = std::min<size_t>(listed, 4);
        }
        StringGrid1->Set_RowCount(int(listed) + 2);
        for (size_t i = 0; i < listed; ++i) {
            const int r = int(i) + 1;
            const int32_t addr = nStartAddr + int32_t(i);
            StringGrid1->Set_Cells(0, r, QString::number(i));
            StringGrid1->Set_Cells(1, r, ee_text(ee_fmt("%d(0x%04X)", addr, addr)));
            StringGrid1->Set_Cells(2, r, QString::number(vImage[i]));
            StringGrid1->Set_Cells(3, r, ee_text(ee_fmt("0x%08X", vImage[i], 0)));
        }
        for (int c = 0; c < 4; ++c) StringGrid1->Set_Cells(c, int(listed) + 1, "");
        return Show_Formated_Values();
    } catch (const std::exception& e) {
        Show_Formated_Values();
        ee_box(this, e.what());
        return false;
    }
}

bool TEEPROM_Tool_F::Show_Formated_Values()
{
    try {
        stDeviceName->setText(ee_text(Device_Title()));
        if (!eeprom::Is_Valid(vImage)) {
            StringGrid2->Set_RowCount(2);
            StringGrid2->Set_Cells(0, 1, "");
            StringGrid2->Set_Cells(1, 1, "");
            return true;
        }
        const std::vector<eeprom::Field> fields = eeprom::Decode(vImage);
        const int n = fields.size() >= 7 ? int(fields[6].word) : 0;
        StringGrid2->Set_RowCount(n + 9);
        for (int r = 1; r < StringGrid2->RowCount(); ++r)
            for (int c = 0; c < 5; ++c) StringGrid2->Set_Cells(c, r, "");
        auto show = [&](int r, const eeprom::Field& f) {
            StringGrid2->Set_Cells(0, r, ee_text(f.name));
            // A data count pointing past the values read: the words beyond them are missing.
            StringGrid2->Set_Cells(1, r, f.present ? QString::number(f.word) : QString("---"));
            StringGrid2->Set_Cells(2, r, QString::number(f.value_index));
        };
        // The decoder lists the data words held; the rows past them are named here.
        const size_t held = fields.size() - 7 - (n > 0 ? 1 : 0);
        for (size_t k = 0; k < 7 + held; ++k) show(int(k) + 1, fields[k]);
        for (int i = int(held); i < n; ++i) show(8 + i, eeprom::Data_Field(vImage, size_t(i)));
        if (n > 0) show(8 + n, fields.back());
        return true;
    } catch (const std::exception& e) {
        ee_box(this, e.what());
        return false;
    }
}

void TEEPROM_Tool_F::Show_Wait(bool on)
{
    if (!MSG_F) return;
    if (on) {
        bWaitShown = true;
        MSG_F->Start(4, true);   // modal: returns once the read's end has closed it
    } else if (bWaitShown) {
        // Only the wait window this tool opened is closed.
        bWaitShown = false;
        MSG_F->Stop();
    }
}

void TEEPROM_Tool_F::Show_Read_Failure(const std::string& why)
{
    vImage.clear();
    ee_box(this, ee_text(why));
    Show_Original_Values();
    lbReaing->setVisible(false);
}

void TEEPROM_Tool_F::Button1Click()
{
    if (pReadThread) return;   // one read at a time
    try {
        Device* dev = ee_device(ComboBox1->currentIndex());
        if (!dev) throw platform::app_error("pNowDevice is NULL!");
        nDevice_Serial = dev->Get_Serial_No();
        // Refusals that need no drive access come at once, without the wait window.
        const std::string refused = eeprom::Check_Readable(*dev);
        if (!refused.empty()) throw platform::app_error(refused);
        lbReaing->setVisible(true);
        vImage.clear();
        nStartAddr = dev->FW_VBUS_START_ADDR;
        nEntries = dev->FW_VBUS_SIZE;
        Button1->setEnabled(false);
        pReadThread = std::make_unique<eeprom::EEPROM_Read_Thread>(*dev, pMsgTarget->handle());
        pReadThread->start(false);
    } catch (const std::exception& e) {
        Show_Read_Failure(e.what());
        return;
    }
    // The tool may be closed, and so freed, while the wait window runs its loop: nothing
    // of it is touched after this.
    Show_Wait(true);
}

intptr_t TEEPROM_Tool_F::On_Message(const platform::Message& m)
{
    if (bClosed) return 0;
    try {
        if (m.msg == eeprom::WM_EEPROM_READ_PROGRESS) {
            if (bWaitShown && MSG_F) MSG_F->Set_Progress(int(m.wparam));
        } else if (m.msg == eeprom::WM_EEPROM_READ_DONE) {
            Read_Done();
        }
    } catch (const std::exception& e) {
        Show_Wait(false);
        ee_box(this, e.what());
    }
    return 0;
}

void TEEPROM_Tool_F::Read_Done()
{
    if (!pReadThread) return;
    pReadThread->join();   // it posted the end as its last step
    eeprom::Read_Result r = pReadThread->Take_Result();
    pReadThread.reset();
    Button1->setEnabled(true);
    Show_Wait(false);
    nStartAddr = r.start;
    nEntries = r.entries;
    if (!r.ok) {
        Show_Read_Failure(r.error);
        return;
    }
    vImage = std::move(r.values);
    Show_Original_Values();
    lbReaing->setVisible(false);
    PageControl1->setCurrentWidget(TabSheet2);
}

void TEEPROM_Tool_F::Stop_Read()
{
    bClosed = true;
    Show_Wait(false);
    if (!pReadThread) return;
    // Before its next address the thread hides the private parameters again and ends.
    pReadThread->Stop();
    pReadThread->join();
    pReadThread.reset();
}

void TEEPROM_Tool_F::Button2Click()
{
    QString path = prompt().save_file_name(this, "", "", "*.csv (*.csv);;ALL (*.*)");
    if (path.isEmpty()) return;
    if (!path.contains(".csv")) path += ".csv";
    Save_Values_To_File(path.toStdString());
}

bool TEEPROM_Tool_F::Save_Values_To_File(const std::string& path)
{
    try {
        std::string text;
        auto grid = [&](const char* title, Vcl_String_Grid* g) {
            text += title;
            text += "\r\n";
            for (int r = 0; r < g->RowCount(); ++r) {
                for (int c = 0; c < g->ColCount(); ++c) text += g->Cells(c, r).toStdString() + ",";
                text += "\r\n";
            }
        };
        grid("[Original Values]", StringGrid1);
        grid("[Formated Values]", StringGrid2);
        std::string why;
        if (!platform::write_whole_file(path, platform::from_utf8(text, platform::ansi_code_page()), &why))
            throw platform::app_error("Unable to write " + path + ": " + why);
        return true;
    } catch (const std::exception& e) {
        // Not saved: the user is told, the file is left as it was.
        ee_box(this, e.what());
        return false;
    }
}
