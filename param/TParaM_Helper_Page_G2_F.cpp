// The group-2 page of the setting helper: its sheets, the dispatch over the parameters and
// the composing handlers.
#include "param/TParaM_Helper_Page_G2_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Item.h"
#include "param/TParaM_Helper_Page_Notch_F.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <string>
#include <vector>

using namespace helper_g2;

namespace {

// Hands back the same pointer with its own type, so a control can be made, tagged and assigned in
// one expression.
template <class W> W* tagged(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* vcl_class, const char* name, const QString& text)
{
    auto* l = tagged(new QLabel(text, parent), vcl_class, name);
    l->setWordWrap(true);
    return l;
}

// The reset to -1 is needed because a QComboBox selects its first item by itself when items are
// added to an empty list. Without it a list would appear to hold a choice nobody made.
QComboBox* list(QWidget* parent, const char* name, const QStringList& items = {})
{
    auto* c = tagged(new QComboBox(parent), "TComboBox", name);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

Vcl_Radio_Group* radio(QWidget* parent, const char* name, const QStringList& items)
{
    return new Vcl_Radio_Group(QString::fromLatin1(name), QString(), items, parent);
}

// The number in brackets equals the item's index: numbered(2) gives "[0]" and "[1]". The handlers
// rely on this when they use the index as the value.
QStringList numbered(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i) items << QStringLiteral("[%1]").arg(i);
    return items;
}

} // namespace

