#include "param/TNotchFilter_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/Filter_Page_Rules.h"
#include "param/Setting_Page_Build.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>
#include <optional>

using namespace page_build;
namespace hn = helper_notch;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

namespace {
// The page's width: the two columns of the low-frequency box side by side, as narrow as
// a work area of a 1366-pixel screen is wide.
constexpr int kWidth = 1060;
} // namespace

TNotchFilter_F::TNotchFilter_F(QWidget* owner) : TPara_Wizard_Base_F(owner) { Build(); }

TNotchFilter_F::TNotchFilter_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    bRange_Lock = false;
    pHighlight_Shape = nullptr;
    pSelected_GroupBox = nullptr;
    resize(kWidth, height());
}

int TNotchFilter_F::Notch_Size() const { return pDevice ? pDevice->Spec_Tune.Notch_Size : 0; }

void TNotchFilter_F::Build()
{
    vcl::tag_form(this, "TNotchFilter_F", "NotchFilter_F");
    strDefault_Title = "Notch Filter";
    nHelp_ID = 1047;
    resize(kWidth, 520);
    Image1 = new DiagramImage(this, "Image1", 186, 142);
    Image1->move(10, 40);
    Image1->Add_Line({5, 20}, {60, 20});
    Image1->Add_Line({60, 20}, {93, 120});
    Image1->Add_Line({93, 120}, {126, 20});
    Image1->Add_Line({126, 20}, {181, 20});
    for (auto [name, text, r] : {std::tuple{"lbWidth", "Width", QRect(75, 4, 40, 14)},
                                 {"lbDeepth", "Deepth", QRect(130, 60, 50, 14)},
                                 {"lbFrequency", "Frequency", QRect(65, 124, 70, 14)}})
        Tagged(new QLabel(text, Image1), "TLabel", name, r);
    Build_Notch(1, {210, 35, 320, 140});
    Build_Notch(2, {540, 35, 320, 140});
    Build_Notch(3, {10, 190, 320, 140});
    Build_Notch(4, {340, 190, 320, 140});
    Build_Notch(5, {670, 190, 320, 140});
    Build_Low_Freq({10, 340, kWidth - 15, 130});

    btnWriteSelectedItem =
        Tagged(new QPushButton("Write Selected Item", this), "TButton", "btnWriteSelectedItem", {10, 480, 150, 25});
    btnWriteAllItem =
        Tagged(new QPushButton("Write all item in this page", this), "TButton", "btnWriteAllItem", {170, 480, 180, 25});
    btnReadAll = Tagged(new QPushButton("Read Parameter", this), "TButton", "btnReadAll", {360, 480, 130, 25});
    bbHelp = Tagged(new QPushButton("Help", this), "TBitBtn", "bbHelp", {500, 480, 75, 25});
    bbHelp->hide();
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });
    Bind_Para_Edits();
}

void TNotchFilter_F::Build_Notch(int k, QRect r)
{
    Notch& n = Notches[size_t(k - 1)];
    const QString num = QString::number(k);
    n.gbx = Tagged(new QGroupBox("Notch Filter " + num, this), "TGroupBox", "gbxNotchFilter" + num, r);
    n.shp = new Highlight_Shape(this, "shpNotchFilter" + num);
    n.shp->setGeometry(r.adjusted(-3, -3, 3, 3));
    Bind_GroupBox(n.gbx);
    n.cb = Tagged(new QCheckBox("Manual", n.gbx), "TCheckBox", "cbNotchFilter" + num, {10, 18, 80, 20});
    // Only the user's click is a change: ticking by code stores nothing.
    connect(n.cb, &QCheckBox::clicked, this, [this, k] { cbNotchFilterClick(k); });
    const hn::Notch_Paras p = *hn::Notch_Of(k);
    const int indices[] = {p.frequency, p.depth, p.width};
    const char* names[] = {"Notch Frequency", "Notch Depth", "Notch Width"};
    const char* units[] = {"Hz", "-dB", ""};
    for (int row = 0; row < 3; ++row) {
        const QString caption = QString("P2.%1 %2").arg(indices[row], 3, 10, QChar('0')).arg(names[row]);
        Para_Box b = Make_Para_Row(n.gbx, 2, indices[row], caption, units[row], 45 + row * 28, true, 3, 170);
        // The caption labels carry the index as written, without leading zeros.
        b.caption->setObjectName(QString("lbP2_%1").arg(indices[row]));
        b.edit->setEnabled(false);
        n.edits[size_t(row)] = b.edit;
        n.captions[size_t(row)] = b.caption;
        n.marks[size_t(row)] = b.mark;
        Bind_GroupBox_Label(b.caption);
        if (b.unit) Bind_GroupBox_Label(b.unit);
    }
}

