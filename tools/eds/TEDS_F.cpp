/*
 * Lets the user assign a drive parameter, a monitor item or nothing to each PLC input and output
 * value, then saves the choice as a project or turns it into an EDS file. Saving and generating
 * both start by reading the rows into the shared item store and work from there; opening a project
 * goes the other way, from file to store to rows. A row reports failure by its return value and
 * leaves the reason in its Error_Text, which the window puts into a dialog or the message log.
 * Filling a row has a fixed order: type, group, index, then description, since each step depends
 * on the one before.
 */
#include "tools/eds/TEDS_F.h"

#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "device/DEVICE_APP.h"
#include "edsgen/Mk7_EDS_Generator.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "param/ListItemUtil.h"
#include "platform/AppPaths.h"
#include "platform/DynLib.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "tools/eds/EDS_Items.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringConverter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

using platform::app_error;

// An integer of a typed text: decimal, or hexadecimal after "0x".
int to_int(const std::string& raw)
{
    QString t = QString::fromStdString(raw).trimmed();
    bool ok = false;
    // A leading zero does not mean octal: "010" is 10, while "0x10" is 16.
    const qlonglong v = t.startsWith("0x", Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    // Parsing in 64 bits lets a number too large for int be refused here instead of wrapping in
    // the cast below.
    if (!ok || v < INT32_MIN || v > INT32_MAX) throw app_error("'" + raw + "' is not a valid integer value");
    return int(v);
}

// The number part of a monitor list entry: "[0xFFFF]<empty field>" gives "0xFFFF". A text without
// a "[" followed by a "]" comes back whole, only trimmed.
std::string bracketed(const std::string& s)
{
    const size_t a = s.find('['), b = s.find(']');
    if (a == std::string::npos || b == std::string::npos || b < a) return QString::fromStdString(s).trimmed().toStdString();
    return QString::fromStdString(s.substr(a + 1, b - a - 1)).trimmed().toStdString();
}

// A text for the library: the system's ANSI code page is Latin-1 here.
std::string ansi(const QString& s) { return s.toLatin1().toStdString(); }

QComboBox* combo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    return c;
}

} // namespace

// ---------------- the item row ----------------
TEDS_Item_FramF::TEDS_Item_FramF(QWidget* owner) : QWidget(owner)
{
    setObjectName("EDS_Item_FramF");
    setFixedSize(kDesigned_Width, 29);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    // The row widget serves as its own panel, so this pointer must not be deleted separately.
    Panel1 = this;
    lbName = new QLabel(this);
    lbName->setObjectName("lbName");
    lbName->setFixedWidth(100);   // "OUT_VALUE_16" whole
    cbxType = combo(this, "cbxType", false);
    cbxType->addItems({"Parameter", "Monitor Item"});
    // The parameter controls sit in a panel of their own so that cbxTypeChange can swap them
    // against the monitor list with one hide or show.
    palPara = new QWidget(this);
    palPara->setObjectName("palPara");
    auto* pl = new QHBoxLayout(palPara);
    pl->setContentsMargins(0, 0, 0, 0);
    cbxG_IDX = combo(palPara, "cbxG_IDX", true);
    Label1 = new QLabel(".", palPara);
    cbxP_IDX = combo(palPara, "cbxP_IDX", true);
    lbDescription = new QLabel(palPara);
    lbDescription->setObjectName("lbDescription");
    // The description takes what the parameter choice leaves of its panel, 500 at most:
    // the two lists keep the room their entries need.
    lbDescription->setMaximumWidth(500);
    for (QWidget* w : std::initializer_list<QWidget*>{cbxG_IDX, Label1, cbxP_IDX}) pl->addWidget(w);
    pl->addWidget(lbDescription, 1);
    cbxMonItem = combo(this, "cbxMonItem", false);
    cbxMonItem->setFixedWidth(300);
    for (QWidget* w : std::initializer_list<QWidget*>{lbName, cbxType, palPara, cbxMonItem}) row->addWidget(w);
    row->addStretch(1);
    // The user's changes; positions set from code raise nothing (the steps call the
    // handlers themselves).
    connect(cbxType, &QComboBox::activated, this, [this] { cbxTypeChange(); });
    // Choosing a group refills the index list, and that in turn refreshes the description, so one
    // choice updates everything to its right.
    connect(cbxG_IDX, &QComboBox::activated, this, [this] { cbxG_IDXChange(); });
    connect(cbxP_IDX, &QComboBox::activated, this, [this] { cbxP_IDXChange(); });
}

