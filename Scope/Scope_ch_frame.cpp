// The channel frame: its controls, binding to a channel item, showing an item, the lists
// filled from the model's capability and monitor-item catalogue, the locks, colour and
// 16/32-bit pairing, and the hand-over of its choice through the core resolution.
#include "Scope/Scope_ch_frame.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/Scope_Addr_Map_Hash.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scopemonitems.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "param/Axis_Letter_Table.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

using namespace scopevel;

namespace {


QColor color_of(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int32_t number_of(const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; }


QWidget* row(QWidget* parent, const char* name)
{
    auto* r = named(new QWidget(parent), "TPanel", name);
    auto* l = new QHBoxLayout(r);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(2);
    return r;
}

// The swatch answers a click like a panel.
class Swatch : public QLabel {
public:
    Swatch(QWidget* p, TCH_Frame* f) : QLabel(p), frame_(f) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) frame_->palCH_ColorClick();
    }

private:
    TCH_Frame* frame_;
};

} // namespace

TCH_Frame::TCH_Frame(QWidget* owner) : QFrame(owner)
{
    vcl::tag_frame(this, "TCH_Frame", "CH_Frame");
    setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FlowPanel1 = named(new QWidget(this), "TFlowPanel", "FlowPanel1");
    outer->addWidget(FlowPanel1);
    flow_ = new QBoxLayout(QBoxLayout::TopToBottom, FlowPanel1);
    flow_->setContentsMargins(2, 2, 2, 2);
    flow_->setSpacing(1);
    QWidget* const flow = FlowPanel1;

    palRow1 = row(flow, "palRow1");
    cbxCH_Show = named(new QCheckBox("CH01", palRow1), "TCheckBox", "cbxCH_Show");
    cbxCH_32Bit = named(new QCheckBox("32 bit", palRow1), "TCheckBox", "cbxCH_32Bit");
    palCH_Color = named(new Swatch(palRow1, this), "TPanel", "palCH_Color");
    palCH_Color->setFixedSize(28, 18);
    palCH_Color->setAlignment(Qt::AlignCenter);
    palCH_Color->setAutoFillBackground(true);
    cmbxChItemDS = named(new QComboBox(palRow1), "TComboBox", "cmbxChItemDS");
    cmbxChItemDS->addItems({"int16", "uint16", "int32", "uint32", "float", "double"});
    for (QWidget* w : std::initializer_list<QWidget*>{cbxCH_Show, cbxCH_32Bit, palCH_Color, cmbxChItemDS})
        palRow1->layout()->addWidget(w);

    palRow2 = row(flow, "palRow2");
    cmbAxis = named(new QComboBox(palRow2), "TComboBox", "cmbAxis");
    cmbAxis->addItems({"[X]", "[Y]", "[Z]"});
    cmbMonType = named(new QComboBox(palRow2), "TComboBox", "cmbMonType");
    cmbMonType->addItems({"[NOR] Normal", "[ADR] Address", "[MON] Vairables", "[PAR] Parameters", "[CAN] CANopen",
                          "[USER] User Array"});
    cmbMonType->setToolTip("Select Monitor Type");
    palRow2->layout()->addWidget(cmbAxis);
    palRow2->layout()->addWidget(cmbMonType);

    palRow3 = row(flow, "palRow3");
    cmbMonItem = named(Make_Item_Combo(this, palRow3), "TComboBox", "cmbMonItem");
    cmbMonItem->installEventFilter(this);
    cmbMonItem->setMinimumWidth(140);
    // Its wish follows its entries, so that a stacked frame can be made wide enough for the
    // longest of them.
    cmbMonItem->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    stMonItemRange = named(new QLabel("(0~127)", palRow3), "TStaticText", "stMonItemRange");
    palRow3->layout()->addWidget(cmbMonItem);
    palRow3->layout()->addWidget(stMonItemRange);

    palRow4 = row(flow, "palRow4");
    stPara_GID = named(new QLabel("Index", palRow4), "TStaticText", "stPara_GID");
    cmbPara_GID = named(new QComboBox(palRow4), "TComboBox", "cmbPara_GID");
    cmbPara_GID->setEditable(true);
    stPara_PID = named(new QLabel("Sub", palRow4), "TStaticText", "stPara_PID");
    cmbPara_PID = named(new QComboBox(palRow4), "TComboBox", "cmbPara_PID");
    cmbPara_PID->setEditable(true);
    cmbPara_PID->setEditText("256");
    for (QWidget* w : std::initializer_list<QWidget*>{stPara_GID, cmbPara_GID, stPara_PID, cmbPara_PID})
        palRow4->layout()->addWidget(w);

    palRow5 = row(flow, "palRow5");
    palValue = row(palRow5, "palValue");
    palValue->setAutoFillBackground(true);
    lbVal = named(new QLabel("Data : ", palValue), "TLabel", "lbVal");
    stVal = named(new QLabel("0", palValue), "TStaticText", "stVal");
    stVal->setAutoFillBackground(true);
    palValue->layout()->addWidget(lbVal);
    palValue->layout()->addWidget(stVal);
    palRow5->layout()->addWidget(palValue);
    Build_Value_Row();
    edMemo = named(new QLineEdit(flow), "TEdit", "edMemo");
    edMemo->hide();

    for (QWidget* r : {palRow1, palRow2, palRow3, palRow4, palRow5}) flow_->addWidget(r);
    flow_->addWidget(edMemo);

    connect(cbxCH_Show, &QCheckBox::toggled, this, [this] {
        if (!bQuiet) cbxCH_ShowClick();
    });
    connect(cbxCH_32Bit, &QCheckBox::toggled, this, [this] {
        if (!bQuiet) cbxCH_32BitClick();
    });
    connect(cmbMonType, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbMonTypeChange(); });
    connect(cmbAxis, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbAxisChange(); });
    // A choice made with the list closed (the arrow keys) is recorded at once; one from the
    // open list by the close-up that follows, which first compares it with the last record.
    connect(cmbMonItem, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!cmbMonItem->property("close_up_pending").toBool()) Record_Selected_Item();
    });

    cmbMonTypeChange();
    cbxCH_32BitClick();
}