void TNotchFilter_F::Build_Low_Freq(QRect r)
{
    gbxLowFreq = Tagged(new QGroupBox(this), "TGroupBox", "gbxLowFreq", r);
    auto* shp = new Highlight_Shape(this, "shpLowFreq");
    shp->setGeometry(r.adjusted(-3, -3, 3, 3));
    Bind_GroupBox(gbxLowFreq);
    const int indices[] = {25, 26, 27, 28, 30};
    for (int i = 0; i < 5; ++i) {
        const int index = indices[i];
        const bool has_unit = index == 25 || index == 27 || index == 30;
        const int x = i < 3 ? 10 : 530, y = 16 + (i % 3) * 30;
        auto* caption = Tagged(new QLabel(QString("P1.%1").arg(index, 3, 10, QChar('0')), gbxLowFreq), "TLabel",
                               QString("lbP1_%1").arg(index), {x, y, 330, 21});
        auto* edit = Tagged(new QLineEdit(gbxLowFreq), "TEdit", QString("edP1_%1").arg(index), {x + 335, y, 80, 21});
        edit->setMaxLength(9);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        auto* mark = Tagged(new QLabel("*", gbxLowFreq), "TLabel", QString("lbP1_%1_modify").arg(index, 3, 10, QChar('0')),
                            {x + 418, y, 10, 21});
        mark->hide();
        LowFreqEdits[size_t(i)] = edit;
        LowFreqCaptions[size_t(i)] = caption;
        Bind_GroupBox_Label(caption);
        if (has_unit) Bind_GroupBox_Label(Tagged(new QLabel("0.1Hz", gbxLowFreq), "TLabel",
                                                 QString("lbP1_%1_unit").arg(index), {x + 430, y, 45, 21}));
        if (index == 26 || index == 28) {
            const bool first = index == 26;
            const QString n = first ? "UpDown1" : "UpDown2";
            auto* up = Tagged(new QToolButton(gbxLowFreq), "TUpDown", n + "Up", {x + 430, y, 16, 10});
            auto* down = Tagged(new QToolButton(gbxLowFreq), "TUpDown", n + "Down", {x + 430, y + 11, 16, 10});
            up->setArrowType(Qt::UpArrow);
            down->setArrowType(Qt::DownArrow);
            up->setToolTip("One position up");
            down->setToolTip("One position down");
            connect(up, &QToolButton::clicked, this, [this, first] { UpDown1Click(first ? 1 : 2, true); });
            connect(down, &QToolButton::clicked, this, [this, first] { UpDown1Click(first ? 1 : 2, false); });
            auto* hint = Tagged(new QLabel("disabled", gbxLowFreq), "TLabel", QString("lbP1_%1_Hint").arg(index, 3, 10, QChar('0')),
                                {x + 450, y, 60, 21});
            Bind_GroupBox_Label(hint);
            (first ? UpDown1Up : UpDown2Up) = up;
            (first ? UpDown1Down : UpDown2Down) = down;
            (first ? lbP1_026_Hint : lbP1_028_Hint) = hint;
            (first ? lbP1_026_modify : lbP1_028_modify) = mark;
        }
    }
    rgbP1_029 = new Vcl_Radio_Group("rgbP1_029", "P1.029", {"[0]", "[1]"}, gbxLowFreq);
    // Its two choices side by side: the box has the height of three rows.
    rgbP1_029->Set_Columns(2);
    rgbP1_029->setGeometry(530, 76, 400, 50);
    rgbP1_029->OnClick = [this] { rgbP1_029Click(); };
    lbP1_029_modify = Tagged(new QLabel("*", gbxLowFreq), "TLabel", "lbP1_029_modify", {935, 90, 10, 21});
    lbP1_029_modify->hide();
}