void TEDS_Item_FramF::Set_Item_Name(const std::string& name) { lbName->setText(QString::fromStdString(name)); }
std::string TEDS_Item_FramF::name_prefix() const { return lbName->text().toStdString() + ":"; }

// Index 1 shows the monitor list; any other index, including no selection, shows the parameter
// panel. The needed width differs between the two, hence the fit at the end.
void TEDS_Item_FramF::cbxTypeChange()
{
    if (cbxType->currentIndex() == 1) {
        palPara->hide();
        cbxMonItem->show();
    } else {
        palPara->show();
        palPara->setFixedWidth(600);
        cbxMonItem->hide();
    }
    Fit_Width();
}

void TEDS_Item_FramF::Fit_Width()
{
    // Controls were just shown, hidden or refilled, so the layout is brought up to date before its
    // minimum size is read.
    layout()->activate();
    setFixedWidth(std::max(kDesigned_Width, layout()->minimumSize().width()));
}

// Fills the row's lists for one device. A null device is accepted: the group and index lists stay
// empty and the monitor list is asked for with an empty series name. A failure returns false with
// the reason in Error_Text.
bool TEDS_Item_FramF::Setup(DEVICE_MODULE* device)
{
    try {
        cbxTypeChange();
        // Must be set before the group handler runs, which takes the number of indexes from it.
        Device_Obj = device;
        cbxG_IDX->clear();
        const int count = device ? std::max(0, int(device->PARA_Get_Group_Count(0))) : 0;
        for (int n = 0; n < count; ++n) cbxG_IDX->addItem("P" + QString::number(n));
        cbxG_IDX->setCurrentIndex(0);
        cbxG_IDXChange();
        // On a first fill the group handler finds no earlier position to keep and ends with no
        // index selected, so the first one is chosen here and the description fetched again.
        cbxP_IDX->setCurrentIndex(0);
        cbxP_IDXChange();
        cbxMonItem->clear();
        ListItemUtil list("Mon_Item", device ? device->DevInf.Get_Series_Name() : std::string(), true, false);
        // The empty field comes first, so index 0, set below, means that nothing is assigned.
        // Get_Mon_Code compares the bracketed text literally with "0xFFFF", so the two spellings
        // must stay the same.
        cbxMonItem->addItem("[0xFFFF]<empty field>");
        int number = -1;
        // The text "0" marks the end of the list. Entries numbered 200 or higher are passed over
        // without ending the loop.
        for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number))
            if (number < 200) cbxMonItem->addItem(QString::fromStdString(t));
        cbxMonItem->setCurrentIndex(0);
        return true;
    } catch (const std::exception& e) {
        Error_Text = e.what();
        return false;
    }
}

void TEDS_Item_FramF::cbxG_IDXChange()
{
    try {
        // The position is read before clear() resets it. It survives a change of group when the
        // new list is long enough: position 12 stays with 20 parameters, but becomes no selection
        // with 10.
        const int keep = cbxP_IDX->currentIndex();
        cbxP_IDX->clear();
        const int g = Get_Group_Index();
        if (g < 0) throw app_error("The group index input error!");
        const int cap = Device_Obj ? int(Device_Obj->PARA_Get_Group_Capacity(0, g)) : 0;
        for (int i = 0; i < cap; ++i) cbxP_IDX->addItem(QString::number(i));
        cbxP_IDX->setCurrentIndex(keep < cbxP_IDX->count() ? keep : -1);
        // Setting the position from code does not raise activated, so the description is refreshed
        // by a direct call.
        cbxP_IDXChange();
    } catch (const std::exception& e) {
        Error_Text = e.what();
    }
}

// Looks up the description of the chosen parameter. The label text is also what Get_Item hands to
// the generator, so it is more than decoration.
void TEDS_Item_FramF::cbxP_IDXChange()
{
    try {
        const int g = Get_Group_Index(), i = Get_Para_Index();
        if (g < 0 || i < 0) throw app_error("Please select a correct parameter!");
        lbDescription->setText(QString::fromStdString(Device_Obj ? Device_Obj->PARA_Get_Desc_Text(0, g, i) : ""));
    } catch (const std::exception& e) {
        Error_Text = e.what();
    }
}

