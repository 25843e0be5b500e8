#include "tools/TMon_Item_Frames.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "device/CMONINF.h"
#include "tools/Mon_Codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
QString mf_qs(const std::string& s) { return QString::fromStdString(s); }

QComboBox* mf_chooser(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    vcl::tag(c, "TComboBox", name);
    c->setEditable(editable);
    c->setMinimumWidth(60);
    return c;
}
QLabel* mf_text_label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    vcl::tag(l, "TStaticText", name);
    return l;
}
void mf_fill_numbers(QComboBox* c, int count)
{
    const QString text = c->currentText();
    const int prev = c->currentIndex() < 0 ? 0 : c->currentIndex();
    QSignalBlocker block(c);
    c->clear();
    for (int i = 0; i < count; ++i) c->addItem(QString::number(i));
    c->setCurrentIndex(prev < c->count() ? prev : (c->count() ? 0 : -1));
    if (c->count() == 0) c->setEditText(text);
}
} // namespace

// ---------------- the row interface ----------------
TMon_Item_Frame::TMon_Item_Frame(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    ckbSel = new QCheckBox("ckbSel", this);
    ckbSel->setObjectName("ckbSel");
    vcl::tag(ckbSel, "TCheckBox", "ckbSel");
}

bool TMon_Item_Frame::Is_Selected() const { return ckbSel->isChecked(); }
void TMon_Item_Frame::Set_Selected(bool on) { ckbSel->setChecked(on); }
void TMon_Item_Frame::Set_Item_Caption(const std::string& text) { ckbSel->setText(mf_qs(text)); }
std::string TMon_Item_Frame::Get_Item_Caption() const { return ckbSel->text().toStdString(); }
void TMon_Item_Frame::Set_Colour(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

// ---------------- plain row ----------------
TMon_Normal_Item_Frame::TMon_Normal_Item_Frame(QWidget* parent) : TMon_Item_Frame(parent)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 0);
    l->addWidget(ckbSel);
    l->addStretch();
    setFixedHeight(22);
}

bool TMon_Normal_Item_Frame::Setup_Item(int position, CMONINF* model)
{
    nPosition = position;
    pMonInf = model;
    Set_Item_Caption("Normal[" + std::to_string(position) + "]");
    return true;
}

// ---------------- mapping row ----------------
TMon_MapPara_Item_Frame::TMon_MapPara_Item_Frame(QWidget* parent) : TMon_Item_Frame(parent)
{
    stCap_H = mf_text_label(this, "stCap_H", "High Word Item P:");
    cmbGID_H = mf_chooser(this, "cmbGID_H", true);
    stDot_H = mf_text_label(this, "stDot_H", ".");
    cmbPID_H = mf_chooser(this, "cmbPID_H", true);
    stCap_L = mf_text_label(this, "stCap_L", "Low Word Item P:");
    cmbGID_L = mf_chooser(this, "cmbGID_L", true);
    stDot_L = mf_text_label(this, "stDot_L", ".");
    cmbPID_L = mf_chooser(this, "cmbPID_L", true);
    ckb32Bit = new QCheckBox("32bit", this);
    ckb32Bit->setObjectName("ckb32Bit");
    vcl::tag(ckb32Bit, "TCheckBox", "ckb32Bit");
    ckb32Bit->setEnabled(false);
    ckb32Bit->hide();
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 0);
    l->addWidget(ckbSel);
    for (QWidget* w : std::initializer_list<QWidget*>{stCap_H, cmbGID_H, stDot_H, cmbPID_H, stCap_L, cmbGID_L, stDot_L,
                                                       cmbPID_L, ckb32Bit})
        l->addWidget(w);
    l->addStretch();
    setFixedHeight(26);
    // A group typed or chosen refills its index list; an index refreshes the 32-bit mark.
    auto group_changed = [this](bool high) {
        try {
            cmbGID_HChange(high);
        } catch (const std::exception& e) {
            Add_Msg_Time(e.what());
        }
    };
    connect(cmbGID_H, &QComboBox::currentTextChanged, this, [group_changed] { group_changed(true); });
    connect(cmbGID_L, &QComboBox::currentTextChanged, this, [group_changed] { group_changed(false); });
    connect(cmbPID_H, &QComboBox::currentTextChanged, this, [this] { Update_32Bit_Mark(); });
    connect(cmbPID_L, &QComboBox::currentTextChanged, this, [this] { Update_32Bit_Mark(); });
    for (QWidget* w : std::initializer_list<QWidget*>{cmbGID_H, cmbPID_H, cmbGID_L, cmbPID_L, stCap_H, stCap_L})
        w->installEventFilter(this);
}

bool TMon_MapPara_Item_Frame::Setup_Item(int position, CMONINF* model)
{
    nPosition = position;
    pMonInf = model;
    Fill_Group_Lists();
    return true;
}

void TMon_MapPara_Item_Frame::Fill_Group_Lists()
{
    const int n = pMonInf ? pMonInf->nGroupCount : 0;
    mf_fill_numbers(cmbGID_H, n);
    mf_fill_numbers(cmbGID_L, n);
}