TCH_Frame::~TCH_Frame() = default;

void TCH_Frame::Fail(const std::string& text, const std::source_location& where)
{
    const std::string name(ErrMsg::Function_Name(where.function_name()));
    const int line = static_cast<int>(where.line());
    ErrMsg::Log_Err(404, text, name, "", line);
    Add_Msg_Time(text + name + "():#L" + std::to_string(line));
    ErrMsg::Last_Msg_Text = text;
}

std::string TCH_Frame::Get_Last_Error_Text() const { return ErrMsg::Last_Msg_Text.get_own(); }

CSCP_CHITEM_II* TCH_Frame::Get_CH() const
{
    if (!pScpWorker) return nullptr;
    return nCH_Idx >= 0 ? pScpWorker->Get_CH(nCH_Idx) : pScpWorker->Get_VCH(-1 - nCH_Idx);
}

std::string TCH_Frame::Get_CH_Name() const { return "CH" + std::to_string(int64_t(nCH_Idx) + 1); }

bool TCH_Frame::Is_32Bit_Checked() const { return cbxCH_32Bit->isChecked(); }

void TCH_Frame::Set_Tick_Quietly(QCheckBox* box, bool on)
{
    const bool was = bQuiet;
    bQuiet = true;
    box->setChecked(on);
    bQuiet = was;
}

void TCH_Frame::Notify_Form(int32_t type, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (pScopeForm) pScopeForm->Notify_Action(type, a, b, c, d);
}