// Reads the text rather than the list position because the box is editable: "P3" gives 3 and "12"
// gives 12, but a single character is refused. Failure gives -1 and a reason that starts with the
// row's name.
int TEDS_Item_FramF::Get_Group_Index()
{
    try {
        const std::string t = cbxG_IDX->currentText().toStdString();
        if (t.size() < 2) throw app_error("The group index input is error!");
        const size_t p = t.find('P');
        return to_int(p == std::string::npos ? t : t.substr(p + 1));
    } catch (const std::exception& e) {
        Error_Text = name_prefix() + e.what();
        return -1;
    }
}

// Takes a typed or chosen index as a number, with -1 as the failure mark. The upper limit is not
// checked here; Get_Item does that through Param_Fits.
int TEDS_Item_FramF::Get_Para_Index()
{
    try {
        const std::string t = cbxP_IDX->currentText().toStdString();
        if (t.empty()) throw app_error("The parameter index input error!");
        return to_int(t);
    } catch (const std::exception& e) {
        Error_Text = name_prefix() + e.what();
        return -1;
    }
}

// An entry starting with "[12]" gives 12 + 4096 = 4108. An empty or unreadable choice gives the
// empty code as well, with the reason in Error_Text, so Get_Item does not fail because of it.
int TEDS_Item_FramF::Get_Mon_Code()
{
    try {
        const std::string t = cbxMonItem->currentText().toStdString();
        if (t.empty()) throw app_error("No MON Item selected!");
        const std::string n = bracketed(t);
        if (n == "0xFFFF") return eds::Empty_Code;
        return eds::Mon_Code(to_int(n));
    } catch (const std::exception& e) {
        Error_Text = name_prefix() + e.what();
        return eds::Empty_Code;
    }
}

// Returns the row's choice as a code and a text for the generator. When the choice is refused,
// both outputs keep the values the caller gave them.
bool TEDS_Item_FramF::Get_Item(uint16_t& code, std::string& text)
{
    try {
        if (cbxType->currentIndex() == 0) {
            // A failed reading arrives as -1, which Param_Fits refuses, so no separate test is
            // needed. The message thrown there then replaces the one the reading left in
            // Error_Text.
            const int g = Get_Group_Index(), i = Get_Para_Index();
            // A group above 13 or an index above 127 would read back as another item.
            if (!eds::Param_Fits(g, i)) throw app_error("Error selections of the paramter item !");
            code = eds::Param_Code(g, i);
            text = ansi(lbDescription->text());
        } else if (cbxType->currentIndex() == 1) {
            code = uint16_t(Get_Mon_Code());
            text = ansi(cbxMonItem->currentText());
        } else {
            throw app_error("Unknown EDS item type!");
        }
        return true;
    } catch (const std::exception& e) {
        Error_Text = name_prefix() + e.what();
        return false;
    }
}

// Sets the controls from a stored code, the reverse of Get_Item. A group, index or monitor number
// that the lists do not offer leaves that list without a selection and still counts as success.
bool TEDS_Item_FramF::Load_Item(uint16_t code)
{
    try {
        const eds::Item it = eds::Decode(code);
        if (it.monitor) {
            cbxType->setCurrentIndex(1);
            cbxTypeChange();
            // The empty code needs its own comparison value: Decode gives it number -1, but its
            // list entry reads as 0xFFFF, that is 65535. The search stops at the first match.
            int pick = -1;
            for (int k = 0; k < cbxMonItem->count() && pick < 0; ++k)
                if (to_int(bracketed(cbxMonItem->itemText(k).toStdString())) == (code == eds::Empty_Code ? 0xFFFF : it.number))
                    pick = k;
            cbxMonItem->setCurrentIndex(pick);
        } else {
            cbxType->setCurrentIndex(0);
            cbxTypeChange();
            // The group comes first because its handler rebuilds the index list; an index set
            // earlier would be lost or checked against the wrong group. Code 522, for example,
            // selects group 2, refills the list, then selects index 5.
            cbxG_IDX->setCurrentIndex(it.group < cbxG_IDX->count() ? it.group : -1);
            cbxG_IDXChange();
            cbxP_IDX->setCurrentIndex(it.index < cbxP_IDX->count() ? it.index : -1);
        }
        cbxP_IDXChange();
        return true;
    } catch (const std::exception& e) {
        Error_Text = name_prefix() + e.what();
        return false;
    }
}