void TMon_MapPara_Item_Frame::Fill_Index_List(bool high)
{
    QComboBox* g = high ? cmbGID_H : cmbGID_L;
    int group = 0;
    std::string err;
    if (!pMonInf || !Mon_Map_Group_From_Text(g->currentText().toStdString(), pMonInf->nGroupCount, group, err))
        throw platform::app_error(err.empty() ? "Out of the group range!" : err);
    const int cap = size_t(group) < pMonInf->pGroupCapacity.size() ? pMonInf->pGroupCapacity[size_t(group)] : 0;
    mf_fill_numbers(high ? cmbPID_H : cmbPID_L, cap);
}

void TMon_MapPara_Item_Frame::cmbGID_HChange(bool high)
{
    Fill_Index_List(high);
    Update_32Bit_Mark();
}

void TMon_MapPara_Item_Frame::cmbPID_HDropDown(bool high) { Fill_Index_List(high); }

void TMon_MapPara_Item_Frame::Update_32Bit_Mark()
{
    const bool same = cmbGID_H->currentText() == cmbGID_L->currentText() &&
                      cmbPID_H->currentText() == cmbPID_L->currentText() && !cmbGID_H->currentText().isEmpty() &&
                      !cmbPID_H->currentText().isEmpty();
    ckb32Bit->setChecked(same);
    ckb32Bit->setVisible(same);
}

bool TMon_MapPara_Item_Frame::Set_Value(int32_t word)
{
    const Mon_Map_Target t = Mon_Map_Decode(word);
    auto pick = [](QComboBox* c, int i) {
        if (i < c->count()) c->setCurrentIndex(i);
        else c->setEditText(QString::number(i));
    };
    pick(cmbGID_L, t.lo_group);   // its change handler refills the index list
    pick(cmbPID_L, t.lo_index);
    pick(cmbGID_H, t.hi_group);
    pick(cmbPID_H, t.hi_index);
    Update_32Bit_Mark();
    return true;
}

bool TMon_MapPara_Item_Frame::Get_Value(int32_t& word)
{
    std::string err;
    const std::vector<int32_t> none;
    if (!Mon_Map_Word_From_Texts(cmbGID_H->currentText().toStdString(), cmbPID_H->currentText().toStdString(),
                                 cmbGID_L->currentText().toStdString(), cmbPID_L->currentText().toStdString(),
                                 pMonInf ? pMonInf->nGroupCount : 0, pMonInf ? pMonInf->pGroupCapacity : none,
                                 Get_Item_Caption(), Mon_Map_Range_Text(nPosition), word, err))
        throw platform::app_error(err);
    return true;
}

std::string TMon_MapPara_Item_Frame::Word_Hint(bool high) const
{
    int g = 0, i = 0;
    QComboBox* gc = high ? cmbGID_H : cmbGID_L;
    QComboBox* ic = high ? cmbPID_H : cmbPID_L;
    if (!pMonInf || !pMonInf->pDev || !platform::parse_int_text(gc->currentText().trimmed().toStdString(), g) ||
        !platform::parse_int_text(ic->currentText().trimmed().toStdString(), i))
        return "??";
    try {
        const std::string t = pMonInf->pDev->PARA_Get_Desc_Text(0, g, i);
        return t.empty() ? "??" : t;
    } catch (...) {
        return "??";
    }
}

bool TMon_MapPara_Item_Frame::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w) w->setToolTip(mf_qs(Word_Hint(!w->objectName().contains("_L"))));
    }
    if (e->type() == QEvent::MouseButtonPress && (o == cmbPID_H || o == cmbPID_L)) {
        try {
            cmbPID_HDropDown(o == cmbPID_H);
        } catch (const std::exception& ex) {
            Add_Msg_Time(ex.what());
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------- status row ----------------
TMon_MonPara_Item_Frame::TMon_MonPara_Item_Frame(QWidget* parent) : TMon_Item_Frame(parent)
{
    cbxMonIteList = mf_chooser(this, "cbxMonIteList", false);
    cbxMonIteList->setMinimumWidth(300);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 0);
    l->addWidget(ckbSel);
    l->addWidget(cbxMonIteList);
    l->addStretch();
    setFixedHeight(28);
}

bool TMon_MonPara_Item_Frame::Setup_Item(int position, CMONINF* model)
{
    nPosition = position;
    pMonInf = model;
    Set_Item_Caption("MonParaItem[" + std::to_string(position) + "]");
    return true;
}

void TMon_MonPara_Item_Frame::Fill_MonItem_List(const std::vector<std::string>& texts)
{
    const int prev = cbxMonIteList->currentIndex();
    QSignalBlocker block(cbxMonIteList);
    cbxMonIteList->clear();
    for (const auto& t : texts) cbxMonIteList->addItem(mf_qs(t));
    if (prev < cbxMonIteList->count()) cbxMonIteList->setCurrentIndex(prev);
}

bool TMon_MonPara_Item_Frame::Set_Value(int32_t code)
{
    for (int i = 0; i < cbxMonIteList->count(); ++i) {
        int c = 0;
        if (Mon_Parse_Bracket_Code(cbxMonIteList->itemText(i).toStdString(), c) && c == code) {
            cbxMonIteList->setCurrentIndex(i);
            break;
        }
    }
    return true;
}

bool TMon_MonPara_Item_Frame::Get_Value(int32_t& code)
{
    int c = 0;
    const std::string text = cbxMonIteList->currentText().toStdString();
    if (!Mon_Parse_Bracket_Code(text, c)) {
        Add_Msg_Time(Get_Item_Caption() + ": '" + text + "' is not a monitor item code!");
        return false;
    }
    code = c;
    return true;
}
