#include "HWconfig/THWconfig_F.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWC_Device_Reader.h"
#include "HWconfig/HWC_Safe_Save.h"
#include "HWconfig/HWconfig_Connect.h"
#include "HWconfig/HWconfig_File.h"
#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/TfrmHWworkSpace.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_System.h"
#include "platform/Error.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>

namespace {

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

void plain_box(QWidget* parent, const std::string& text)
{
    prompt().message_box(parent, QMessageBox::Information, QString(), QString::fromStdString(text), QMessageBox::Ok);
}

std::string hex4(int32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", unsigned(v));
    return buf;
}

} // namespace

// ================= THWDownload_F =================

THWDownload_F::THWDownload_F(QWidget* owner, const std::string& info)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint)
{
    vcl::tag_form(this, "THWDownload_F", "HWDownload_F");
    setWindowTitle("Download Information");
    resize(502, 128);
    auto* v = new QVBoxLayout(this);
    QFont bold = font();
    bold.setBold(true);
    Label1 = make(new QLabel("Can not download because configuration is different from device. ", this), "TLabel",
                  "Label1");
    Label1->setFont(bold);
    lbInfo = make(new QLabel("error Info", this), "TLabel", "lbInfo");
    lbInfo->setFont(bold);
    lbInfo->setText(QString::fromStdString(info));
    Label2 = make(new QLabel("Click \"Upload\" to upload configuration from device. Click \"More Info\" to check device "
                             "details.",
                             this),
                  "TLabel", "Label2");
    Label2->setWordWrap(true);
    v->addWidget(Label1);
    v->addWidget(lbInfo);
    v->addWidget(Label2);
    auto* b = new QHBoxLayout;
    btnOK = make(new QPushButton("Upload", this), "TButton", "btnOK");
    btnCancel = make(new QPushButton("Cancel", this), "TButton", "btnCancel");
    btnInfo = make(new QPushButton("More Info...", this), "TButton", "btnInfo");
    b->addStretch(1);
    b->addWidget(btnOK);
    b->addWidget(btnCancel);
    b->addWidget(btnInfo);
    v->addLayout(b);
    setTabOrder(btnOK, btnInfo);
    setTabOrder(btnInfo, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mr::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(btnInfo, &QPushButton::clicked, this, [this] { done(mr::Retry); });
    IniCfg_Caption::LoadCaption(this, "HWDownload_F");
    lbInfo->setText(QString::fromStdString(info));
}

// ================= THWconfig_F =================

THWconfig_F::THWconfig_F(QWidget* owner, DEVICE_APP* device_) : QWidget(owner, Qt::Window), device(device_)
{
    Build();
    compareText.clear();
    own = std::make_unique<HWconfig_Worker>();
    shown = own.get();
    deviceConfig = std::make_unique<HWconfig_Worker>();
    meMsg->clear();
    Show_WorkSpace(shown);
    if (Is_On_Line()) tbUploadClick();
}

THWconfig_F::~THWconfig_F()
{
    Stop_Watching();
    delete workSpace;
    workSpace = nullptr;
}

THWconfig_F* THWconfig_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<THWconfig_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::HWconfig));
}

