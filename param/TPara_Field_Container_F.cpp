// The field container: builds the frame stack of a parameter's description, composes the
// parameter's value from the frames and steps through the indexes of a group.
#include "param/TPara_Field_Container_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/Para_Field_Values.h"
#include "param/TPara_Field_Frame_CheckBoxGroup_F.h"
#include "param/TPara_Field_Frame_ComboBox_F.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TPara_Field_Frame_RadioGroup_F.h"
#include "param/TPara_Field_UI_Frame_Stauts_F.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

QString q(const std::string& t) { return QString::fromStdString(t); }

// Must name the same kinds as make_frame(). A kind listed only here would pass the filter in
// Create_Para_Field_Frame() and then give a null frame that is used at once.
bool known_kind(const std::string& kind)
{
    return kind == "Edit_Can" || kind == "RadioGroup" || kind == "CheckBox_Group" || kind == "ComboBox" ||
           kind == "StatusGroup";
}

// The frame gets a Qt parent as well as the unique_ptr. If setup throws, the unique_ptr deletes
// it, and the Qt parent drops it from its children.
std::unique_ptr<TPara_Field_Frame_Base_F> make_frame(const std::string& kind, QWidget* parent)
{
    if (kind == "Edit_Can") return std::make_unique<TPara_Field_Frame_Edit_F>(parent);
    if (kind == "RadioGroup") return std::make_unique<TPara_Field_Frame_RadioGroup_F>(parent);
    if (kind == "CheckBox_Group") return std::make_unique<TPara_Field_Frame_CheckBoxGroup_F>(parent);
    if (kind == "ComboBox") return std::make_unique<TPara_Field_Frame_ComboBox_F>(parent);
    if (kind == "StatusGroup") return std::make_unique<TPara_Field_UI_Frame_Stauts_F>(parent);
    return nullptr;
}

// Status frames are recognised by type; they take the whole visible area instead of a place in the
// stack.
bool fills_scroll_box(const TPara_Field_Frame_Base_F* f) { return dynamic_cast<const TPara_Field_UI_Frame_Stauts_F*>(f); }

QLineEdit* small_edit(QWidget* parent, const char* name, const char* text)
{
    auto* e = new QLineEdit(QString::fromLatin1(text), parent);
    vcl::tag(e, "TEdit", QString::fromLatin1(name));
    e->setFixedWidth(40);
    return e;
}

} // namespace