QList<QWidget*> TNotchFilter_F::Page_Group_Boxes() const
{
    QList<QWidget*> out;
    for (const Notch& n : Notches) out << n.gbx;
    out << gbxLowFreq;
    return out;
}

void TNotchFilter_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    bRange_Lock = false;
}

void TNotchFilter_F::ShowParaData()
{
    if (!pDevice) return;
    bFilling = true;
    try {
        const hn::Layout layout = hn::Layout_Of(Notch_Size());
        int32_t v = 0;
        bool modified = false;
        pDevice->PARA_Get_Value_Sync_DS(nStation, 2, hn::P247, v, modified);
        for (int k = 1; k <= 5; ++k) {
            Notch& n = Notches[size_t(k - 1)];
            n.gbx->setVisible(layout.notches >= k);
            n.cb->setVisible(layout.manual >= k);
            n.cb->setChecked(layout.manual >= k ? (v >> hn::Manual_Bit(k) & 1) != 0 : k == 1);
            const bool on = notch_page::Edits_Enabled(layout, k, n.cb->isChecked());
            for (QLineEdit* e : n.edits) e->setEnabled(on);
            if (layout.notches >= k)
                for (int row = 0; row < 2; ++row) Show_Para_Edit(this, n.edits[size_t(row)]);
            const bool width = layout.width >= k;
            n.captions[2]->setVisible(width);
            n.edits[2]->setVisible(width);
            n.marks[2]->setVisible(false);
            if (width) Show_Para_Edit(this, n.edits[2]);
        }
        for (size_t i = 0; i < LowFreqEdits.size(); ++i) {
            Show_Para_Edit(this, LowFreqEdits[i]);
            int32_t g = -1, index = -1;
            Parse_GPID(LowFreqEdits[i]->objectName(), g, index);
            // A description joined straight to the range would run into it ("frequency-32768
            // ~ 32767", which reads as a range from 32768): a blank keeps the two apart.
            std::string desc = pDevice->PARA_Get_Desc_Text(nStation, 1, index);
            if (!desc.empty() && desc.back() != ' ') desc += ' ';
            LowFreqCaptions[i]->setText(qs(pDevice->Get_Para_Name_Text(1, index) + " " + desc +
                                           pDevice->PARA_Get_Value_Range_Text(nStation, 1, index)));
        }
        int32_t p1_029 = 0;
        pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 29, p1_029, modified);
        rgbP1_029->Set_ItemIndex(p1_029 == 0 || p1_029 == 1 ? p1_029 : -1);
        lbP1_029_modify->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, 1, 29));
        rgbP1_029->setTitle(qs(pDevice->Get_Para_Name_Text(1, 29) + " " + pDevice->PARA_Get_Desc_Text(nStation, 1, 29)));
    } catch (...) {
        bFilling = false;
        throw;
    }
    bFilling = false;
}

void TNotchFilter_F::UI_Enable_Controls(bool enable, QWidget* keep)
{
    const hn::Layout layout = hn::Layout_Of(Notch_Size());
    for (int k = 1; k <= 5; ++k) {
        Notch& n = Notches[size_t(k - 1)];
        if (layout.manual >= k)
            for (QLineEdit* e : n.edits) e->setEnabled(n.cb->isChecked() && (enable || e == keep));
        n.cb->setEnabled(enable);
    }
    for (QPushButton* b : {btnWriteSelectedItem, btnWriteAllItem, btnReadAll}) b->setEnabled(enable);
}