// ---------------- the window ----------------
TEDS_F::TEDS_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDevice(device)
{
    setObjectName("EDS_F");
    vcl::tag_form(this, "TEDS_F", "EDS_F");
    setWindowTitle("Ethernet/IP EDS File Generator");
    resize(1239, 594);
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bbtSave = new QPushButton("Save", this);
    bbtOpen = new QPushButton("Open", this);
    bbtCreateEDS = new QPushButton("Generate EDS file", this);
    BitBtn2 = new QPushButton("Help", this);
    // The counter walks the name list in step with the buttons, so both lists must keep the same
    // order.
    int k = 0;
    for (QPushButton* b : {bbtSave, bbtOpen, bbtCreateEDS, BitBtn2}) {
        b->setObjectName(std::array{"bbtSave", "bbtOpen", "bbtCreateEDS", "BitBtn2"}[size_t(k++)]);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    top->addLayout(bar);
    auto* lists = new QHBoxLayout;
    // Builds one column, heading above scroll area. Both pointers are taken by reference so that
    // the window's own members receive the new widgets.
    auto side = [&](QLabel*& head, QScrollArea*& box, const char* text, const char* head_name, const char* box_name) {
        auto* col = new QVBoxLayout;
        head = new QLabel(text, this);
        head->setObjectName(head_name);
        box = new QScrollArea(this);
        box->setObjectName(box_name);
        // Each list takes half the room it is given and scrolls its items: on a small
        // screen the window narrows with them instead of reaching past the window area.
        box->setMinimumSize(260, 150);
        box->resize(600, 450);
        auto* inner = new QWidget;
        // Rows stand 25 pixels apart starting at 5, so the last one begins at 15 * 25 + 5 = 380
        // and, being 29 high, ends at 409, just inside the 410 set here.
        inner->setMinimumSize(810, 16 * 25 + 10);
        box->setWidget(inner);
        col->addWidget(head);
        col->addWidget(box);
        lists->addLayout(col);
    };
    side(StaticText1, ScrollBox1, "T->O    PLC Input Values", "StaticText1", "ScrollBox1");
    side(StaticText2, ScrollBox2, "O->T    PLC Output Values", "StaticText2", "ScrollBox2");
    top->addLayout(lists);
    Label1 = new QLabel("Not all Parameters can be configured through EtherNet IP Implicit messaging.  Please see "
                        "Chapter 9 in the Marrow2 user manual for a list of these non-compatible parameters.",
                        this);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet("color: red;");
    Label1->setWordWrap(true);
    top->addWidget(Label1);

    connect(bbtSave, &QPushButton::clicked, this, [this] { Save_Project(); });
    connect(bbtOpen, &QPushButton::clicked, this, [this] { Open_Project(); });
    connect(bbtCreateEDS, &QPushButton::clicked, this, [this] { Generate_EDS(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Has to come after both columns exist, because the rows are created inside the widgets of the
    // scroll areas.
    Init_DS();
}

// Null when the registry has no window of this kind for the device, or when the window is of
// another class.
TEDS_F* TEDS_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TEDS_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::EDS));
}

std::string TEDS_F::Library_Path() { return (platform::AppPaths::program_dir() / "libMk7_EDS_Generator.so").string(); }

// Creates the input rows, then the output rows, and fills their lists from the device. Row names
// count from 1 while the arrays and object names count from 0: IN_VALUE_1 is In_Frames[0].
bool TEDS_F::Init_DS()
{
    try {
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < eds::Item_Count; ++i) {
                QWidget* inner = (side == 0 ? ScrollBox1 : ScrollBox2)->widget();
                auto* f = new TEDS_Item_FramF(inner);
                f->setObjectName(QString(side == 0 ? "EDS_IN_%1" : "EDS_OUT_%1").arg(i));
                f->move(3, i * 25 + 5);
                f->Set_Item_Name((side == 0 ? "IN_VALUE_" : "OUT_VALUE_") + std::to_string(i + 1));
                (side == 0 ? In_Frames : Out_Frames)[size_t(i)] = f;
                f->Setup(pDevice);
                // Setup fits the width before its lists are filled, so the row is measured again
                // now that the entries are known.
                f->Fit_Width();
                // The list scrolls sideways to the whole row.
                inner->setMinimumWidth(std::max(inner->minimumWidth(), f->x() + f->width() + 5));
            }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Init_DS() Error! :") + e.what());
        return false;
    }
}