TPara_Field_Container_F::TPara_Field_Container_F(QWidget* owner) : QWidget(owner)
{
    vcl::tag_frame(this, "TPara_Field_Container_F", "Para_Field_Container_F");
    resize(640, 480);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    ScrollBox1 = new QScrollArea(this);
    vcl::tag(ScrollBox1, "TScrollBox", "ScrollBox1");
    // Lay_Out_Frames() sizes the host itself; a resizable scroll area would override that size.
    ScrollBox1->setWidgetResizable(false);
    Frame_Host = new QWidget;
    Frame_Host->setObjectName(QStringLiteral("ScrollBox1_Client"));
    ScrollBox1->setWidget(Frame_Host);
    lay->addWidget(ScrollBox1, 1);

    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", "Panel1");
    Panel1->setFixedHeight(59);
    Panel1->setAutoFillBackground(true);
    QPalette green = Panel1->palette();
    green.setColor(QPalette::Window, QColor(clMoneyGreen));
    Panel1->setPalette(green);
    lay->addWidget(Panel1);

    edVal = new QLineEdit(Panel1);
    vcl::tag(edVal, "TEdit", "edVal");
    edVal->setGeometry(313, 5, 121, 21);
    stMark = new QLabel(QStringLiteral("*"), Panel1);
    vcl::tag(stMark, "TStaticText", "stMark");
    stMark->setAutoFillBackground(true);
    stMark->setPalette(green);
    stMark->move(440, 5);
    // Hidden until Update_Value() is first run.
    stMark->hide();

    Panel3 = new QWidget(Panel1);
    vcl::tag(Panel3, "TPanel", "Panel3");
    // The strip takes the lowest 24 of the panel's 59 pixels, so it starts at 35. resizeEvent()
    // repeats this with the real width.
    Panel3->setGeometry(0, 59 - 24, width(), 24);
    auto* strip = new QHBoxLayout(Panel3);
    strip->setContentsMargins(4, 0, 4, 0);
    Label1 = new QLabel(QStringLiteral("AXID"), Panel3);
    vcl::tag(Label1, "TLabel", "Label1");
    edAXID = small_edit(Panel3, "edAXID", "0");
    Label2 = new QLabel(QStringLiteral("(GID, PID)="), Panel3);
    vcl::tag(Label2, "TLabel", "Label2");
    edGID = small_edit(Panel3, "edGID", "0");
    edPID = small_edit(Panel3, "edPID", "3");
    btnPrePara = new QPushButton(QStringLiteral("<<"), Panel3);
    vcl::tag(btnPrePara, "TButton", "btnPrePara");
    btnNexPara = new QPushButton(QStringLiteral(">>"), Panel3);
    vcl::tag(btnNexPara, "TButton", "btnNexPara");
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(edAXID), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(edGID), static_cast<QWidget*>(edPID), static_cast<QWidget*>(btnPrePara),
                       static_cast<QWidget*>(btnNexPara)})
        strip->addWidget(w);
    strip->addStretch(1);
    connect(btnPrePara, &QPushButton::clicked, this, [this] { btnPreParaClick(); });
    connect(btnNexPara, &QPushButton::clicked, this, [this] { btnNexParaClick(); });
}

// The frames go while the container is still whole, so Release_UI() runs on each before Qt deletes
// the remaining children.
TPara_Field_Container_F::~TPara_Field_Container_F() { Free_Field_Frames(); }

void TPara_Field_Container_F::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Panel3->setGeometry(0, Panel1->height() - 24, Panel1->width(), 24);
    Lay_Out_Frames();
}