// Makes the empty sheets first and then fills them, because the Build methods use the sheets as
// parents. Sheets are later selected by pointer, so their order in the stack doesn't matter to the
// code here.
TParaM_Helper_Page_G2_F::TParaM_Helper_Page_G2_F(QWidget* owner) : TParaM_Helper_Page_Base_F(owner)
{
    // A form of its own: the window's caption walk leaves the page to its own loading.
    vcl::tag_form(this, "TParaM_Helper_Page_G2_F", QStringLiteral("ParaM_Helper_Page_G2_F"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    pcPages = new QStackedWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    root->addWidget(pcPages);
    auto sheet = [this](const char* name) {
        auto* w = tagged(new QWidget(pcPages), "TTabSheet", name);
        pcPages->addWidget(w);
        return w;
    };
    tsP210 = sheet("tsP210");
    tsP227 = sheet("tsP227");
    tsP232 = sheet("tsP232");
    tsP265 = sheet("tsP265");
    tsP266 = sheet("tsP266");
    tsP270 = sheet("tsP270");
    tsNone = sheet("tsNone");
    tsJustInf = sheet("tsJustInf");
    tsP294 = sheet("tsP294");
    tsNotch = sheet("tsNotch");
    tsP208 = sheet("tsP208");
    tsP223P247 = sheet("tsP223P247");
    Build_DIO_Sheet();
    Build_Choice_Sheets();
    pcPages->setCurrentWidget(tsNone);
}

// The notch page and the boxes are also children of widgets on this page. Deleting them here,
// while those parents still exist, takes them out of the parents' child lists, so Qt doesn't
// delete them a second time.
TParaM_Helper_Page_G2_F::~TParaM_Helper_Page_G2_F()
{
    delete pNotchPage;
    pNotchPage = nullptr;
    Free_P265_Boxes();
    Free_P294_Boxes();
}

// Builds the one sheet that digital inputs and outputs share. The lists that depend on the drive
// or on the direction stay empty here and are filled by Show_DIO.
void TParaM_Helper_Page_G2_F::Build_DIO_Sheet()
{
    auto* lay = new QVBoxLayout(tsP210);
    stP210X = label(tsP210, "TLabel", "stP210X", QString());
    lay->addWidget(stP210X);
    cbP210 = list(tsP210, "cbP210");
    lay->addWidget(cbP210);
    rgP210Z = radio(tsP210, "rgP210Z", {QStringLiteral("[0]:b"), QStringLiteral("[1]:a")});
    lay->addWidget(rgP210Z);
    stP210Axis = label(tsP210, "TLabel", "stP210Axis", QString());
    lay->addWidget(stP210Axis);
    // The items are the language captions' (the axis number, ":" and its name); these
    // stand for them where the captions have none.
    cbP210Axis = list(tsP210, "cbP210Axis",
                      {QStringLiteral("0: Axis 0"), QStringLiteral("1: Axis 1"), QStringLiteral("2: Axis 2"),
                       QStringLiteral("3: Axis 3")});
    lay->addWidget(cbP210Axis);
    // The hidden state is more than looks: cbP210Change reads it to tell whether the axis and
    // terminal fields take part in the value.
    stP210Axis->hide();
    cbP210Axis->hide();
    grbxPhysicDIO = tagged(new QGroupBox(QStringLiteral("DCBA : 實體DI/DO"), tsP210), "TGroupBox", "grbxPhysicDIO");
    auto* phys = new QHBoxLayout(grbxPhysicDIO);
    cbxDIO_DC = list(grbxPhysicDIO, "cbxDIO_DC", {QStringLiteral("CM")});
    // This list has a single fixed entry and is disabled; cbP210Change doesn't read it.
    cbxDIO_DC->setCurrentIndex(0);
    cbxDIO_DC->setEnabled(false);
    cbxDIO_BA = list(grbxPhysicDIO, "cbxDIO_BA");
    phys->addWidget(cbxDIO_DC);
    phys->addWidget(cbxDIO_BA);
    lay->addWidget(grbxPhysicDIO);
    grbxPhysicDIO->hide();
    stDI7Mask = label(tsP210, "TLabel", "stDI7Mask",
                      QStringLiteral("DI7 : Only for CAP signal function (CAP is Enabled)"));
    lay->addWidget(stDI7Mask);
    stDI7Mask->hide();
    lay->addStretch(1);

    // QComboBox emits activated only for a choice made by the user, so filling the lists from code
    // doesn't reach the handler. All four controls share one handler, which reads every one of
    // them again.
    connect(cbP210, &QComboBox::activated, this, [this](int) { cbP210Change(); });
    connect(cbP210Axis, &QComboBox::activated, this, [this](int) { cbP210Change(); });
    connect(cbxDIO_BA, &QComboBox::activated, this, [this](int) { cbP210Change(); });
    rgP210Z->OnClick = [this] { cbP210Change(); };
}

// Each block fills one sheet. Handlers are attached here once, while the values, and for some
// sheets the items too, are set again at each showing.
void TParaM_Helper_Page_G2_F::Build_Choice_Sheets()
{
    {   // the note sheet
        auto* lay = new QVBoxLayout(tsNone);
        sstDes = label(tsNone, "TStaticText", "sstDes", QString());
        sstDes->setAlignment(Qt::AlignCenter);
        sstDes->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        lay->addWidget(sstDes);
        lay->addStretch(1);
    }
    {   // P2.027
        auto* lay = new QVBoxLayout(tsP227);
        QStringList digits;
        // The item texts are the plain numbers from 0, so the index chosen in the list is the
        // digit itself.
        for (int i = 0; i < P227_X_Items; ++i) digits << QString::number(i);
        cbP227X = list(tsP227, "cbP227X", digits);
        rgP227Y = radio(tsP227, "rgP227Y", {QStringLiteral("[0]:b"), QStringLiteral("[1]:a")});
        lay->addWidget(cbP227X);
        lay->addWidget(rgP227Y);
        lay->addStretch(1);
        connect(cbP227X, &QComboBox::activated, this, [this](int) { cbP227XChange(); });
        rgP227Y->OnClick = [this] { cbP227XChange(); };
    }
    {   // P2.030, P2.032, P2.033, P2.050
        auto* lay = new QVBoxLayout(tsP232);
        rgP230 = radio(tsP232, "rgP230", {});
        rgP232XVel = radio(tsP232, "rgP232XVel", numbered(P232_Items));
        rgP250X = radio(tsP232, "rgP250X", numbered(P250_Items));
        rgP232X = radio(tsP232, "rgP232X", numbered(P232_Items));
        rgP233X = radio(tsP232, "rgP233X", numbered(2));
        cbP249 = list(tsP232, "cbP249");
        // The casts give the braced list a single element type; the radio groups and the combo box
        // would otherwise leave it without one.
        for (QWidget* w : {static_cast<QWidget*>(rgP230), static_cast<QWidget*>(rgP232XVel),
                           static_cast<QWidget*>(rgP250X), static_cast<QWidget*>(rgP232X),
                           static_cast<QWidget*>(rgP233X), static_cast<QWidget*>(cbP249)})
            lay->addWidget(w);
        lay->addStretch(1);
        rgP232X->hide();
        rgP233X->hide();
        cbP249->hide();
        rgP230->OnClick = [this] { rgP230Click(); };
        rgP232XVel->OnClick = [this] { rgP232XVelClick(); };
        rgP250X->OnClick = [this] { rgP250XClick(); };
    }
    {   // P2.031, P2.048
        auto* lay = new QVBoxLayout(tsJustInf);
        lbP231 = tagged(new QListWidget(tsJustInf), "TListBox", "lbP231");
        lbP231->addItems({QStringLiteral("1~50Hz         : Low stiffness and low responsiveness"),
                          QStringLiteral("51~250Hz     : Medium stiffness and medium responsiveness"),
                          QStringLiteral("251~850Hz   : High stiffness and high responsiveness"),
                          QStringLiteral("851~1000Hz : Extremely high stiffness and extremely high responsiveness")});
        stP248 = label(tsJustInf, "TLabel", "stP248",
                       QStringLiteral("When the setting value is smaller, the system will become more sensitive "
                                      "enough to detect and find the resonance."));
        lay->addWidget(lbP231);
        lay->addWidget(stP248);
        lay->addStretch(1);
    }
    {   // P2.066
        auto* lay = new QVBoxLayout(tsP266);
        ScrollBox3 = new QScrollArea(tsP266);
        ScrollBox3->setObjectName(QStringLiteral("ScrollBox3"));
        ScrollBox3->setWidgetResizable(true);
        // Made without a parent, since setWidget below hands it over to the scroll area, which
        // then owns it.
        auto* inner = new QWidget;
        auto* col = new QVBoxLayout(inner);
        // The pairs hold the addresses of the member pointers, so each turn fills one member. All
        // six groups share one handler, because the value is composed from all of them together.
        // Writing std::pair on the first element lets the compiler work out the type of the
        // others.
        for (auto [rg, name] : {std::pair{&rgP266Bit2, "rgP266Bit2"}, {&rgP266Bit4, "rgP266Bit4"},
                                {&rgP266Bit5, "rgP266Bit5"}, {&rgP266Bit6, "rgP266Bit6"},
                                {&rgP266Bit9, "rgP266Bit9"}, {&rgP266Bit12, "rgP266Bit12"}}) {
            *rg = radio(inner, name, numbered(2));
            (*rg)->OnClick = [this] { rgP266Bit2Click(); };
            col->addWidget(*rg);
        }
        col->addStretch(1);
        ScrollBox3->setWidget(inner);
        lay->addWidget(ScrollBox3);
    }
    {   // P2.070
        auto* lay = new QVBoxLayout(tsP270);
        for (auto [rg, name] :
             {std::pair{&rgP270Bit0, "rgP270Bit0"}, {&rgP270Bit1, "rgP270Bit1"}, {&rgP270Bit2, "rgP270Bit2"}}) {
            *rg = radio(tsP270, name, numbered(2));
            (*rg)->OnClick = [this] { rgP270Bit0Click(); };
            lay->addWidget(*rg);
        }
        lay->addStretch(1);
    }
    {   // P2.094: the boxes are made at every showing
        auto* lay = new QVBoxLayout(tsP294);
        ScrollBox1 = new QScrollArea(tsP294);
        ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
        auto* inner = new QWidget;
        // The boxes are placed by coordinates and no layout measures them, so the scrolled widget
        // needs a size of its own: 16 * 24 = 384 high, and wide enough for boxes that start at 2
        // and are 600 wide.
        inner->setMinimumSize(610, 16 * 24);
        ScrollBox1->setWidget(inner);
        lay->addWidget(ScrollBox1);
    }
    {   // the notch sheet's dock
        auto* lay = new QHBoxLayout(tsNotch);
        lay->setContentsMargins(0, 0, 0, 0);
        palNotch = new QWidget(tsNotch);
        palNotch->setObjectName(QStringLiteral("palNotch"));
        // Show_Notch_Page adds the notch page through this layout, so palNotch must have it before
        // the first notch showing.
        auto* dock = new QVBoxLayout(palNotch);
        dock->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(palNotch, 0, Qt::AlignLeft);
        lay->addStretch(1);
    }
}

// ---------------- showing ----------------

int32_t TParaM_Helper_Page_G2_F::Show_Para_Page(int32_t station, int32_t group, int32_t index)
{
    // Returns the state of the chosen sheet, or -1 with the reason in sErrText. On both ways out
    // bUpdating is cleared, since the composing handlers return at once while it is set and the
    // page would stop answering the user.
    try {
        // Filling the controls composes nothing: the value changes only by the user.
        bUpdating = 1;
        nStation = station;
        nGroupID = group;
        nParaIndex = index;
        // Reset at each showing so that the mode of an earlier sheet doesn't carry over; the notch
        // case below sets its own.
        nUpdateMode = 0;
        // Must come before the caption and the value: a parameter that can't be taken ends the
        // showing before pParaItem is used.
        if (!Take_Item(station, group, index)) throw platform::app_error("The linked objects are not ready!");
        Load_Page_Caption();
        // The base for composing: the handlers pass these bits on together with the controls'
        // choices, so fields without a control on the sheet can be kept.
        nShown = helper_page::Low32(pParaItem->Get_Value_Raw());
        // The sheet table covers group 2 only. Any other group falls to Not_Served, which leaves
        // the current sheet where it is.
        const Sheet sheet = group == 2 ? Sheet_Of(index) : Sheet::Not_Served;
        switch (sheet) {
        case Sheet::DI: Show_DIO(true); break;
        case Sheet::DO: Show_DIO(false); break;
        case Sheet::Note:
            pcPages->setCurrentWidget(tsNone);
            Host_Value_Editable();
            sstDes->setText(QString::fromStdString(
                IniCfg::Get_Msg("ParaSet_F", 1, "Set 0 to disable this function.")));
            sstDes->setVisible(Shows_Note(index));
            break;
        case Sheet::P227:
            pcPages->setCurrentWidget(tsP227);
            cbP227X->setCurrentIndex(Item_Of(helper_page::Get(nShown, helper_page::Digit(0)), P227_X_Items));
            rgP227Y->Set_ItemIndex(Item_Of(helper_page::Get(nShown, helper_page::Digit(1)), P227_Y_Items));
            break;
        case Sheet::Notch:
            nUpdateMode = 2;
            Set_Host_Height(600);
            Show_Notch_Page(station, pDevice);
            break;
        case Sheet::P232: Show_P232(); break;
        case Sheet::Just_Inf:
            pcPages->setCurrentWidget(tsJustInf);
            // Without a device the code passed on is 0.
            lbP231->setVisible(
                Shows_Stiffness_List(index, pDevice ? uint32_t(pDevice->DevInf.Get_Dev01_Code()) : 0u));
            stP248->setVisible(Shows_Sensitivity_Note(index));
            break;
        case Sheet::P265: Show_Bit_List(false); break;
        case Sheet::P294: Show_Bit_List(true); break;
        case Sheet::P266:
            pcPages->setCurrentWidget(tsP266);
            // Each group shows one bit as item 0 or 1. A shown value of 0x24 has bits 2 and 5 set,
            // so those two groups get item 1 and the other four item 0.
            for (auto [rg, bit] : {std::pair{rgP266Bit2, 2}, {rgP266Bit4, 4}, {rgP266Bit5, 5}, {rgP266Bit6, 6},
                                   {rgP266Bit9, 9}, {rgP266Bit12, 12}})
                rg->Set_ItemIndex(int((nShown >> bit) & 1u));
            break;
        case Sheet::P270:
            pcPages->setCurrentWidget(tsP270);
            // The same bit by bit reading: a value of 5 gives item 1 for bits 0 and 2, and item 0
            // for bit 1.
            for (auto [rg, bit] : {std::pair{rgP270Bit0, 0}, {rgP270Bit1, 1}, {rgP270Bit2, 2}})
                rg->Set_ItemIndex(int((nShown >> bit) & 1u));
            break;
        case Sheet::Not_Served: break;
        }
        bUpdating = 0;
        return Show_State(sheet);
    } catch (const std::exception& e) {
        sErrText = e.what();
        bUpdating = 0;
        return -1;
    }
}

// Splits the shown value into function code, contact, terminal and axis parts and sets one control
// for each. The parts that only some drives have are shown or hidden anew every time, because the
// sheet is reused for inputs, outputs and different drives.
void TParaM_Helper_Page_G2_F::Show_DIO(bool di)
{
    pcPages->setCurrentWidget(tsP210);
    const Dio_Split split = Split_Dio(nShown);
    // The axis selector of the multi-axis drives starts without a choice: its field keeps
    // the shown bits until the user picks an axis.
    const bool axes = pDevice && pDevice->DevInf.Is_Vez_Family();
    stP210Axis->setVisible(axes);
    cbP210Axis->setVisible(axes);
    cbP210Axis->setCurrentIndex(-1);

    cbP210->clear();
    std::vector<std::string> texts;
    // A failed list is only logged. The sheet still opens, with whatever texts were delivered.
    const bool listed = pDevice && (di ? pDevice->Get_DI_Item_List(texts) : pDevice->Get_DO_Item_List(texts));
    if (!listed) ErrMsg::Log_Trace(di ? "Getting DI List failed" : "Getting DO List failed");
    for (const std::string& t : texts) cbP210->addItem(QString::fromStdString(t));
    // Has to follow the filling, because adding the first item to the emptied list selects that
    // item.
    cbP210->setCurrentIndex(Function_Index(texts, split.code));
    rgP210Z->Set_ItemIndex(Item_Of(split.contact, rgP210Z->Count()));

    // Only P2.016 among the inputs asks the drive for the capture state, and only where the drive
    // has this restriction. In every other case the note is hidden, or it would remain from an
    // earlier showing.
    if (di && nParaIndex == 16 && pDevice && pDevice->FW_DI7_CAP_ITEM_ONLY)
        Read_DI7_Capture_State();
    else
        stDI7Mask->hide();

    const bool terminals = pDevice && pDevice->DevInf.Is_Kip_Family();
    grbxPhysicDIO->setVisible(terminals);
    if (terminals) {
        cbxDIO_BA->clear();
        // "N/A" takes index 0, so each terminal's number is also its index: terminal 3 of an input
        // is "DI-3 in CN1" at index 3. cbP210Change depends on this when it passes the index on as
        // the terminal.
        cbxDIO_BA->addItem(QStringLiteral("N/A"));
        const int count = di ? pDevice->HWC_Get_Max_DI_Count() : pDevice->HWC_Get_Max_DO_Count();
        const QString kind = di ? QStringLiteral("DI-") : QStringLiteral("DO-");
        for (int n = 1; n <= count; ++n) cbxDIO_BA->addItem(kind + QString::number(n) + QStringLiteral(" in CN1"));
        cbxDIO_BA->setCurrentIndex(Item_Of(split.terminal, cbxDIO_BA->count()));
    }
}

// Bit 0 of the parameter decides whether the note is shown: a state of 3 shows it, a state of 2
// hides it. The caller has already made sure that pDevice is set.
void TParaM_Helper_Page_G2_F::Read_DI7_Capture_State()
{
    // P5.039 of the shown station: on a multi-axis drive of the Kip family the station is
    // the axis's own, where axis 0 would reach no axis at all.
    int32_t state = 0;
    if (!pDevice->CMD_read_para_N(nStation, 5, 39, 1, &state)) {
        Add_Msg_Time("Reading P5-39 status failed! :" + pDevice->Get_Last_Error());
        // Whatever a failed read may have left in the variable is dropped, so the failure counts
        // as capture off. It is told in the message pane only and doesn't stop the showing.
        state = 0;
    }
    if (state & 1) {
        stDI7Mask->setFixedHeight(200);
        stDI7Mask->show();
    } else {
        stDI7Mask->hide();
    }
}

// One sheet serves several parameters, and the index decides which group is visible.
void TParaM_Helper_Page_G2_F::Show_P232()
{
    pcPages->setCurrentWidget(tsP232);
    rgP230->setVisible(nParaIndex == 30);
    rgP232XVel->setVisible(nParaIndex == 32);
    rgP250X->setVisible(nParaIndex == 50);
    rgP232X->hide();
    rgP233X->hide();
    cbP249->hide();
    // Both groups are set whichever one is visible; the hidden one can't be clicked, so its item
    // has no effect.
    rgP232XVel->Set_ItemIndex(Item_Of(nShown, P232_Items));
    rgP250X->Set_ItemIndex(Item_Of(nShown, P250_Items));
    // The choices are rebuilt at each showing, after removing the old ones so that they don't pile
    // up. rgP230Click later takes the value from the item's text and not from its index, so a
    // caption must keep what P230_Value reads from it. A choice without a caption shows its plain
    // number.
    if (nParaIndex == 30) {
        while (rgP230->Count() > 0) rgP230->Delete_Item(0);
        for (int32_t c : P230_Choices())
            rgP230->Add_Item(QString::fromStdString(IniCfg::Get_SysMsg("P2_30", c, std::to_string(c))));
    }
}

// Makes sixteen new boxes at each showing, so the captions are looked up afresh. It must run with
// bUpdating set, because QCheckBox emits toggled for changes made by code as well, and setting the
// bits would otherwise compose a value for each changed box.
void TParaM_Helper_Page_G2_F::Show_Bit_List(bool p294)
{
    QWidget* sheet = p294 ? tsP294 : tsP265;
    pcPages->setCurrentWidget(sheet);
    resize(width(), p294 ? 510 : 520);
    // The old boxes go first: a box's place in the list is its bit number, so leftovers would push
    // the new ones to bits 16 and up.
    if (p294)
        Free_P294_Boxes();
    else
        Free_P265_Boxes();
    QWidget* place = p294 ? ScrollBox1->widget() : tsP265;
    const std::string section = p294 ? "P2_94" : "P2_65";
    int top = 0;
    for (int i = 0; i < 16; ++i) {
        const std::string key = "Bit" + std::to_string(i);
        // The key serves as its own fallback, so bit 5 without a caption reads "Bit5".
        const QString caption = QString::fromStdString(IniCfg::Get_SysMsg_By_Key(section, key, key));
        auto* box = new QCheckBox(caption, place);
        box->setObjectName((p294 ? QStringLiteral("cbP294Bit") : QStringLiteral("cbP265Bit")) + QString::number(i));
        if (p294) {
            const auto length = size_t(caption.size());
            if (P294_Caption_Wraps(length)) {
                Add_Msg_Time(P294_Wrap_Pane_Line(length));
                // QCheckBox has no word wrap of its own. The property only records that the
                // caption is a long one; the room for it comes from the height below.
                box->setProperty("WordWrap", true);
            }
            const int height = P294_Box_Height(length);
            box->setGeometry(2, top, 600, height);
            // Heights differ with the caption length, so each top is the sum of those before it
            // plus gaps of 2. With heights of 20 and 40, the third box starts at 64.
            top += height + 2;
            connect(box, &QCheckBox::toggled, this, [this](bool) { P294_Box_Click(); });
            P294_Boxes.append(box);
        } else {
            // These boxes have one fixed height and a step of 20, from a top of 3 for bit 0 to 303
            // for bit 15.
            box->setGeometry(2, 20 * i + 3, 600, 17);
            connect(box, &QCheckBox::toggled, this, [this](bool) { P265_Box_Click(); });
            P265_Boxes.append(box);
        }
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        box->show();
    }
    if (p294)
        Set_P294_Boxes(nShown);
    else
        Set_P265_Boxes(nShown);
}

// ---------------- bit lists ----------------

namespace {

// Each pointer leaves the list before its box is deleted, so the list never holds a deleted box.
// An empty list is fine, as at the first showing.
void free_boxes(QList<QCheckBox*>& boxes, std::string& err)
{
    try {
        while (!boxes.isEmpty()) delete boxes.takeFirst();
    } catch (const std::exception& e) {
        err = e.what();
    }
}

// Box i takes bit i of the low 32 bits. With no boxes there is nothing to set and the result is
// true.
bool set_boxes(const QList<QCheckBox*>& boxes, int64_t value, std::string& err)
{
    try {
        for (qsizetype i = 0; i < boxes.size(); ++i)
            boxes[i]->setChecked(Box_Checked(helper_page::Low32(value), size_t(i)));
        return true;
    } catch (const std::exception& e) {
        err = e.what();
        return false;
    }
}

// Builds the value from the boxes alone, starting at 0: boxes 0 and 4 checked give 17. The shift
// is made in 64 bits, so bit 31 would give a positive 2147483648.
int64_t boxes_value(const QList<QCheckBox*>& boxes)
{
    int64_t v = 0;
    for (qsizetype i = 0; i < boxes.size() && i < 32; ++i)
        if (boxes[i]->isChecked()) v |= int64_t(1) << i;
    return v;
}

// Keeps the list's order, so position i in the result is bit i for Compose_Boxes.
std::vector<bool> checked(const QList<QCheckBox*>& boxes)
{
    std::vector<bool> out;
    for (QCheckBox* b : boxes) out.push_back(b->isChecked());
    return out;
}

} // namespace

// The two parameters keep separate lists, so rebuilding one sheet's boxes leaves the other's
// alone. Exceptions from freeing or setting end up in sErrText.
void TParaM_Helper_Page_G2_F::Free_P265_Boxes() { free_boxes(P265_Boxes, sErrText); }
void TParaM_Helper_Page_G2_F::Free_P294_Boxes() { free_boxes(P294_Boxes, sErrText); }
bool TParaM_Helper_Page_G2_F::Set_P265_Boxes(int64_t value) { return set_boxes(P265_Boxes, value, sErrText); }
bool TParaM_Helper_Page_G2_F::Set_P294_Boxes(int64_t value) { return set_boxes(P294_Boxes, value, sErrText); }
// Unlike the click handlers, this doesn't start from nShown: with the sixteen boxes of the sheet,
// bits 16 and up are 0 in the result.
int64_t TParaM_Helper_Page_G2_F::Get_P265_Value() const { return boxes_value(P265_Boxes); }
int64_t TParaM_Helper_Page_G2_F::Get_P294_Value() const { return boxes_value(P294_Boxes); }

// ---------------- composing ----------------

void TParaM_Helper_Page_G2_F::Show_Result(const Result& r)
{
    // The test asks whether a value is present, not whether it differs from 0, so a composed 0 is
    // shown too. A result with neither value nor error changes nothing and says nothing.
    if (r.value)
        Show_Value(int64_t(*r.value));
    else if (!r.error.empty())
        MyShowMessage(r.error, r.detail);
}

// Collects the state of the whole sheet at each change, whichever control was touched, and
// composes it over the shown value.
void TParaM_Helper_Page_G2_F::cbP210Change()
{
    if (bUpdating) return;
    Dio_Controls c;
    // With no function chosen the field keeps its default, which lets Compose_Dio tell a missing
    // choice from a text. The axis text is treated the same way.
    if (cbP210->currentIndex() >= 0) c.function = cbP210->currentText().toStdString();
    c.contact = rgP210Z->ItemIndex();
    // isHidden reports only whether the control itself was hidden. isVisible would also turn false
    // when the sheet or the window around it isn't on screen.
    c.axis_shown = !cbP210Axis->isHidden();
    if (cbP210Axis->currentIndex() >= 0) c.axis_text = cbP210Axis->currentText().toStdString();
    c.terminal_shown = !grbxPhysicDIO->isHidden();
    c.terminal = cbxDIO_BA->currentIndex();
    Show_Result(Compose_Dio(nShown, c));
}

// The index is -1 while nothing is chosen in the list, and it is passed on as it is.
void TParaM_Helper_Page_G2_F::cbP227XChange()
{
    if (bUpdating) return;
    Show_Value(Compose_P227(nShown, cbP227X->currentIndex(), rgP227Y->ItemIndex()));
}

void TParaM_Helper_Page_G2_F::rgP230Click()
{
    if (bUpdating) return;
    const int i = rgP230->ItemIndex();
    // Without a selected item there is no text to read, so the value stays as it is.
    if (i < 0) return;
    Show_Result(P230_Value(rgP230->Item(i)->text().toStdString()));
}

// Only the item's index goes in and nShown doesn't, so the choice replaces the whole value instead
// of one field.
void TParaM_Helper_Page_G2_F::rgP232XVelClick()
{
    if (bUpdating) return;
    Show_Result(Whole_Value_Of_Item(rgP232XVel->ItemIndex()));
}

void TParaM_Helper_Page_G2_F::rgP250XClick()
{
    if (bUpdating) return;
    Show_Result(Whole_Value_Of_Item(rgP250X->ItemIndex()));
}

// Serves all six groups. Each click sends the choices of all six, paired with their bit numbers,
// so earlier clicks on other groups aren't lost when composing starts from nShown again.
void TParaM_Helper_Page_G2_F::rgP266Bit2Click()
{
    if (bUpdating) return;
    try {
        Show_Value(Compose_Bits(nShown, {{2, rgP266Bit2->ItemIndex()},
                                         {4, rgP266Bit4->ItemIndex()},
                                         {5, rgP266Bit5->ItemIndex()},
                                         {6, rgP266Bit6->ItemIndex()},
                                         {9, rgP266Bit9->ItemIndex()},
                                         {12, rgP266Bit12->ItemIndex()}}));
    } catch (const std::exception&) {
        // A composing that fails leaves the value edit as it was.
    }
}

// Shared by the three groups in the same way, with all three choices sent at every click.
void TParaM_Helper_Page_G2_F::rgP270Bit0Click()
{
    if (bUpdating) return;
    Show_Value(Compose_Bits(nShown, {{0, rgP270Bit0->ItemIndex()}, {1, rgP270Bit1->ItemIndex()},
                                     {2, rgP270Bit2->ItemIndex()}}));
}

// Passes the state of all the boxes and not just the one toggled, because composing starts from
// the value as it was shown.
void TParaM_Helper_Page_G2_F::P265_Box_Click()
{
    if (bUpdating) return;
    Show_Value(Compose_Boxes(nShown, checked(P265_Boxes)));
}

void TParaM_Helper_Page_G2_F::P294_Box_Click()
{
    if (bUpdating) return;
    Show_Value(Compose_Boxes(nShown, checked(P294_Boxes)));
}

// ---------------- the notch set ----------------

bool TParaM_Helper_Page_G2_F::Show_Notch_Page(int32_t station, DEVICE_APP* device)
{
    // Show_Para_Page doesn't look at the result, so a failure here is told to the user by the
    // message box while the showing itself goes on to its normal end.
    try {
        pcPages->setCurrentWidget(tsNotch);
        // Made at the first notch showing and then reused. It stays null until then, which
        // Update_Notch_Values checks.
        if (!pNotchPage) {
            pNotchPage = new TParaM_Helper_Page_Notch_F(palNotch);
            palNotch->layout()->addWidget(pNotchPage);
            pNotchPage->move(0, 0);
        }
        // Handed over at each showing and before the parameters are shown, so the notch page works
        // with the same host as this page.
        pNotchPage->pHost = pHost;
        pNotchPage->Show_Notch_Paras(device, station);
        pNotchPage->show();
        return true;
    } catch (const std::exception& e) {
        sErrText = e.what();
        MyShowMessage(e.what());
        return false;
    }
}

// Passes the work to the notch page, with an online drive required only when write is set. Returns
// false at once if the notch sheet was never shown, because there is no page to take values from.
bool TParaM_Helper_Page_G2_F::Update_Notch_Values(int32_t station, DEVICE_APP* device, bool write)
{
    try {
        if (!pNotchPage) return false;
        // The device is tested for null only when writing; otherwise it goes to the notch page
        // unchecked.
        if (!write || (device && device->Is_Online())) {
            // The notch page's reason becomes the detail of the window's failure box.
            const bool ok = pNotchPage->Update_Notch_Paras(device, station, write);
            if (!ok) sErrText = pNotchPage->Get_Last_Error();
            return ok;
        }
        // A missing device and an offline one end here alike. This path opens a message box itself
        // as well as filling sErrText, while the other failures only leave their text.
        sErrText = IniCfg::Get_SysMsg("Global value", 50, "It's offline!");
        MyShowMessage(sErrText);
        return false;
    } catch (const std::exception& e) {
        sErrText = e.what();
        return false;
    }
}