// Deleting a row also removes it from its parent widget, so the scroll area will not delete it a
// second time. The pointers are cleared, which makes a repeated call harmless, but the methods
// that read or fill the rows must not run afterwards.
bool TEDS_F::Free_DS()
{
    for (auto* frames : {&In_Frames, &Out_Frames})
        for (auto*& f : *frames) {
            delete f;
            f = nullptr;
        }
    return true;
}

void TEDS_F::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // Cleanup runs only when the close was accepted; otherwise the window lives on and still needs
    // its rows.
    if (e->isAccepted()) FormClose();
}

void TEDS_F::FormClose()
{
    // Cleanup runs once, however often this is called.
    if (bClosed) return;
    bClosed = true;
    Free_DS();
    try {
        // The registry entry is removed only while it still points to this window, so a different
        // window registered for the device is left alone.
        if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::EDS);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    // Deletion waits for the event loop because this can run inside the window's own close event.
    deleteLater();
}

// Copies the rows into the shared store, inputs first, and stops at the first row that fails. Rows
// before it are already stored by then, so on failure the store can hold a mix of new and old
// values.
bool TEDS_F::Get_User_Inputs()
{
    eds::Item_Store& s = eds::Store();
    try {
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < eds::Item_Count; ++i) {
                TEDS_Item_FramF* f = (side == 0 ? In_Frames : Out_Frames)[size_t(i)];
                uint16_t code = 0;
                std::string text;
                if (!f->Get_Item(code, text)) throw app_error(f->Error_Text);
                (side == 0 ? s.In_Value : s.Out_Value)[size_t(i)] = code;
                (side == 0 ? s.In_Text : s.Out_Text)[size_t(i)] = text;
            }
        return true;
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info("Failed to get the user inputs!", e.what());
        return false;
    }
}

// Puts the stored codes into the rows. A row that fails is written to the message log and the rest
// are still loaded.
void TEDS_F::Show_Values()
{
    try {
        const eds::Item_Store& s = eds::Store();
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < eds::Item_Count; ++i) {
                TEDS_Item_FramF* f = (side == 0 ? In_Frames : Out_Frames)[size_t(i)];
                if (!f->Load_Item((side == 0 ? s.In_Value : s.Out_Value)[size_t(i)]))
                    Add_Msg_Time((side == 0 ? "IN_" : "OUT_") + std::to_string(i + 1) + " loading failed!" + f->Error_Text);
            }
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info("Failed to show the *edc file!", e.what());
    }
}