// Shows one parameter: parses its description, builds the frames and then fills in the indexes and
// the value text. The index boxes are written only after the frames were built, so a failure
// before that leaves them unchanged. Errors are logged and returned as false, without a message
// box.
bool TPara_Field_Container_F::Show_Para_Field(DEVICE_MODULE* device, int axis, int gid, int pid)
{
    try {
        if (!device) throw platform::app_error("The device is null!");
        CPARA_FIELD_WORKER* worker = device->Get_Para_Field_Worker();
        // Stored before the frames are built, because Create_Para_Field_Frame() takes the device
        // from here, as do Update_Value() and Step() later.
        pDevice = device;
        if (!worker) throw platform::app_error("failed to load para field config !");
        // Held to the end of the try block, so parsing, building the frames and reading the value
        // all happen under one lock.
        CParaM_DS_Guard guard(device->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(Busy_Text);
        if (!worker->Parse_Field_Config(axis, gid, pid, Para_Field))
            throw platform::app_error("failed to load para field config !");
        // Works on the parsed description, so it belongs after the parse and before the frames
        // that are built from it.
        device->Get_Physic_DI_Table(Para_Field);
        if (!Create_Para_Field_Frame(Para_Field)) throw platform::app_error("failed to Create_Para_Field_Frame()!");
        edAXID->setText(QString::number(axis));
        edGID->setText(QString::number(gid));
        edPID->setText(QString::number(pid));
        bool modified = false;
        edVal->setText(q(device->PARA_Get_Val_Text(axis, gid, pid, modified)));
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        Add_Msg_Time(e.what());
        return false;
    }
}

// Replaces the frame stack with one frame per field of a known kind; other kinds are skipped. A
// description that names a special form in strSP_VCL gets no frames and still counts as success.
// If a frame throws, those already finished stay in the stack and are laid out.
bool TPara_Field_Container_F::Create_Para_Field_Frame(const CPARA_FIELD& field)
{
    try {
        Free_Field_Frames();
        field.Debug_Print();
        PARA_FIELD_OBJ obj;
        obj.pDevice = pDevice;
        obj.pParaM_Worker = pDevice ? pDevice->Get_ParaM_Worker() : nullptr;
        obj.pView = nullptr;
        obj.pContainer = this;
        nFrames_Bottom = 0;
        if (field.strSP_VCL.empty()) {
            // A negative group gets the H prefix and loses its sign: GID -2 with PID 5 gives
            // "PF_H2_5_", GID 3 with PID 7 gives "PF_P3_7_". The field's own name follows.
            const std::string prefix = field.GID < 0 ? Str_Printf("PF_H%d_%d_", -field.GID, field.PID)
                                                     : Str_Printf("PF_P%d_%d_", field.GID, field.PID);
            int top = 5;
            const int left = 5;
            const int w = ScrollBox1->width() - 30;
            for (size_t i = 0; i < field.Field_List.size(); ++i) {
                const CPARA_FIELD_ITEM& item = field.Field_List[i];
                obj.Field_Item.Copy(item);
                if (!known_kind(item.vcl_type)) continue;
                const QString name = q(prefix + item.name);
                // Runs before the new frame is created, so the name is compared only with frames
                // already in the host.
                TPara_Field_Frame_Base_F::Check_Unique_Name(Frame_Host, name);
                std::unique_ptr<TPara_Field_Frame_Base_F> frame = make_frame(item.vcl_type, Frame_Host);
                frame->setObjectName(name);
                frame->setGeometry(left, top, w, frame->height());
                frame->Setup_Field(obj);
                // A status frame fills the scroll box's visible area, as an aligned frame
                // fills its parent; the next frame goes below that.
                if (fills_scroll_box(frame.get())) frame->setGeometry(QRect(QPoint(0, 0), ScrollBox1->viewport()->size()));
                // Read after Setup_Field(), so a height changed there counts. A frame of height 50
                // at 5 puts the next one at 56, leaving one pixel between them.
                top += frame->height() + 1;
                // Alternates by field index, and skipped fields count too: field 0 gets 1, field 1
                // gets 2, field 2 gets 1.
                frame->Set_Highlight(i % 2 ? 2 : 1);
                frame->show();
                // From here the list owns the frame, and Free_Field_Frames() deletes it.
                Frames.push_back(frame.release());
            }
            nFrames_Bottom = top;
            for (TPara_Field_Frame_Base_F* f : Frames)
                if (!fills_scroll_box(f)) f->resize(ScrollBox1->width() - 30, f->height());
        }
        Lay_Out_Frames();
        return true;
    } catch (const std::exception& e) {
        Lay_Out_Frames();
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        Add_Msg_Time(e.what());
        return false;
    }
}

// Fits the host to the frames and to the visible area, whichever is larger, so scroll bars appear
// only for what sticks out. Runs after each build and each resize.
void TPara_Field_Container_F::Lay_Out_Frames()
{
    const QSize area = ScrollBox1->viewport()->size();
    int bottom = nFrames_Bottom;
    for (TPara_Field_Frame_Base_F* f : Frames) {
        if (fills_scroll_box(f)) f->setGeometry(QRect(QPoint(0, 0), area));
        // QRect::bottom() is top + height - 1, hence the added 1: a frame at 5 with height 50 ends
        // at 55.
        bottom = std::max(bottom, f->geometry().bottom() + 1);
    }
    // Frames start at 5 and are the box's width less 30, so their right edge is the width less 25:
    // a box 400 wide has frames from 5 to 375.
    Frame_Host->resize(std::max(area.width(), ScrollBox1->width() - 25), std::max(bottom, area.height()));
}

void TPara_Field_Container_F::Free_Field_Frames()
{
    for (TPara_Field_Frame_Base_F* f : Frames) {
        // Called while the frame still exists completely, before its destructor starts.
        f->Release_UI();
        delete f;
    }
    // Leaves no dangling pointers for Lay_Out_Frames(), and makes a second call harmless.
    Frames.clear();
}

// Composes the value the frames now describe and shows its text in edVal. The device's item is
// only read, never changed. The mark appears at the start, so it also shows after a failure, when
// edVal keeps its earlier text.
bool TPara_Field_Container_F::Update_Value()
{
    stMark->show();
    // Declared outside the try block so that the handler can still read which input was wrong.
    std::string detail;
    try {
        if (!pDevice) throw platform::app_error("The device is null!");
        // The guard goes before the box below: a box runs an event loop.
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(Busy_Text);
        // Uses the indexes of the parameter on display, not the index boxes, whose text may have
        // been edited since.
        CParaM_Item* item = pDevice->PARA_Get_Para_ByGPID(Para_Field.axid, Para_Field.GID, Para_Field.PID);
        if (!item)
            throw platform::app_error(pDevice->Get_Para_Name_Text(Para_Field.GID, Para_Field.PID) +
                                      " the parameter doesn't exist!");
        // Handled as unsigned for the bit work and turned back at the end: -1 is held as
        // 0xFFFFFFFF.
        const uint32_t held = uint32_t(item->Get_Value_Int());
        std::vector<para_field::Part> parts;
        for (TPara_Field_Frame_Base_F* f : Frames) {
            int32_t part = 0;
            // The first frame whose input can't be read ends the whole update, so no value is
            // composed from only some of the fields.
            if (!f->Get_Field_Value(part)) {
                detail = f->Get_Input_Error();
                throw platform::app_error("Input error!");
            }
            parts.push_back({f->Get_Field_Obj().Field_Item.name, f->Edit_Mask(), uint32_t(part)});
        }
        uint32_t word = 0;
        if (!para_field::Compose(held, parts, word, detail)) throw platform::app_error("Input error!");
        // A copy of the item takes the new word, so the text is formatted by the item's own rules
        // while the real one keeps its value.
        CParaM_Item shown;
        shown.CopyFrom(*item);
        shown.Set_Value(int32_t(word));
        edVal->setText(q(shown.Get_Value_Text()));
        return true;
    } catch (const std::exception& e) {
        const std::string text = e.what();
        const std::string line = detail.empty() ? text : text + " " + detail;
        ErrMsg::Log_Err(400, line, ErrMsg::Name_At::Second);
        Add_Msg_Time(line);
        MyShowMessage(text, detail);
        return false;
    }
}

// Moves to a neighbouring parameter index within the axis and group in the boxes. The boxes are
// read anew, so typed numbers take effect here. The first one that isn't an integer is reported,
// and nothing changes.
void TPara_Field_Container_F::Step(int delta)
{
    int axis = 0, gid = 0, pid = 0;
    for (auto [edit, out] : {std::pair<QLineEdit*, int*>{edAXID, &axis}, {edGID, &gid}, {edPID, &pid}}) {
        const std::string t = edit->text().toStdString();
        if (!platform::parse_int_text(t, *out)) {
            MyShowMessage("'" + t + "' is not a valid integer value.");
            return;
        }
    }
    // Added in 64 bits, because 2147483647 + 1 would overflow an int before the test could see it.
    int64_t next = int64_t(pid) + delta;
    // "<<" stops at 0; ">>" has no bound of its own, and what would leave the 32-bit
    // index comes back as 0.
    if (next < 0 || next > INT32_MAX) next = 0;
    // Written before the parameter is shown, so the box advances even when that index has no
    // description, and the next click steps on past the gap.
    edPID->setText(QString::number(next));
    Show_Para_Field(pDevice, axis, gid, int(next));
}

void TPara_Field_Container_F::btnPreParaClick() { Step(-1); }
void TPara_Field_Container_F::btnNexParaClick() { Step(1); }
