// The setting helper's group-0 page.
#include "param/TParaM_Helper_Page_G0_F.h"

#include "app/Cut_Text.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ListItemUtil.h"
#include "param/TParaM_PHelper_F.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace helper_g0;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The cells of the bit column that hold 1 are drawn on light green, their text wrapped and
// centred vertically.
class P046_Delegate : public Cut_Text_Delegate {
public:
    using Cut_Text_Delegate::Cut_Text_Delegate;
    static QColor Green() { return QColor(0xC1, 0xFA, 0xA9); }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString().trimmed();
        if (index.column() != 1 || text.isEmpty() || text != QLatin1String("1")) {
            Paint_Standard(p, option, index);
            return;
        }
        p->save();
        p->fillRect(option.rect, Green());
        p->setPen(option.palette.color(QPalette::Text));
        Draw_Text(*p, index, option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                  index.data(Qt::DisplayRole).toString());
        p->restore();
    }
};

// The text of a failed number conversion, as the window's message shows it.
std::string Not_Integer_Text(const QString& text) { return helper_page::Not_Integer_Text(text.toStdString()); }

} // namespace

TParaM_Helper_Page_G0_F::TParaM_Helper_Page_G0_F(QWidget* owner) : TParaM_Helper_Page_Base_F(owner)
{
    // A form of its own: the window's caption walk leaves the page's lists alone.
    vcl::tag_form(this, "TParaM_Helper_Page_G0_F", QStringLiteral("ParaM_Helper_Page_G0_F"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pcPages = new QStackedWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    lay->addWidget(pcPages);
    auto sheet = [this](const char* name) {
        auto* w = Named(new QWidget(pcPages), "TTabSheet", name);
        pcPages->addWidget(w);
        return w;
    };
    tsP001 = sheet("tsP001");
    tsP025_P042 = sheet("tsP025_P042");
    tsP046 = sheet("tsP046");
    tsP050 = sheet("tsP050");
    Build_Monitor_Sheet();
    Build_Mapping_Sheet();
    Build_Bit_Sheets();
    bUpdating = 0;
}

TParaM_Helper_Page_G0_F::~TParaM_Helper_Page_G0_F() = default;

void TParaM_Helper_Page_G0_F::Build_Monitor_Sheet()
{
    QWidget* s = tsP001;
    auto row = [&](QLabel*& label, const char* lname, const char* caption, QComboBox*& box, const char* bname, int y) {
        label = Named(new QLabel(QString::fromLatin1(caption), s), "TLabel", lname);
        label->setGeometry(8, y + 3, 110, 20);
        box = Named(new QComboBox(s), "TComboBox", bname);
        box->setGeometry(120, y, 400, 24);
    };
    row(stX, "stX", "X : ", cbItemsX, "cbItemsX", 12);
    row(stY, "stY", "Y : ", cbItemsY, "cbItemsY", 44);
    row(stCh1Axis, "stCh1Axis", "Z : ", cbChannel1Axis, "cbChannel1Axis", 76);
    row(stCh2Axis, "stCh2Axis", "U : ", cbChannel2Axis, "cbChannel2Axis", 108);
    imgP002_18 = Named(new QLabel(s), "TImage", "imgP002_18");
    imgP002_18->setGeometry(8, 144, 512, 220);
    imgP002_18->setScaledContents(true);

    palP017 = Named(new QWidget(s), "TPanel", "palP017");
    palP017->setGeometry(8, 144, 512, 64);
    ckSetP017 = Named(new QCheckBox(QStringLiteral("Set the following parameter"), palP017), "TCheckBox", "ckSetP017");
    ckSetP017->setGeometry(4, 4, 300, 22);
    stSetP017 = Named(new QLabel(palP017), "TLabel", "stSetP017");
    stSetP017->setGeometry(4, 34, 300, 20);
    bbSetP017 = Named(new QPushButton(QStringLiteral("Set"), palP017), "TBitBtn", "bbSetP017");
    bbSetP017->setGeometry(312, 30, 120, 26);
    bbSetP017->setAutoDefault(false);

    connect(cbItemsX, &QComboBox::activated, this, [this] { cbItemsXChange(cbItemsX); });
    for (QComboBox* b : {cbItemsY, cbChannel1Axis, cbChannel2Axis})
        connect(b, &QComboBox::activated, this, [this] { cbItemsYChange(); });
    connect(ckSetP017, &QCheckBox::toggled, this, [this] { ckSetP017Click(); });
    connect(bbSetP017, &QPushButton::clicked, this, [this] { bbSetP017Click(); });
}

void TParaM_Helper_Page_G0_F::Build_Mapping_Sheet()
{
    QWidget* s = tsP025_P042;
    stP035 = Named(new QLabel(s), "TLabel", "stP035");
    stP035->setGeometry(8, 10, 330, 20);
    edVal1 = Named(new QLineEdit(s), "TEdit", "edVal1");
    edVal1->setGeometry(340, 8, 160, 24);
    stP045 = Named(new QLabel(s), "TLabel", "stP045");
    stP045->setGeometry(8, 42, 330, 20);
    edVal2 = Named(new QLineEdit(s), "TEdit", "edVal2");
    edVal2->setGeometry(340, 40, 160, 24);

    auto word_box = [&](QGroupBox*& box, const char* name, const char* caption, int y, QComboBox*& groups,
                        const char* gname, QComboBox*& indexes, const char* iname, QLineEdit*& word, const char* wname,
                        QLabel*& desc, const char* dname) {
        box = Named(new QGroupBox(QString::fromLatin1(caption), s), "TGroupBox", name);
        box->setGeometry(8, y, 500, 104);
        groups = Named(new QComboBox(box), "TComboBox", gname);
        groups->setGeometry(8, 24, 70, 24);
        indexes = Named(new QComboBox(box), "TComboBox", iname);
        indexes->setGeometry(84, 24, 80, 24);
        word = Named(new QLineEdit(box), "TEdit", wname);
        word->setGeometry(172, 24, 120, 24);
        desc = Named(new QLabel(box), "TLabel", dname);
        desc->setGeometry(8, 54, 484, 44);
        desc->setWordWrap(true);
        desc->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    };
    word_box(gbxHighWord, "gbxHighWord", "High Word Item", 72, cbItems3, "cbItems3", cbItems4, "cbItems4", edV3, "edV3",
             stHigh, "stHigh");
    word_box(gbxLowWord, "gbxLowWord", "Low Word Item", 182, cbItems5, "cbItems5", cbItems6, "cbItems6", edV4, "edV4",
             stLow, "stLow");
    BitBtn1 = Named(new QPushButton(QStringLiteral("Write"), s), "TBitBtn", "BitBtn1");
    BitBtn1->setGeometry(8, 296, 100, 26);
    BitBtn2 = Named(new QPushButton(QStringLiteral("Set"), s), "TBitBtn", "BitBtn2");
    BitBtn2->setGeometry(260, 296, 100, 26);
    for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
    cbSameP025_035 = Named(new QCheckBox(s), "TCheckBox", "cbSameP025_035");
    cbSameP025_035->setGeometry(368, 298, 140, 22);

    for (QComboBox* b : {cbItems3, cbItems4, cbItems5, cbItems6})
        connect(b, &QComboBox::activated, this, [this, b] { cbItemsXChange(b); });
    connect(edVal1, &QLineEdit::textChanged, this, [this] { edVal1Change(); });
    connect(edVal2, &QLineEdit::textChanged, this, [this] { edVal2Change(); });
    connect(edV4, &QLineEdit::textChanged, this, [this] { edV4Change(); });
    connect(cbSameP025_035, &QCheckBox::toggled, this, [this] { cbSameP025_035Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TParaM_Helper_Page_G0_F::Build_Bit_Sheets()
{
    strgP046 = Named(new QTableWidget(17, 3, tsP046), "TStringGrid", "strgP046");
    strgP046->setGeometry(8, 8, 400, 17 * 22 + 4);
    strgP046->horizontalHeader()->hide();
    strgP046->verticalHeader()->hide();
    strgP046->horizontalHeader()->setMinimumSectionSize(1);
    strgP046->verticalHeader()->setDefaultSectionSize(22);
    strgP046->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strgP046->setSelectionMode(QAbstractItemView::NoSelection);
    strgP046->setItemDelegate(new P046_Delegate(strgP046));

    static const char* const captions[5] = {
        "Bit0: Absolute position status : Absolute position is lost",
        "Bit1: Voltage level of battery : Low battery",
        "Bit2: Status of encoder multiturn : Overflow",
        "Bit3: Status of PUU : Overflow",
        "Bit4: Absolute coordinate system status : Absolute coordinate system has not been set",
    };
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "cbP050Bit" + QByteArray::number(i);
        cbP050Bit[size_t(i)] = Named(new QCheckBox(QString::fromLatin1(captions[i]), tsP050), "TCheckBox", name.constData());
        cbP050Bit[size_t(i)]->setGeometry(8, 12 + 30 * i, 600, 22);
    }
}

std::optional<int64_t> TParaM_Helper_Page_G0_F::Chosen(const QComboBox* box, const std::vector<int64_t>& numbers)
{
    const int i = box->currentIndex();
    if (i < 0 || size_t(i) >= numbers.size()) return std::nullopt;
    return numbers[size_t(i)];
}

bool TParaM_Helper_Page_G0_F::Is_Vez_Family() const { return pWorker && pWorker->DevInf.Is_Vez_Family(); }

std::string TParaM_Helper_Page_G0_F::Series_Name() const
{
    return pWorker ? pWorker->DevInf.Get_Series_Name() : std::string("Unknown");
}

void TParaM_Helper_Page_G0_F::Fill_List(QComboBox* box, std::vector<int64_t>& numbers, ListItemUtil& list,
                                        bool monitor_items)
{
    box->clear();
    numbers.clear();
    for (;;) {
        int n = 0;
        const std::string text = list.Get_Text(n);
        if (text == "0") break;
        if (monitor_items && !Monitor_Item_Listed(n)) continue;
        box->addItem(q(text));
        numbers.push_back(n);
    }
}

int32_t TParaM_Helper_Page_G0_F::Show_Para_Page(int32_t station, int32_t group, int32_t index)
{
    nStation = station;
    nGroupID = group;
    nParaIndex = index;
    nServed = Served::None;
    // The lists hold data, not captions, and are refilled below: emptied first, the caption
    // loader does not rewrite their items for nothing.
    for (QComboBox* b : {cbItemsX, cbItemsY, cbChannel1Axis, cbChannel2Axis, cbItems3, cbItems4, cbItems5, cbItems6})
        b->clear();
    Load_Page_Caption();
    Take_Item(station, group, index);

    // The monitor sheet starts from nothing for every parameter.
    cbItemsX->clear();
    cbItemsY->clear();
    numX.clear();
    numY.clear();
    for (QWidget* w : {static_cast<QWidget*>(stX), static_cast<QWidget*>(stY), static_cast<QWidget*>(stCh1Axis),
                       static_cast<QWidget*>(stCh2Axis)})
        w->setVisible(false);
    cbItemsX->setEnabled(true);
    cbItemsX->setVisible(true);
    for (QWidget* w : {static_cast<QWidget*>(cbItemsY), static_cast<QWidget*>(cbChannel1Axis),
                       static_cast<QWidget*>(cbChannel2Axis), static_cast<QWidget*>(imgP002_18), palP017})
        w->setVisible(false);

    const Served served = Serves(group, index);
    if (served == Served::None || !pParaItem) return 2;
    nServed = served;
    nShown = helper_page::Low32(pParaItem->Get_Value_Raw());
    switch (Sheet_Of(served)) {
    case Sheet::Monitor: Show_Monitor(served); break;
    case Sheet::Mapping: Show_Mapping_Sheet(); break;
    case Sheet::Bit_Table: Show_P046(); break;
    case Sheet::Abs_Status: Show_P050(); break;
    case Sheet::None: return 2;
    }
    return 1;
}

void TParaM_Helper_Page_G0_F::Show_Monitor(Served served)
{
    pcPages->setCurrentWidget(tsP001);
    const int64_t value = pParaItem->Get_Value_Int();
    switch (served) {
    case Served::Alarm: {
        ListItemUtil list("ALE", true, true);
        Fill_List(cbItemsX, numX, list, false);
        cbItemsX->setCurrentIndex(Position_Of(numX, value));
        break;
    }
    case Served::Monitor_Item: {
        ListItemUtil list("Mon_Item", Series_Name(), true, false);
        Fill_List(cbItemsX, numX, list, true);
        cbItemsX->setCurrentIndex(Position_Of(numX, value));
        break;
    }
    case Served::Channels: {
        const bool vez = Is_Vez_Family();
        stX->setText(QStringLiteral("Y : CH1="));
        stX->setVisible(true);
        stY->setText(QStringLiteral("X : CH2="));
        stY->setVisible(true);
        cbItemsY->setVisible(true);
        if (vez) {
            stCh1Axis->setText(QStringLiteral("Z : CH1 AXIS="));
            stCh2Axis->setText(QStringLiteral("U : CH2 AXIS="));
            for (QWidget* w : {static_cast<QWidget*>(stCh1Axis), static_cast<QWidget*>(stCh2Axis),
                               static_cast<QWidget*>(cbChannel1Axis), static_cast<QWidget*>(cbChannel2Axis)})
                w->setVisible(true);
        }
        {
            ListItemUtil list("P0-03", true, true);
            Fill_List(cbItemsX, numX, list, false);
        }
        {
            ListItemUtil list("P0-03", true, true);
            Fill_List(cbItemsY, numY, list, false);
        }
        const Channels ch = Split_P003(nShown);
        cbItemsX->setCurrentIndex(Position_Of(numX, ch.ch1_item));
        cbItemsY->setCurrentIndex(Position_Of(numY, ch.ch2_item));
        if (vez) {
            {
                ListItemUtil list("DO_AXIS_SELECT", Series_Name(), false, false);
                Fill_List(cbChannel1Axis, numAxis1, list, false);
            }
            {
                ListItemUtil list("DO_AXIS_SELECT", Series_Name(), false, false);
                Fill_List(cbChannel2Axis, numAxis2, list, false);
            }
            cbChannel1Axis->setCurrentIndex(Position_Of(numAxis1, ch.ch1_axis));
            cbChannel2Axis->setCurrentIndex(Position_Of(numAxis2, ch.ch2_axis));
        } else {
            // Hidden lists show nothing, so their digits keep their bits.
            cbChannel1Axis->clear();
            cbChannel2Axis->clear();
            numAxis1.clear();
            numAxis2.clear();
        }
        break;
    }
    case Served::Monitor_Set:
    case Served::Monitor_Choice: {
        const int32_t target = Monitor_Target(nParaIndex);
        if (served == Served::Monitor_Set) {
            palP017->setVisible(true);
            cbItemsX->setEnabled(ckSetP017->isChecked());
            bbSetP017->setVisible(ckSetP017->isChecked());
        } else {
            cbItemsX->setEnabled(true);
        }
        stX->setText(q(pMUnit->Get_GPID_Name(nGroupID, nParaIndex)));
        stX->setVisible(true);
        bbSetP017->setText(q(Set_Button_Caption(target)));
        ListItemUtil list("Mon_Item", Series_Name(), true, false);
        Fill_List(cbItemsX, numX, list, true);
        const CParaM_Item* t = pMUnit->Get_Para_By_GPID(0, target);
        cbItemsX->setCurrentIndex(t ? Position_Of(numX, t->Get_Value_Int()) : -1);
        break;
    }
    default: break;
    }
}

void TParaM_Helper_Page_G0_F::Lock_Mapping_Sides()
{
    const bool same = cbSameP025_035->isChecked();
    const bool value_side = Value_Shown() || same;
    const bool mapping_side = Mapping_Shown() || same;
    for (QWidget* w : {static_cast<QWidget*>(edVal1), static_cast<QWidget*>(edV3), static_cast<QWidget*>(edV4),
                       static_cast<QWidget*>(BitBtn1)})
        w->setEnabled(value_side);
    for (QWidget* w : {static_cast<QWidget*>(edVal2), static_cast<QWidget*>(cbItems3), static_cast<QWidget*>(cbItems4),
                       static_cast<QWidget*>(cbItems5), static_cast<QWidget*>(cbItems6), static_cast<QWidget*>(BitBtn2)})
        w->setEnabled(mapping_side);
}

void TParaM_Helper_Page_G0_F::Show_Mapping_Sheet()
{
    pcPages->setCurrentWidget(tsP025_P042);
    const int32_t vi = Mapped_Value_Index(nParaIndex), mi = Mapping_Index(nParaIndex);
    Lock_Mapping_Sides();
    // The box sits beside the button of the locked side.
    QPushButton* locked = Value_Shown() ? BitBtn2 : BitBtn1;
    cbSameP025_035->move(locked->x() + locked->width() + 8, locked->y() + 2);

    CParaM_Item* v = pMUnit->Get_Para_By_GPID(0, vi);
    CParaM_Item* m = pMUnit->Get_Para_By_GPID(0, mi);
    if (!v || !m) throw platform::app_error("Please select the right parameter!");
    const QString tail = QStringLiteral(" :") + QString(30, QLatin1Char(' ')) + QStringLiteral("=");
    stP035->setText(q(v->Get_Name_Text(true, 3)) + tail);
    stP045->setText(QStringLiteral("P0-") + QString::number(mi) + tail);

    // An edit given the text it holds runs no handler: the edits start empty, so the
    // showing always leaves the value's texts.
    {
        const QSignalBlocker q1(edVal1);
        edVal1->clear();
    }
    edVal1->setText(q(v->Get_Value_Text()));
    {
        const QSignalBlocker quiet(edVal2);
        edVal2->setText(q(m->Get_Value_Text()));
    }
    const Words w = Split_Words(helper_page::Low32(v->Get_Value_Raw()));
    {
        const QSignalBlocker q3(edV3), q4(edV4);
        edV3->clear();
        edV4->clear();
    }
    edV3->setText(QString::number(w.high));
    edV4->setText(QString::number(w.low));
    Show_Mapping_Items(helper_page::Low32(m->Get_Value_Raw()));
}

void TParaM_Helper_Page_G0_F::Show_Mapping_Items(uint32_t value)
{
    if (!pMUnit) return;
    for (QComboBox* b : {cbItems3, cbItems4, cbItems5, cbItems6}) b->clear();
    nMappingShown = value;
    const int32_t groups = pMUnit->Get_Normal_Group_Num();
    for (int32_t g = 0; g < groups; ++g) {
        cbItems3->addItem(QString::number(g));
        cbItems5->addItem(QString::number(g));
    }
    CParaM_MUnit* unit = pMUnit;
    const auto capacity = [unit](int32_t g) { return unit->Get_Group_Capacity_by_Index(g); };
    const Mapping_Fields shown = Shown_Mapping(value, groups, capacity);
    for (int32_t i = 0; i < capacity(int32_t(shown.high_group)); ++i) cbItems4->addItem(QString::number(i));
    for (int32_t i = 0; i < capacity(int32_t(shown.low_group)); ++i) cbItems6->addItem(QString::number(i));
    cbItems3->setCurrentIndex(groups > 0 ? int(shown.high_group) : -1);
    cbItems4->setCurrentIndex(cbItems4->count() > 0 ? int(shown.high_index) : -1);
    cbItems5->setCurrentIndex(groups > 0 ? int(shown.low_group) : -1);
    cbItems6->setCurrentIndex(cbItems6->count() > 0 ? int(shown.low_index) : -1);
}

void TParaM_Helper_Page_G0_F::Show_P046()
{
    pcPages->setCurrentWidget(tsP046);
    strgP046->setColumnWidth(0, 40);
    strgP046->setColumnWidth(1, 20);
    strgP046->setColumnWidth(2, 320);
    const std::vector<int> bits = Bit_Values(nShown, 16);
    for (int n = 0; n < 16; ++n) {
        const QString cells[3] = {QStringLiteral("Bit") + QString::number(n), QString::number(bits[size_t(n)]),
                                  q(IniCfg::Get_SysMsg("P0-46", n, ""))};
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem* it = strgP046->item(n + 1, c);
            if (!it) strgP046->setItem(n + 1, c, it = new QTableWidgetItem);
            it->setText(cells[c]);
        }
    }
}

void TParaM_Helper_Page_G0_F::Show_P050()
{
    pcPages->setCurrentWidget(tsP050);
    const std::vector<int> bits = Bit_Values(nShown, 5);
    for (size_t i = 0; i < cbP050Bit.size(); ++i) {
        cbP050Bit[i]->setChecked(bits[i] == 1);
        cbP050Bit[i]->setEnabled(bits[i] == 1);
    }
}

// ---- handlers ----

void TParaM_Helper_Page_G0_F::cbItemsXChange(QComboBox* sender)
{
    switch (nServed) {
    case Served::Alarm:
        if (cbItemsX->currentIndex() == 0) Show_Value_Text(QStringLiteral("0"));
        break;
    case Served::Monitor_Item: {
        // A text whose number cannot be read changes nothing.
        const std::optional<int64_t> n = helper_page::Bracket_Number(cbItemsX->currentText().toStdString());
        if (!n) return;
        Show_Value_Text(QString::number(*n));
        bool shown = false;
        if (cbItemsX->currentIndex() == 18) {
            const QPixmap pic(QString::fromStdString(platform::AppPaths::program_path("icons/P0-02-18.JPG").string()));
            if (!pic.isNull()) {
                imgP002_18->setPixmap(pic);
                shown = true;
            }
        }
        imgP002_18->setVisible(shown);
        break;
    }
    case Served::Channels: Compose_Channels(); break;
    case Served::Monitor_Choice: {
        const std::optional<int64_t> n = helper_page::Bracket_Number(cbItemsX->currentText().toStdString());
        if (n) Show_Value_Text(QString::number(*n));
        break;
    }
    case Served::Mapped_Value:
    case Served::Mapping: Mapping_Change(sender); break;
    default: break;   // P0.009 .. P0.013 take their value only from the set button
    }
}

void TParaM_Helper_Page_G0_F::cbItemsYChange()
{
    if (nServed == Served::Channels) Compose_Channels();
}

void TParaM_Helper_Page_G0_F::Compose_Channels()
{
    Channel_Choice c;
    c.ch1_item = Chosen(cbItemsX, numX);
    c.ch2_item = Chosen(cbItemsY, numY);
    if (Is_Vez_Family()) {
        // The axis is the number its text begins with.
        if (cbChannel1Axis->currentIndex() >= 0) {
            c.ch1_axis = helper_page::Colon_Number(cbChannel1Axis->currentText().toStdString());
            if (!c.ch1_axis) return;
        }
        if (cbChannel2Axis->currentIndex() >= 0) {
            c.ch2_axis = helper_page::Colon_Number(cbChannel2Axis->currentText().toStdString());
            if (!c.ch2_axis) return;
        }
    }
    // The value's text as the parameter shows its own ("0x%04X" for a hexadecimal one),
    // so that the window reads it back whatever the parameter's display.
    const std::optional<uint32_t> v = Compose_P003(nShown, c);
    if (v) Show_Value(*v);
}

void TParaM_Helper_Page_G0_F::Mapping_Change(QComboBox* sender)
{
    CParaM_DS_Guard guard(pWorker);
    if (!guard || !pMUnit) return;
    auto refill = [this](QComboBox* groups, QComboBox* indexes) {
        const int before = indexes->currentIndex();
        indexes->clear();
        const int g = groups->currentIndex();
        if (g < 0 || g >= pMUnit->Get_Total_Group_Num()) return false;
        const int32_t cap = pMUnit->Get_Group_Capacity_by_Index(g);
        for (int32_t i = 0; i < cap; ++i) indexes->addItem(QString::number(i));
        indexes->setCurrentIndex(before >= 0 && before < cap ? before : (cap > 0 ? 0 : -1));
        return true;
    };
    if (sender == cbItems3 && !refill(cbItems3, cbItems4)) return;
    if (sender == cbItems5 && !refill(cbItems5, cbItems6)) return;

    auto number = [](const QComboBox* b) -> std::optional<int64_t> {
        if (b->currentIndex() < 0) return std::nullopt;
        return b->currentIndex();
    };
    const Mapping_Choice c{number(cbItems3), number(cbItems4), number(cbItems5), number(cbItems6)};
    if (pDevice) {
        if (c.high_group && c.high_index)
            stHigh->setText(q(pDevice->PARA_Get_Desc_Text(nStation, int(*c.high_group), int(*c.high_index))));
        if (c.low_group && c.low_index)
            stLow->setText(q(pDevice->PARA_Get_Desc_Text(nStation, int(*c.low_group), int(*c.low_index))));
    }
    const std::optional<uint32_t> v = Compose_Mapping(nMappingShown, c);
    if (!v) return;
    edVal2->setText(q(Hex8_Text(*v)));
    if (Mapping_Shown()) Show_Value(*v);
    if (cbSameP025_035->isChecked())
        edV3->setEnabled(!(c.high_group == c.low_group && c.high_index == c.low_index));
}

void TParaM_Helper_Page_G0_F::ckSetP017Click()
{
    const bool on = ckSetP017->isChecked();
    cbItemsX->setEnabled(on);
    bbSetP017->setVisible(on);
}

void TParaM_Helper_Page_G0_F::bbSetP017Click()
{
    if (nServed != Served::Monitor_Set && nServed != Served::Monitor_Choice) return;
    const QString text = cbItemsX->currentText();
    const std::optional<int64_t> n = helper_page::Bracket_Number(text.toStdString());
    if (!n) {
        const int close = text.indexOf(QLatin1Char(']'));
        MyShowMessage(Not_Integer_Text(close > 0 ? text.mid(1, close - 1) : text), "");
        return;
    }
    Show_Value_Text(QString::number(*n));
    if (nServed != Served::Monitor_Set) return;
    // The number is the monitor item of the parameter the button names: the window applies
    // the value edit to it, writable as that parameter is.
    const int32_t target = Monitor_Target(nParaIndex);
    Set_Apply_Target(0, target);
    CParaM_DS_Guard guard(pWorker);
    if (!guard || !pMUnit || !pHost) return;
    const CParaM_Item* t = pMUnit->Get_Para_By_GPID(0, target);
    const bool writable = t && !t->Is_Read_Only();
    pHost->bbWrite->setVisible(writable);
    if (writable) Host_Value_Editable();
    else if (edValue) edValue->setEnabled(false);
}

void TParaM_Helper_Page_G0_F::edVal1Change()
{
    if (bBusy) return;
    bBusy = true;
    const std::optional<uint32_t> v = Value_Pattern(edVal1->text().toStdString());
    if (v) {
        const Words w = Split_Words(*v);
        edV3->setText(QString::number(w.high));
        edV4->setText(QString::number(w.low));
        Mark_Refused(edV3, false);
        Mark_Refused(edV4, false);
        if (Value_Shown()) Show_Value(*v);
    }
    bBusy = false;
}

void TParaM_Helper_Page_G0_F::edV4Change()
{
    if (bBusy) return;
    bBusy = true;
    const Words_Result r = Compose_Words(edV3->text().toStdString(), edV4->text().toStdString());
    Mark_Refused(edV3, r.high_refused);
    Mark_Refused(edV4, r.low_refused);
    if (r.value) {
        edVal1->setText(q(Hex8_Text(*r.value)));
        if (Value_Shown()) Show_Value(*r.value);
    } else {
        // A word that is no whole number or does not fit its 16 bits leaves the value edit
        // as it was.
        edVal1->setText(QStringLiteral("Error!"));
    }
    bBusy = false;
}

void TParaM_Helper_Page_G0_F::edVal2Change()
{
    if (bBusy) return;
    bBusy = true;
    const std::optional<uint32_t> v = Value_Pattern(edVal2->text().toStdString());
    if (v) {
        CParaM_DS_Guard guard(pWorker);
        if (guard) {
            Show_Mapping_Items(*v);
            if (Mapping_Shown()) Show_Value(*v);
        }
    }
    bBusy = false;
}

void TParaM_Helper_Page_G0_F::cbSameP025_035Click()
{
    const bool on = cbSameP025_035->isChecked();
    if (Mapping_Shown()) {
        for (QWidget* w : {static_cast<QWidget*>(edVal1), static_cast<QWidget*>(edV3), static_cast<QWidget*>(edV4),
                           static_cast<QWidget*>(BitBtn1)})
            w->setEnabled(on);
    } else if (Value_Shown()) {
        for (QWidget* w : {static_cast<QWidget*>(edVal2), static_cast<QWidget*>(cbItems3), static_cast<QWidget*>(cbItems4),
                           static_cast<QWidget*>(cbItems5), static_cast<QWidget*>(cbItems6), static_cast<QWidget*>(BitBtn2)})
            w->setEnabled(on);
    }
}

void TParaM_Helper_Page_G0_F::BitBtn1Click()
{
    // What the words are to be written to is not settled: the button only checks them.
    for (QLineEdit* e : {edV3, edV4}) {
        const std::optional<int64_t> n = helper_page::Parse_Number(e->text().toStdString());
        if (!n) {
            MyShowMessage(Not_Integer_Text(e->text().trimmed()), "");
            return;
        }
        Mark_Refused(e, !helper_page::Fits(helper_page::Bits(0, 15), *n));
    }
}

void TParaM_Helper_Page_G0_F::BitBtn2Click()
{
    for (QComboBox* b : {cbItems3, cbItems4, cbItems5, cbItems6}) {
        if (!helper_page::Parse_Number(b->currentText().toStdString())) {
            MyShowMessage(Not_Integer_Text(b->currentText().trimmed()), "");
            return;
        }
    }
}