void TNotchFilter_F::CtrlOfGroupBoxClick(QObject* sender)
{
    if (bRange_Lock) return;
    auto* control = qobject_cast<QWidget*>(sender);
    auto* box = control ? qobject_cast<QGroupBox*>(control->parentWidget()) : nullptr;
    if (!box) return;
    try {
        UI_Highlight_GroupBox(box);
        for (QObject* child : box->children())
            if (auto* edit = qobject_cast<QLineEdit*>(child)) {
                if (edit->isEnabled()) edit->setFocus(Qt::MouseFocusReason);
                break;
            }
        pSelected_GroupBox = box;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TNotchFilter_F::cbNotchFilterClick(int k)
{
    if (bFilling || !pDevice) return;
    Notch& n = Notches[size_t(k - 1)];
    try {
        Check_Station();
        UI_Highlight_GroupBox(n.gbx);
        for (QLineEdit* e : n.edits) e->setEnabled(n.cb->isChecked());
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
        int32_t v = 0;
        bool modified = false;
        pDevice->PARA_Get_Value_Sync_DS(nStation, 2, hn::P247, v, modified);
        const uint32_t bit = 1u << hn::Manual_Bit(k);
        const uint32_t nv = n.cb->isChecked() ? (uint32_t(v) | bit) : (uint32_t(v) & ~bit);
        if (!pDevice->PARA_Set_Value_Sync_DS(nStation, 2, hn::P247, int32_t(nv), true))
            throw platform::app_error(pDevice->Get_Last_Error());
        pSelected_GroupBox = n.gbx;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TNotchFilter_F::UpDown1Click(int which, bool up)
{
    QLineEdit* edit = LowFreqEdits[which == 1 ? 1 : 3];
    bool ok = false;
    int position = edit->text().toInt(&ok);
    if (!ok) position = 0;
    position = std::clamp(position + (up ? 1 : -1), 0, 9);
    edit->setText(QString::number(position));
    UI_Highlight_GroupBox(gbxLowFreq);
    pSelected_GroupBox = gbxLowFreq;
    (which == 1 ? lbP1_026_modify : lbP1_028_modify)->show();
    auto at_zero = [](QLineEdit* e) { return e->text().toInt() == 0; };
    lbP1_026_Hint->setVisible(at_zero(LowFreqEdits[1]));
    lbP1_028_Hint->setVisible(at_zero(LowFreqEdits[3]));
}

void TNotchFilter_F::rgbP1_029Click()
{
    if (bFilling) return;
    UI_Highlight_GroupBox(gbxLowFreq);
    pSelected_GroupBox = gbxLowFreq;
    lbP1_029_modify->show();
}

bool TNotchFilter_F::Check_Edits(const QList<QWidget*>& boxes)
{
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    if (!guard) {
        MyShowMessage(Data_Set_Busy_Text(), "");
        return false;
    }
    for (QWidget* box : boxes) {
        if (!box || box->isHidden()) continue;
        for (QObject* child : box->children()) {
            auto* edit = qobject_cast<QLineEdit*>(child);
            if (!edit || !edit->isEnabledTo(box) || !edit->isVisibleTo(box)) continue;
            int32_t group = -1, index = -1;
            Parse_GPID(edit->objectName(), group, index);
            int64_t value = 0;
            std::string reason;
            if (!pDevice->PARA_FMT_CVT_Text_To_Value(nStation, group, index, value, edit->text().toStdString()))
                reason = pDevice->Get_Last_Error();
            else if (!pDevice->PARA_Check_Value_In_Range_Sync_DS(nStation, group, index, value))
                reason = "Out of range!";
            if (reason.empty()) continue;
            strLast_Error = pDevice->Get_Para_Name_Text(group, index) + " : " + reason;
            guard.Release();
            Dlg_Msg_Detail_Info(IniCfg::Get_Msg("ParaList_F", 207, "Failed to write!"), strLast_Error);
            return false;
        }
    }
    return true;
}

bool TNotchFilter_F::Check_P1_029()
{
    // No item chosen: the value is not guessed.
    if (rgbP1_029->ItemIndex() >= 0) return true;
    MyShowMessage(Select_Item_Text(), "");
    return false;
}

void TNotchFilter_F::btnWriteSelectedItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        if (!pSelected_GroupBox) return MyShowMessage(Select_Item_Text(), "");
        Check_Station();
        QWidget* box = pSelected_GroupBox;
        const bool low = box == gbxLowFreq;
        if (low && !Check_P1_029()) return;
        if (!Check_Edits({box})) return;
        UI_Write_GroupBox_With_Edit(box, true);
        if (low) {
            Write_P1_029();
        } else {
            const QString name = box->objectName();
            const int k = name.right(1).toInt();
            if (k >= 1 && k <= 5) Write_Notch_Manual_Bits({k});
        }
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TNotchFilter_F::btnWriteAllItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        Check_Station();
        const QList<QWidget*> boxes = Page_Group_Boxes();
        if (!Check_P1_029() || !Check_Edits(boxes)) return;
        for (QWidget* box : boxes) UI_Write_GroupBox_With_Edit(box, true);
        Write_Notch_Manual_Bits({1, 2, 3, 4, 5});
        Write_P1_029();
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TNotchFilter_F::Write_Notch_Manual_Bits(const std::vector<int>& filters)
{
    std::array<std::optional<bool>, hn::Notch_Count> boxes;
    bool examined = false;
    for (int k : filters) {
        auto* cb = findChild<QCheckBox*>("cbNotchFilter" + QString::number(k));
        if (!cb || cb->isHidden()) continue;
        examined = true;
        boxes[size_t(k - 1)] = cb->isChecked();
    }
    if (!examined) return true;   // a model without Manual boxes keeps P2.047 as it is
    std::string failure;
    {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) {
            MyShowMessage(Data_Set_Busy_Text(), "");
            return false;
        }
        int32_t held = 0;
        bool modified = false;
        pDevice->PARA_Get_Value_Sync_DS(nStation, 2, hn::P247, held, modified);
        const int32_t v =
            int32_t(notch_page::Compose_Manual_Bits(uint32_t(held), hn::Layout_Of(Notch_Size()), boxes));
        if (!Write_Para(2, hn::P247, &v, 1)) failure = pDevice->Get_Last_Error();
    }
    if (failure.empty()) return true;
    MyShowMessage(failure, "");
    return false;
}

bool TNotchFilter_F::Write_P1_029()
{
    std::string failure;
    {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) {
            MyShowMessage(Data_Set_Busy_Text(), "");
            return false;
        }
        const int32_t v = rgbP1_029->ItemIndex();
        if (v < 0) return false;
        if (!Write_Para(1, 29, &v, 1)) failure = pDevice->Get_Last_Error();
    }
    if (failure.empty()) return true;
    MyShowMessage("Write P1.029 failed! <br><br>" + failure, "");
    return false;
}

void TNotchFilter_F::btnReadAllClick()
{
    if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
    try {
        Check_Station();
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            for (const auto& [group, index] : notch_page::Read_Order(hn::Layout_Of(Notch_Size()))) {
                int32_t scratch = 0;
                if (!Read_Para(group, index, &scratch, 1))
                    throw platform::app_error(pDevice->Get_Last_Error());
            }
            int32_t block[notch_page::Low_Freq_Count] = {};
            if (!Read_Para(notch_page::Low_Freq_Group, notch_page::Low_Freq_First, block, notch_page::Low_Freq_Count))
                throw platform::app_error(pDevice->Get_Last_Error());
        }
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Read Para Fail : ") + e.what(), "");
    }
}