// Runs in a fixed order: rows to store, target path, library, generation, file. The file is
// written only after the library reports success, so a failed generation leaves an existing file
// as it was.
bool TEDS_F::Generate_EDS()
{
    platform::DynLib lib;
    auto close_wait = [] {
        if (MSG_F) MSG_F->hide();
    };
    try {
        if (!Get_User_Inputs()) throw app_error("The inputs are not correct!\nPlease check again!");
        // The dialog does not ask about overwriting because Sheet_Path can still change the name.
        // The question follows below for the final path: "Motor" may be free while "Motor.eds"
        // exists.
        const QString chosen =
            prompt().save_file_name_unconfirmed(this, "", "", "Parameter File [ *.eds ]|*.eds");
        if (chosen.isEmpty()) throw app_error("Save operation is canceled!");
        const std::string path = eds::Sheet_Path(chosen.toStdString());
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            const auto answer = prompt().message_box(
                this, QMessageBox::Question, QString::fromStdString(IniCfg::Get_Msg("ParaList_F", 6, "Write Parameter file")),
                QString::fromStdString(IniCfg::Get_Msg("ParaList_F", 5, "File Existed, Overwrite it ?")),
                QMessageBox::Yes | QMessageBox::No);
            // The wait window is not up yet, so declining can return directly without hiding it.
            if (answer != QMessageBox::Yes) return false;
        }
        // The work below blocks this thread, so the wait window is painted at once instead of
        // waiting for the event loop.
        if (MSG_F) {
            MSG_F->Set_Msg_Type(4);
            MSG_F->show();
            MSG_F->repaint();
        }
        // By its full path beside the program, never from the library search path.
        if (!lib.open(Library_Path())) throw app_error("Failed to load Mk7_EDS_Generator.dll !");
        // The pointer types come from the generator's own header, so the calls follow its
        // declarations. The pointers are valid only while the library stays open.
        auto reset = lib.function<decltype(&Reset_String_Array_Size)>("Reset_String_Array_Size");
        auto set = lib.function<decltype(&Set_String)>("Set_String");
        auto create = lib.function<decltype(&CreateEDS)>("CreateEDS");
        for (auto [p, name] : {std::pair<void*, const char*>{(void*)reset, "Reset_String_Array_Size"},
                               {(void*)set, "Set_String"}, {(void*)create, "CreateEDS"}})
            if (!p) throw app_error(std::string("Failed to load Mk7_EDS_Generator.dll ! ") + name);
        const eds::Item_Store& s = eds::Store();
        // The array size is set before any text is handed over, and it must agree with Item_Count,
        // which bounds the loop below.
        reset(16);
        // Each text goes with its length in bytes; as the texts are Latin-1, that equals the
        // number of characters.
        for (int i = 0; i < eds::Item_Count; ++i) {
            set(0, i, s.In_Text[size_t(i)].c_str(), int32_t(s.In_Text[size_t(i)].size()));
            set(1, i, s.Out_Text[size_t(i)].c_str(), int32_t(s.Out_Text[size_t(i)].size()));
        }
        std::vector<char> buffer(65535);
        int32_t length = 0;
        // The capacity passed must match the size of the buffer. Result 0 is success, 1 means the
        // sheet does not fit, and any other value is a general failure.
        const uint8_t r = create(s.In_Value.data(), 16, s.Out_Value.data(), 16, buffer.data(), 65535, &length);
        if (r == 1) throw app_error("File size will exceed the allocated buffer size.");
        if (r != 0) throw app_error("Something else went wrong.  Handle errors here.");
        // The reported length is limited to the buffer before it is used: -1 becomes 0 and 70000
        // becomes 65535. The text is then cut at the first zero byte, so a counted terminator does
        // not reach the file.
        std::string content(buffer.data(), size_t(std::clamp<int32_t>(length, 0, 65535)));
        if (const size_t nul = content.find('\0'); nul != std::string::npos) content.resize(nul);
        std::string why;
        if (!platform::write_whole_file(path, content, &why)) throw app_error("Failed to open file. " + why);
        std::cout << "File size is: " << content.size() << " bytes." << std::endl;
        lib.close();
        close_wait();
        Dlg_Msg_Detail_Info("Create EDS file successfully!", "");
        return true;
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info("Failed to create the EDS file", e.what());
    }
    // Reached after a failure, when the wait window may or may not have been shown; hiding it is
    // right in both cases.
    close_wait();
    return false;
}

// Stores the rows and writes their codes to a project file. The rows are read before the file
// dialog opens, so a cancelled dialog returns false without a message but has already updated the
// shared store.
bool TEDS_F::Save_Project()
{
    try {
        if (!Get_User_Inputs()) throw app_error("The inputs are not correct!\nPlease check again!");
        const QString chosen = prompt().save_file_name(this, "", "", "Parameter File [ *.edc ]|*.edc");
        if (chosen.isEmpty()) return false;
        const std::string path = eds::Project_Path(chosen.toStdString());
        std::string err;
        if (!eds::Save_Project(path, App_Title().toStdString(), eds::Store(), err)) throw app_error(err);
        Dlg_Msg_Detail_Info("Save as files Successfully! :\n" + path, "");
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("bbtSaveClick() Error! :") + e.what());
        Dlg_Msg_Detail_Info("Save as files Unsuccessfully! \n", e.what());
        return false;
    }
}

// Loads a project into the shared store and shows it in the rows. When no file is chosen the rows
// are still refilled from the store, which another generator window may have changed.
bool TEDS_F::Open_Project()
{
    try {
        const QString chosen = prompt().open_file_name(this, "", "", "Parameter File [ *.edc ]|*.edc");
        if (!chosen.isEmpty()) {
            std::string err;
            if (!eds::Load_Project(chosen.toStdString(), eds::Store(), err)) throw app_error(err);
        }
        Show_Values();
        return true;
    } catch (const std::exception& e) {
        // Failures go to the trace log as well as to the user, as in Save_Project.
        ErrMsg::Log_Trace(std::string("bbtOpenClick() Error! :") + e.what());
        Dlg_Msg_Detail_Info("failed to open *.edc files", e.what());
        return false;
    }
}

void TEDS_F::BitBtn2Click() { Show_Help_Topic(1537); }