void TCH_Frame::Paint_Color(int32_t color)
{
    nColor = color & 0xFFFFFF;
    const QColor c = color_of(nColor);
    QPalette p = palCH_Color->palette();
    p.setColor(QPalette::Window, c);
    palCH_Color->setPalette(p);
    for (QComboBox* b : {cmbMonType, cmbMonItem}) {
        QPalette q = b->palette();
        q.setColor(QPalette::Base, c);
        q.setColor(QPalette::Button, c);
        b->setPalette(q);
    }
}

bool TCH_Frame::UI_Set_CH_Color(int32_t color)
{
    Paint_Color(color);
    if (CSCP_CHITEM_II* ch = Get_CH()) ch->nColor = nColor;
    return true;
}

void TCH_Frame::palCH_ColorClick()
{
    QColorDialog dlg(color_of(nColor), this);
    dlg.setObjectName("ColorDialog1");
    if (prompt().exec_dialog(dlg) != QDialog::Accepted) return;
    UI_Set_CH_Color(number_of(dlg.currentColor()));
    Notify_Form(1, 101, 0, 0, 0);
}

bool TCH_Frame::Setup_CH(TScopeVel_F* form, CSCOPE_WORKER* worker, int32_t index)
{
    try {
        pScopeForm = form;
        pScpWorker = worker;
        nCH_Idx = index;
        CSCP_CHITEM_II* ch = Get_CH();
        if (!ch) throw platform::app_error("The CH is NULL!");
        cbxCH_Show->setText(index < 0 ? QString("VCH%1").arg(-int64_t(index)) : QString("CH%1").arg(int64_t(index) + 1));
        pScpWorker->Fetch_CH_MonItem_List_Pointer(index, ch->Is_EXT());
        bVCH = index < 0;
        if (!UI_Show_CH_Settings_Fully(ch)) return false;
        const int64_t n = index < 0 ? -int64_t(index) : int64_t(index);
        const QString file = QString::fromStdString((platform::AppPaths::program_dir() / "icons").string()) +
                             QString("/pos%1.bmp").arg(n % 8 + 1);
        bmpCH_Icon = QPixmap();
        if (!bmpCH_Icon.load(file)) throw platform::app_error("Can't load the icon " + ss(file));
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

bool TCH_Frame::UI_Show_CH_Settings_Fully(CSCP_CHITEM_II* ch)
{
    try {
        if (!ch) throw platform::app_error("The CH is NULL!");
        if (pScpWorker) pScpWorker->Fetch_CH_MonItem_List_Pointer(nCH_Idx, ch->Is_EXT());
        Set_Tick_Quietly(cbxCH_Show, ch->Show);
        Paint_Color(ch->nColor);
        const CSOPCE_SPEC* spec = pScpWorker ? pScpWorker->pScpSpec : nullptr;
        const int32_t axis_mode = spec ? spec->nAxisMode : 0;
        if (axis_mode == 3) {
            char buf[24];
            if ((uint16_t(ch->nAxis) >> 8) == 0xA3) std::snprintf(buf, sizeof buf, "0x%hX", uint16_t(ch->nAxis));
            else std::snprintf(buf, sizeof buf, "%d", int(ch->nAxis));
            cmbAxis->setEditText(buf);
        } else if (axis_mode != 2) {
            cmbAxis->hide();
        }
        const int32_t t = ch->nMonType;
        bEXT = t == SCP_MON_EXT;
        cmbMonType->setCurrentIndex(t == SCP_MON_EXT ? 0 : (t < cmbMonType->count() ? t : -1));
        // The rows for the type; the item's code is shown just below.
        const bool was = bQuiet;
        bQuiet = true;
        cmbMonTypeChange();
        bQuiet = was;
        UI_Show_CH_Mon_Settings(ch, Get_Mon_Type_ID());
        if (!spec || spec->n32BitMode == 1) {
            Set_Tick_Quietly(cbxCH_32Bit, ch->Is_32bit());
        } else {
            const int i = cmbxChItemDS->findText(qs(ch->m_strDataType));
            if (i >= 0) cmbxChItemDS->setCurrentIndex(i);
        }
        edMemo->setText(qs(ch->asMemo));
        UI_Show_Value_Label(ch->FloatType);
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

void TCH_Frame::Set_Item_Editable(bool editable)
{
    if (cmbMonItem->isEditable() == editable) return;
    cmbMonItem->setEditable(editable);
    if (editable) cmbMonItem->setCurrentIndex(-1);
}

bool TCH_Frame::UI_Show_CH_Mon_Settings(CSCP_CHITEM_II* ch, int32_t type)
{
    try {
        if (!ch) throw platform::app_error("CH is NULL!");
        const int32_t code = ch->nMonCmdRaw;
        char buf[32];
        switch (type) {
        case SCP_MON_NOR:
            return UI_Show_Normal_MonItem_List(code, pScpWorker ? pScpWorker->DevInf_Scp.nRL : 0, ch->CvtType, false);
        case SCP_MON_ADR: {
            Set_Item_Editable(true);
            std::snprintf(buf, sizeof buf, "0x%04X", unsigned(code));
            cmbMonItem->setEditText(buf);
            if (pScopeForm && pScopeForm->Get_Addr_Map().bMapLoaded) {
                int32_t v = 0;
                std::string addr, name;
                if (!pScopeForm->Get_Addr_Map().Cvt_Map_Addr_Hex_And_Name(buf, v, addr, name))
                    throw platform::app_error("Map addr with var name failed!");
                cmbMonItem->setEditText(qs(name));
            }
            break;
        }
        case SCP_MON_MON:
        case SCP_MON_USER:
            Set_Item_Editable(true);
            cmbMonItem->setEditText(QString::number(code));
            break;
        case SCP_MON_PAR:
            cmbPara_GID->setEditText(QString::number((code >> 8) & 0x3F));
            cmbPara_PID->setEditText(QString::number(code & 0xFF));
            break;
        case SCP_MON_CAN:
            std::snprintf(buf, sizeof buf, "0x%04X", unsigned(code & 0xFFFF));
            cmbPara_GID->setEditText(buf);
            cmbPara_PID->setEditText(QString::number((code >> 16) & 0xFF));
            break;
        case SCP_MON_PWA:
            // Shown as the resolution writes it: GID from bit 16 up.
            cmbPara_GID->setEditText(QString::number((uint32_t(code) >> 16) & 0xFFFF));
            cmbPara_PID->setEditText(QString::number(code & 0xFFFF));
            break;
        case SCP_MON_EXT:
            return UI_Show_Normal_MonItem_List(code, UI_Get_Current_Motor_Type(), 0, true);
        default: break;
        }
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

bool TCH_Frame::UI_Show_Scope_CH_Spec(const CSOPCE_SPEC* spec)
{
    try {
        if (!spec) throw platform::app_error("Scope Spect is NULL!");
        cbxCH_32Bit->setVisible(spec->n32BitMode == 1);
        cmbxChItemDS->setVisible(spec->n32BitMode != 1);
        if (spec->nAxisMode == 3) {
            cmbAxis->show();
            cmbAxis->clear();
            cmbAxis->setEditable(true);
            cmbAxis->setEditText("1");
        } else if (spec->nAxisMode == 2) {
            cmbAxis->show();
            cmbAxis->setEditable(false);
            cmbAxis->clear();
            for (const std::string& a : Axis_Letter_Table) cmbAxis->addItem(qs(a));
        } else {
            cmbAxis->hide();
        }
        cmbMonType->clear();
        for (const SCOPE_CH_MON_TYPE_ITEM& k : spec->vMonType) cmbMonType->addItem(qs(k.strName));
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

bool TCH_Frame::UI_Show_Normal_MonItem_List(int32_t code, int32_t motor_type, int32_t cvt, bool ext)
{
    try {
        const int prev = cmbMonItem->currentIndex();
        int found = -1;
        Set_Item_Editable(false);
        cmbMonItem->clear();
        if (motor_type != 2 || ext) cvt = 0;
        palCH_Color->setText(motor_type == 0 ? "R" : motor_type == 2 ? "L" : "?");
        const auto* set = pScpWorker ? pScpWorker->Get_MonItem_List_By_Type(ext, motor_type) : nullptr;
        if (!set) throw platform::app_error("The CH Normal item list is null!");
        const std::string section = pScpWorker->asContinueScpName.empty() ? "Vel Scope Continue" : pScpWorker->asContinueScpName;
        for (size_t p = 0; p < set->Items.size(); ++p) {
            const ScopeItemParserDLL::MonItem& it = set->Items[p];
            std::string text = it.Name;
            if (!ext) {
                // The user's language, else language 0, else the catalogue's name; for motor
                // type 2 the linear or conversion variant's text where there is one.
                const std::string key = std::to_string(it.MonIndex);
                const std::string own = IniCfg::Get_SysMsg_By_Key(section, key, "");
                if (!own.empty()) text = own;
                if (motor_type == 2) {
                    const std::string v = IniCfg::Get_SysMsg_By_Key(
                        section, it.CVT <= 0 ? key + "_L" : key + "_CVT" + std::to_string(it.CVT), "");
                    if (!v.empty()) text = v;
                }
            }
            cmbMonItem->addItem(qs(text));
            if (it.MonIndex == code && it.CVT == cvt) found = int(p);
        }
        cmbMonItem->setCurrentIndex(cvt == -999 ? (prev < cmbMonItem->count() ? prev : -1) : found);
        cmbMonItem->setMaxVisibleItems(32);
        if (ext) cmbMonItem->setEditText(QString::number((code >> 8) & 0xFF));
        else if (found != -1) nSelMonIndex = set->Items[size_t(found)].MonIndex;
        // Another motor kind's list may hold a longer name.
        if (nLayoutType == 0) Fit_Stacked_Width();
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

int32_t TCH_Frame::Get_Mon_Type_ID() { return Scope_Mon_Type_ID(ss(cmbMonType->currentText()), bEXT); }

int32_t TCH_Frame::Get_Axis_Value()
{
    const CSOPCE_SPEC* spec = pScpWorker ? pScpWorker->pScpSpec : nullptr;
    return Scope_Axis_Value(spec ? spec->nAxisMode : 0, ss(cmbAxis->currentText()));
}

int32_t TCH_Frame::UI_Get_Current_Motor_Type()
{
    try {
        Device* dev = pScpWorker ? pScpWorker->pDevice : nullptr;
        return dev ? dev->DEV_Get_Motor_Type_By_AXID(Get_Axis_Value()) : 0;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return 0;
}

Scope_CH_Choice TCH_Frame::Choice()
{
    Scope_CH_Choice c;
    c.ch_name = Get_CH_Name();
    c.mon_type_text = ss(cmbMonType->currentText());
    c.ext = bEXT;
    c.item_pos = cmbMonItem->isEditable() ? -1 : cmbMonItem->currentIndex();
    c.item_text = ss(cmbMonItem->currentText());
    c.gid_text = ss(cmbPara_GID->currentText());
    c.pid_text = ss(cmbPara_PID->currentText());
    c.ds_text = ss(cmbxChItemDS->currentText());
    c.tick_32 = cbxCH_32Bit->isChecked();
    c.show = cbxCH_Show->isChecked();
    c.color = nColor;
    c.axis = Get_Axis_Value();
    c.axis_text = ss(cmbAxis->currentText());
    c.motor_type = UI_Get_Current_Motor_Type();
    return c;
}

bool TCH_Frame::UI_Get_CH_Settings(CSCP_CHITEM_II* target)
{
    std::string err;
    try {
        if (!target) throw platform::app_error("CH is NULL!");
        if (!pScpWorker) throw platform::app_error("The CH is NULL!");
        Scope_Addr_Lookup map;
        if (pScopeForm && pScopeForm->Get_Addr_Map().bMapLoaded) {
            map = [this](const std::string& text, int64_t& address) {
                int32_t v = 0;
                std::string addr, name;
                if (!pScopeForm->Get_Addr_Map().Cvt_Map_Addr_Hex_And_Name(text, v, addr, name)) return false;
                cmbMonItem->setEditText(qs(name));
                address = uint32_t(v);
                return true;
            };
        }
        std::vector<std::string> pane;
        const bool ok = Scope_Resolve_CH_Choice(Choice(), *pScpWorker, map, *target, err, pane);
        for (const std::string& line : pane) Add_Msg_Time(line);
        if (!ok) throw platform::app_error(err);
        if (pScopeForm && pScopeForm->Is_Mem_Map_Ticked() && target->nMonType == SCP_MON_ADR)
            target->asAddrAlias = ss(cmbMonItem->currentText());
        return true;
    } catch (const std::exception& e) {
        Fail(Get_CH_Name() + ":" + e.what());
    }
    return false;
}

bool TCH_Frame::UI_Set_Readonly(bool locked)
{
    bReadonly = locked;
    for (QWidget* w : std::initializer_list<QWidget*>{cmbAxis, cmbMonType, cmbMonItem, cmbPara_GID, cmbPara_PID})
        w->setEnabled(!locked);
    // A locked list stays readable: black text on the list's colour.
    QPalette p = cmbMonItem->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::black);
    cmbMonItem->setPalette(p);
    return true;
}

bool TCH_Frame::UI_Set_Readonly_For_16_32_Bit_Mode(bool locked)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbMonType, cmbMonItem, cmbPara_GID, cmbPara_PID})
        w->setEnabled(!locked);
    return true;
}

bool TCH_Frame::UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(TCH_Frame* source, int32_t ticked)
{
    try {
        if (!source) throw platform::app_error("The CH is NULL!");
        const bool high = nLayoutType == 3 ? nCH_Idx % 2 == 1 : (pScpWorker && pScpWorker->Is_Pair_High_CH(nCH_Idx));
        Set_Tick_Quietly(cbxCH_32Bit, ticked == 1);
        if (!high) return true;
        if (ticked == 1) {
            cmbMonType->setCurrentIndex(source->cmbMonType->currentIndex());
            bEXT = source->bEXT;
            cmbMonTypeChange();
            switch (Get_Mon_Type_ID()) {
            case SCP_MON_NOR:
            case SCP_MON_EXT:
                Set_Item_Editable(false);
                cmbMonItem->clear();
                for (int i = 0; i < source->cmbMonItem->count(); ++i) cmbMonItem->addItem(source->cmbMonItem->itemText(i));
                cmbMonItem->setCurrentIndex(source->cmbMonItem->currentIndex());
                break;
            case SCP_MON_ADR:
            case SCP_MON_MON:
                Set_Item_Editable(true);
                cmbMonItem->setEditText(source->cmbMonItem->currentText());
                break;
            case SCP_MON_PAR:
            case SCP_MON_CAN:
            case SCP_MON_PWA:
                cmbPara_GID->setEditText(source->cmbPara_GID->currentText());
                cmbPara_PID->setEditText(source->cmbPara_PID->currentText());
                break;
            default: break;
            }
        }
        UI_Set_Readonly_For_16_32_Bit_Mode(ticked == 1);
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

bool TCH_Frame::UI_Set_CH_Show_With_Trig_Redraw(bool show, bool trigger)
{
    if (!trigger) {
        Set_Tick_Quietly(cbxCH_Show, show);
        return true;
    }
    bTrigRedraw = true;
    cbxCH_Show->setChecked(show);
    return true;
}

void TCH_Frame::cbxCH_ShowClick()
{
    CSCP_CHITEM_II* ch = Get_CH();
    if (!ch) {
        if (pScpWorker) Fail("The CH is NULL!");
        return;
    }
    ch->Show = cbxCH_Show->isChecked();
    if (bTrigRedraw) Notify_Form(1, 102, 0, 0, 0);
}

void TCH_Frame::cbxCH_32BitClick()
{
    try {
        UI_Layout_Bit_Panel();
        if (!pScpWorker || !pScpWorker->pScpSpec || pScpWorker->pScpSpec->n32BitMode != 1) return;
        int32_t low = -1, high = -1;
        if (nLayoutType == 3) {
            low = nCH_Idx - nCH_Idx % 2;
            high = low + 1;
        } else {
            const int32_t r = nCH_Idx % 4;
            if (r < 0) throw platform::app_error("No matched CH partner!");
            low = nCH_Idx - r + r % 2;
            high = low + 2;
        }
        Notify_Form(4, low, high, cbxCH_32Bit->isChecked() ? 1 : 0, nLayoutType);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void TCH_Frame::cmbAxisChange()
{
    if (Get_Mon_Type_ID() == SCP_MON_NOR) UI_Show_Normal_MonItem_List(nSelMonIndex, UI_Get_Current_Motor_Type(), -999, false);
}

bool TCH_Frame::Record_Selected_Item()
{
    if (!pScpWorker) return false;
    CSCP_CHITEM_II scratch;
    if (!UI_Get_CH_Settings(&scratch)) return false;
    nRecMonType = scratch.nMonType;
    nRecMonCmd = scratch.nMonCmdRaw;
    if (scratch.nMonType == SCP_MON_NOR || scratch.nMonType == SCP_MON_EXT) nSelMonIndex = scratch.nMonCmdRaw;
    return true;
}

namespace {
// Takes back what a one-row or compact layout fixed on a control.
void unfix(QWidget* w)
{
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}
void fill(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}
} // namespace

void TCH_Frame::Reset_Layout()
{
    flow_->setDirection(QBoxLayout::TopToBottom);
    for (QWidget* w : std::initializer_list<QWidget*>{this, FlowPanel1, palRow1, palRow2, palRow3, palRow4, palRow5,
                                                      palValue, stVal, cmbMonType})
        unfix(w);
    for (QWidget* w : std::initializer_list<QWidget*>{this, FlowPanel1, palRow5, palValue, stVal}) w->setPalette(QPalette());
    cbxCH_32Bit->setEnabled(true);
    cmbxChItemDS->setEnabled(true);
    palRow2->show();
    palRow5->show();
    palRValue->show();
    palCH_Color->show();
    unfix(palBit);
    palBit->setFixedWidth(175);
    static_cast<QBoxLayout*>(palRow5->layout())->setDirection(QBoxLayout::LeftToRight);
    // The monitor rows follow the monitor type again.
    const int32_t id = Get_Mon_Type_ID();
    const bool pair = id == SCP_MON_PAR || id == SCP_MON_CAN || id == SCP_MON_PWA;
    palRow3->setVisible(!pair);
    palRow4->setVisible(pair);
    if (flow_->indexOf(palRow5) == 0) {
        flow_->removeWidget(palRow5);
        flow_->insertWidget(4, palRow5);
    }
}

void TCH_Frame::Layout_Vertical_Type()
{
    Reset_Layout();
    nLayoutType = 0;
    edMemo->hide();
    // The value, the relative value and room for two lamp rows, one below the other.
    static_cast<QBoxLayout*>(palRow5->layout())->setDirection(QBoxLayout::TopToBottom);
    palBit->hide();
    stVal_Hex->hide();
    palRow5->setFixedHeight(stVal->sizeHint().height() + stRVal->sizeHint().height() + 2 * stT1_L->height() + 5);
    // The stacked frame keeps the form's width (widened where its texts need it) and takes
    // the height of its rows.
    Fit_Stacked_Width();
    adjustSize();
}

void TCH_Frame::Fit_Stacked_Width()
{
    // The rows' wishes as they are now: a refilled list's wish reaches the frame's only
    // once the posted layout requests have run.
    for (QWidget* r : {palRow1, palRow2, palRow3, palRow4, palRow5}) {
        r->layout()->invalidate();
        r->updateGeometry();
    }
    flow_->invalidate();
    FlowPanel1->updateGeometry();
    layout()->invalidate();
    setFixedWidth(std::max(193, sizeHint().width()));
}

void TCH_Frame::Layout_Horizontal_Type()
{
    try {
        Reset_Layout();
        nLayoutType = 1;
        flow_->setDirection(QBoxLayout::LeftToRight);
        setFixedSize(1600, 30);
        FlowPanel1->setFixedSize(1400, 30);
        palRow1->setFixedHeight(20);
        for (QWidget* r : {palRow2, palRow3, palRow4, palRow5}) r->setFixedHeight(25);
        palRow1->setFixedWidth(120);
        palRow5->setFixedWidth(1200);
        palBit->hide();
        stVal_Hex->hide();
        stVal_Hex->setFixedWidth(80);
        // The row's own bit panel and hex text do not exist on this frame yet.
        cbxCH_32BitClick();
        edMemo->hide();
        cmbMonType->setFixedWidth(100);
        if (!cmbAxis->isHidden()) palRow2->setFixedWidth(cmbAxis->sizeHint().width() + 110);
        else palRow2->setFixedWidth(110);
    } catch (const std::exception&) {
        // A layout that cannot be completed leaves the frame as far as it came.
    }
}

void TCH_Frame::Layout_Horizontal_With_Memo()
{
    Layout_Horizontal_Type();
    edMemo->show();
}

int32_t TCH_Frame::Layout_MDS_Type()
{
    try {
        Reset_Layout();
        nLayoutType = 2;
        // The tick's left within the row (margin 1, spacing 2) plus its width.
        palRow1->setFixedWidth(1 + cbxCH_Show->sizeHint().width() + 2 + cbxCH_32Bit->sizeHint().width());
        cbxCH_32Bit->setEnabled(false);
        cmbxChItemDS->setEnabled(false);
        for (QWidget* r : {palRow2, palRow3, palRow4}) r->hide();
        palRow5->show();
        for (QWidget* r : {palRValue, palBit, static_cast<QWidget*>(stVal_Hex)}) r->hide();
        const int value_h = palValue->sizeHint().height();
        const int value_w = stVal->sizeHint().width();
        palRow5->setFixedSize(value_w, value_h + 10);
        fill(palRow5, Qt::white);
        fill(palValue, Qt::white);
        palValue->setFixedWidth(value_w);
        stVal->setFixedHeight(value_h + 10);
        fill(stVal, QColor(0x40, 0x80, 0x80));
        // The value row comes first.
        flow_->removeWidget(palRow5);
        flow_->insertWidget(0, palRow5);
        edMemo->hide();
        setFixedSize(palRow1->width() + value_w + 20, std::max(palRow5->height(), palRow1->height()) + 10);
        fill(FlowPanel1, Qt::white);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return 0;
}

int32_t TCH_Frame::Layout_BufferScp_Type()
{
    Reset_Layout();
    nLayoutType = 3;
    flow_->setDirection(QBoxLayout::LeftToRight);
    // The system's inactive-caption gradient colour.
    fill(this, QColor(215, 228, 242));
    setFixedSize(800, 30);
    FlowPanel1->setFixedSize(800, 30);
    for (QWidget* r : {palRow1, palRow2, palRow3, palRow4, palRow5}) r->setFixedHeight(25);
    palCH_Color->hide();
    edMemo->hide();
    cmbMonType->setFixedWidth(100);
    int w1 = cbxCH_Show->sizeHint().width();
    if (!cbxCH_32Bit->isHidden()) w1 += cbxCH_32Bit->sizeHint().width();
    if (!cmbxChItemDS->isHidden()) w1 += cmbxChItemDS->sizeHint().width();
    palRow1->setFixedWidth(w1);
    palRow2->setFixedWidth((cmbAxis->isHidden() ? 0 : cmbAxis->sizeHint().width()) + 100);
    palRow5->hide();
    return 0;
}