void THWconfig_F::Build()
{
    vcl::tag_form(this, "THWconfig_F", "HWconfig_F");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle("HW Configuration Editor");
    resize(888, 569);
    setProperty("openSize", QSize(888, 569));   // the main window's frame opens at it
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    ToolBar1 = make(new QToolBar(this), "TToolBar", "ToolBar1");
    QStyle* st = style();
    tbOpen = make(ToolBar1->addAction(st->standardIcon(QStyle::SP_DialogOpenButton), "Open"), "TToolButton", "tbOpen");
    tbSave = make(ToolBar1->addAction(st->standardIcon(QStyle::SP_DialogSaveButton), "Save"), "TToolButton", "tbSave");
    tbUpload = make(ToolBar1->addAction(st->standardIcon(QStyle::SP_ArrowUp), "Upload"), "TToolButton", "tbUpload");
    tbDownload =
        make(ToolBar1->addAction(st->standardIcon(QStyle::SP_ArrowDown), "Download"), "TToolButton", "tbDownload");
    ToolButton1 = make(ToolBar1->addAction(st->standardIcon(QStyle::SP_ComputerIcon), "Device configuration"),
                       "TToolButton", "ToolButton1");
    tbDownload->setEnabled(false);
    v->addWidget(ToolBar1);

    // The work space keeps its drawn size and scrolls where the work area is smaller (a
    // 768-pixel screen), so the message pane below stays in view.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("scrWorkSpace");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    pnlWorkSpace = make(new QWidget, "TPanel", "pnlWorkSpace");
    pnlWorkSpace->setFixedHeight(455);
    pnlWorkSpace->setMinimumWidth(875);
    Label1 = make(new QLabel("Message", pnlWorkSpace), "TLabel", "Label1");
    Label1->setGeometry(13, 433, 200, 18);
    Bevel1 = make(new QFrame(pnlWorkSpace), "TBevel", "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setGeometry(13, 451, 849, 4);
    scroll->setWidget(pnlWorkSpace);
    v->addWidget(scroll, 4);

    Panel1 = make(new QWidget(this), "TPanel", "Panel1");
    auto* pl = new QVBoxLayout(Panel1);
    pl->setContentsMargins(4, 2, 4, 4);
    meMsg = make(new QPlainTextEdit(Panel1), "TMemo", "meMsg");
    meMsg->setReadOnly(true);
    meMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meMsg->setContextMenuPolicy(Qt::NoContextMenu);
    meMsg->viewport()->installEventFilter(this);
    pl->addWidget(meMsg);
    v->addWidget(Panel1, 1);
    PopupMsg = make(new QMenu(this), "TPopupMenu", "PopupMsg");
    muClearMsg = make(PopupMsg->addAction("Clear message"), "TMenuItem", "muClearMsg");

    connect(tbOpen, &QAction::triggered, this, [this] { tbOpenClick(); });
    connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
    connect(tbUpload, &QAction::triggered, this, [this] { tbUploadClick(); });
    connect(tbDownload, &QAction::triggered, this, [this] { tbDownloadClick(); });
    connect(ToolButton1, &QAction::triggered, this, [this] { ToolButton1Click(); });
    connect(muClearMsg, &QAction::triggered, this, [this] { muClearMsgClick(); });
}

bool THWconfig_F::Is_On_Line() const
{
    return device && device->Get_Comm() && device->Get_Comm()->Is_Open();
}

void THWconfig_F::Add_Line(const std::string& text) { meMsg->appendPlainText(QString::fromStdString(text)); }

// ---------------- the shown configuration ----------------

void THWconfig_F::Stop_Watching()
{
    if (watched) watched->End_Notice.Unwatch(watchId);
    watched = nullptr;
    watchId = 0;
}

void THWconfig_F::Set_Shown(HWconfig_Worker* config, bool owned)
{
    if (config == shown) return;
    Stop_Watching();
    std::unique_ptr<HWconfig_Worker> before = std::move(own);
    shown = config;
    if (owned) {
        own.reset(config);
    } else {
        // Borrowed: the data set may free it whenever it likes; the window hears of it.
        borrowedGone = std::make_shared<std::atomic<bool>>(false);
        watched = config;
        QPointer<THWconfig_F> self(this);
        std::shared_ptr<std::atomic<bool>> gone = borrowedGone;
        watchId = config->End_Notice.Watch([self, gone] {
            gone->store(true);
            if (QThread::currentThread() == qApp->thread()) {
                if (self) self->Borrowed_Ended();
            } else {
                QMetaObject::invokeMethod(
                    qApp, [self] { if (self) self->Borrowed_Ended(); }, Qt::QueuedConnection);
            }
        });
    }
    // The workspace frame still points at the one before: it is rebuilt by the caller,
    // and the one before goes only after that.
    if (workSpace && before) {
        delete workSpace;
        workSpace = nullptr;
    }
}

void THWconfig_F::Borrowed_Ended()
{
    if (!borrowedGone->load() || Owns_Shown()) return;
    // The configuration is gone already: no call may reach it, not even the unwatch.
    watched = nullptr;
    watchId = 0;
    delete workSpace;
    workSpace = nullptr;
    own = std::make_unique<HWconfig_Worker>();
    shown = own.get();
    Show_WorkSpace(shown);
}

bool THWconfig_F::Show_WorkSpace(HWconfig_Worker* config)
{
    try {
        delete workSpace;
        workSpace = nullptr;
        workSpace = new TfrmHWworkSpace(pnlWorkSpace, true, config);
        workSpace->setObjectName("WorkSpaceFrame");
        workSpace->move(0, 0);
        workSpace->show();
        workSpace->FocusModule(-1);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool THWconfig_F::Show_Device_HWC()
{
    HWconfig_Worker* ds = device ? device->Para_System().Get_Para_Form_HWC() : nullptr;
    if (ds) {
        Set_Shown(ds, false);
        Show_WorkSpace(shown);
        shown->Debug_Print_HWC_Content("");
    }
    return true;
}

// ---------------- the tool buttons ----------------

void THWconfig_F::tbUploadClick()
{
    if (borrowedGone->load()) Borrowed_Ended();
    try {
        if (!Is_On_Line())
            throw platform::app_error(
                IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        auto fresh = std::make_unique<HWconfig_Worker>();
        HWconfig_Worker* cfg = fresh.get();
        Set_Shown(fresh.release(), true);
        if (!device->HWC_Read_Info(*cfg)) MyShowMessage("Reading Hardware configuration failed!", "");
        Show_WorkSpace(shown);
        shown->Debug_Print_HWC_Content("");
    } catch (const platform::app_error& e) {
        Add_Line(e.what());
    }
}

void THWconfig_F::tbOpenClick()
{
    if (borrowedGone->load()) Borrowed_Ended();
    Show_Device_HWC();
    const QString name = prompt().open_file_name(this, QString(), QString(), Xml_Filter);
    if (name.isEmpty()) return;
    auto fresh = std::make_unique<HWconfig_Worker>();
    HWconfig_File file;
    if (!file.Load_HWconfigXML_File(*fresh, name.toStdString())) {
        Add_Line(name.toStdString());
        Add_Line("Open file failed");
    }
    HWconfig_Worker* cfg = fresh.release();
    Set_Shown(cfg, true);
    Print_HWC_Content(*cfg);
    Show_WorkSpace(cfg);
}

void THWconfig_F::tbSaveClick()
{
    if (borrowedGone->load()) Borrowed_Ended();
    QString name = prompt().save_file_name(this, QString(), QString(), Xml_Filter);
    if (name.isEmpty()) return;
    if (QFileInfo(name).suffix().isEmpty()) name += ".xml";
    std::string error;
    if (Save_HWconfigXML_Replacing(*shown, name.toStdString(), error)) {
        Add_Line("Save OK!");
    } else {
        ErrMsg::Log_Err(400, error, ErrMsg::Name_At::Second);
        Add_Line("Save failed!");
    }
}

void THWconfig_F::ToolButton1Click()
{
    if (borrowedGone->load()) Borrowed_Ended();
    HWconfig_Worker* held = device ? device->Get_HWC_Worker() : nullptr;
    if (!shown || !held) return;
    shown->Assign(*held);
    Show_WorkSpace(shown);
}

void THWconfig_F::tbDownloadClick()
{
    if (borrowedGone->load()) Borrowed_Ended();
    try {
        deviceConfig = std::make_unique<HWconfig_Worker>();
        if (!Get_Online_HWC(*deviceConfig)) throw platform::app_error("GetOnlineModule Error!");
        int index = -1;
        bool same = false;
        if (!Compare_HWC(*shown, *deviceConfig, index, same)) throw platform::app_error("Compare error!");
        if (same) {
            plain_box(this, "Module are the same.");
            return;
        }
        THWDownload_F dlg(this, compareText);
        const int r = prompt().exec_dialog(dlg);
        if (r == mr::Ok) {
            tbUploadClick();
        } else if (r == mr::Retry) {
            if (workSpace) workSpace->SelectModule(index);
            Show_HWC_Info(*deviceConfig, index);
        }
    } catch (const platform::app_error& e) {
        Add_Line(e.what());
    }
}

bool THWconfig_F::Get_Online_HWC(HWconfig_Worker& config)
{
    try {
        if (!device) throw platform::app_error("no device");
        HWC_Device_Reader reader(*device);
        HWconfig_Connect connect(reader);
        if (!connect.UploadModuleList(config)) Add_Line("Upload failed: " + connect.ErrMsg);
    } catch (const platform::app_error&) {
        return false;
    }
    // In the order a workspace shows a configuration (it sorts what it shows), so that the
    // comparison with the shown one, and the module it names, go by what the user sees.
    config.Sort_By_Station();
    Print_HWC_Content(config);
    return true;
}

bool THWconfig_F::Compare_HWC(HWconfig_Worker& a, HWconfig_Worker& b, int& index, bool& same)
{
    same = false;
    index = -1;
    try {
        if (a.moduleList.size() != b.moduleList.size()) {
            compareText = "Module number is different.";
            return true;
        }
        for (size_t i = 0; i < a.moduleList.size(); ++i) {
            if (a.moduleList[i]->QIPCode != b.moduleList[i]->QIPCode) {
                index = int(i);
                compareText = "Module [" + std::to_string(i) + "] is different.";
                return true;
            }
        }
        same = true;
        return true;
    } catch (const platform::app_error& e) {
        compareText = e.what();
        return false;
    }
}

bool THWconfig_F::Show_HWC_Info(HWconfig_Worker& config, int moduleIndex)
{
    try {
        Vcl_Dialog form(this);
        form.setObjectName(Info_Form_Name);
        form.setWindowTitle("HW Configuration Information.");
        auto* frame = new TfrmHWworkSpace(&form, false, &config);
        frame->setObjectName("WorkSpaceFrame");
        frame->move(0, 0);
        frame->SelectModule(moduleIndex);
        form.resize(width(), frame->height() + 50);
        prompt().exec_dialog(form);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void THWconfig_F::Print_HWC_Content(HWconfig_Worker& config)
{
    if (!config.ErrMsg.empty()) Add_Line(config.ErrMsg);
    int n = 0;
    for (const auto& m : config.moduleList) {
        ++n;
        Add_Line("< Module-" + std::to_string(n) + " QIPCode =" + m->QIPCode + " ModelName =" + m->modelName +
                 " HWDescr =" + Get_Module_HWDescr(*m));
        Add_Line("          ModuleID =" + std::to_string(m->moduleID) + " UnitCount =" +
                 std::to_string(m->unitList.size()) + " SlotNo =" + hex4(m->slotPositionCode) +
                 " SlotCount =" + std::to_string(m->slotCount) + ">");
        for (int k = 0; k < int(m->unitList.size()); ++k) {
            int32_t station = 0, table = 0, position = 0;
            std::string alias;
            if (m->GetUnitInfo(k, station, alias, table, position))
                Add_Line("        < Unit-" + std::to_string(k + 1) + " StationID =" + std::to_string(station) +
                         " UserName =" + alias + " TableID =" + std::to_string(table) +
                         " PositionCode =" + hex4(position) + ">");
            else
                Add_Line("< Unit-" + std::to_string(k) + " :" + m->ErrMsg);
        }
    }
}

// ---------------- the window ----------------

void THWconfig_F::FormActivate()
{
    try {
        IniCfg_Caption::LoadCaption(this, "HWconfig_F");
        if (bDetailDebug.load()) tbOpen->setEnabled(true);
        // Download reads the drive: offered while the device is on line.
        tbDownload->setEnabled(Is_On_Line());
    } catch (const platform::app_error& e) {
        MyShowMessage(e.what(), "");
    }
}

void THWconfig_F::FormClose()
{
    delete workSpace;
    workSpace = nullptr;
    if (device && Of_Device(device) == this) device->Remove_Form(Device_Form_Kind::HWconfig);
}

void THWconfig_F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormActivate();
}

void THWconfig_F::closeEvent(QCloseEvent* e)
{
    FormClose();
    QWidget::closeEvent(e);
}

void THWconfig_F::meMsgMouseDown(Qt::MouseButton button, const QPoint& global)
{
    if (button == Qt::RightButton) PopupMsg->popup(global);
}

void THWconfig_F::muClearMsgClick() { meMsg->clear(); }

bool THWconfig_F::eventFilter(QObject* o, QEvent* e)
{
    if (o == meMsg->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        meMsgMouseDown(me->button(), me->globalPosition().toPoint());
    }
    return QWidget::eventFilter(o, e);
}
