// The PR editor's engineering view: the debug tab and the byte-code panel, hidden until
// Alt+D (or the developer option "PR Debug Mode") shows them for the rest of the program
// run, with the buttons that show the image's header values, read the statement version
// and byte-code size from the drive, write the statements as text listings and clear the
// drive's statements. Everything runs on the user-interface thread; the waits of the
// clearing go through the program clock.
#include "Motion/TPrMode_F.h"

#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Thread.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <source_location>

namespace {

// The statement image of a drive, as the engineering buttons build one of their own.
constexpr int kStatementArea = 0xEB00;
constexpr int kStatementCapacity = 1152;
constexpr int kUserArraySize = 64;
// The area code of the drive's PR statement table for the 0xF5 download.
constexpr uint8_t kStatementTableArea = 110;

QPushButton* Debug_Button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(text, parent);
    vcl::tag(b, "TButton", name);
    return b;
}

std::filesystem::path Folder_Setting(const char* key, const char* def)
{
    std::string rel = def;
    if (IniCfg::pAppIni) rel = IniCfg::pAppIni->ReadString("PrMode_F", key, def);
    const std::filesystem::path p(rel);
    return p.is_absolute() ? p : platform::AppPaths::user_path(rel);
}

// Alt+D while the focus is inside the editor. Other tools docked in the same main window
// have an Alt+D of their own, and two shortcuts of one key fire neither; the key is taken
// before the shortcut map sees it (an accepted shortcut override makes it a plain key
// press, which reaches the editor from the focused control).
class Pr_Debug_Key : public QObject {
public:
    Pr_Debug_Key(QObject* parent, QAction* action) : QObject(parent), action_(action) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_D || (k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return QObject::eventFilter(o, e);
        e->accept();
        if (e->type() == QEvent::KeyPress && !k->isAutoRepeat()) action_->trigger();
        return true;
    }

private:
    QAction* action_;
};

} // namespace

std::filesystem::path TPrMode_F::Listing_Folder() { return Folder_Setting("Listing_Folder", "PR"); }

std::filesystem::path TPrMode_F::Statement_Listing_Folder()
{
    return Folder_Setting("Statement_Listing_Folder", "DevelData/PR/Statements");
}

void TPrMode_F::Build_Debug_View()
{
    actPRDebug = new QAction("ActionSW", this);
    vcl::tag(actPRDebug, "TAction", "actPRDebug");
    actPRDebug->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
    // The editor is docked in the main window beside other tools with keys of their own:
    // the key belongs to the editor while the focus is inside it.
    actPRDebug->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actPRDebug);
    installEventFilter(new Pr_Debug_Key(this, actPRDebug));
    connect(actPRDebug, &QAction::triggered, this, [this] { actPRDebugExecute(); });

    // The debug tab's buttons, before what the tab already holds.
    Button2 = Debug_Button(tabDebug, "Button2", "Show Staement Info");
    Button3 = Debug_Button(tabDebug, "Button3", "Read From Servo size/base");
    BitBtn3 = Debug_Button(tabDebug, "BitBtn3", "Show PR info");
    vcl::tag(BitBtn3, "TBitBtn", "BitBtn3");
    if (auto* row = qobject_cast<QBoxLayout*>(tabDebug->layout())) {
        row->insertWidget(0, BitBtn3);
        row->insertWidget(0, Button3);
        row->insertWidget(0, Button2);
    }
    Button2->hide();
    Button3->hide();

    // In the Statements tab's scrolled body, under its grids.
    QWidget* statements_body = gridExpressionsOfStatement->parentWidget();
    pnlStatementByteCode = new QWidget(statements_body);
    vcl::tag(pnlStatementByteCode, "TPanel", "pnlStatementByteCode");
    auto* grid = new QGridLayout(pnlStatementByteCode);
    Button1 = Debug_Button(pnlStatementByteCode, "Button1", "save statements as text");
    Edit1 = new QLineEdit("20210512-001.txt", pnlStatementByteCode);
    vcl::tag(Edit1, "TEdit", "Edit1");
    Button7 = Debug_Button(pnlStatementByteCode, "Button7", "Button7");
    grid->addWidget(Button1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Button7, 0, 2);
    auto* target = new QGroupBox("target: current device", pnlStatementByteCode);
    vcl::tag(target, "TGroupBox", "GroupBox1");
    auto* g = new QGridLayout(target);
    Button4 = Debug_Button(target, "Button4", "Read/save PR and STATEMENTS");
    Button9 = Debug_Button(target, "Button9", "Read byte-code size");
    Button8 = Debug_Button(target, "Button8", "clear statements,       method:");
    Edit2 = new QLineEdit("3", target);
    vcl::tag(Edit2, "TEdit", "Edit2");
    Button10 = Debug_Button(target, "Button10", "clear all path");
    Button11 = Debug_Button(target, "Button11", "clear B-type path");
    g->addWidget(Button4, 0, 0);
    g->addWidget(Button9, 0, 1);
    g->addWidget(Button8, 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(Button10, 2, 0);
    g->addWidget(Button11, 2, 1);
    grid->addWidget(target, 1, 0, 1, 3);
    auto* host = qobject_cast<QBoxLayout*>(statements_body->layout());
    if (!host) host = new QVBoxLayout(statements_body);
    host->addWidget(pnlStatementByteCode);
    pnlStatementByteCode->hide();
    Build_Byte_Code_List(grid);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    // Button10, Button11 and BitBtn3 have no action.
}

void TPrMode_F::actPRDebugExecute()
{
    bGod_PRByteCode = true;
    pcSet->setTabVisible(pcSet->indexOf(tabDebug), true);
    pnlStatementByteCode->show();
    DisplayStatementBinary();
    Button2->show();
    Button3->show();
    btnDelPrStatementType->show();
}

void TPrMode_F::Button1Click()
{
    try {
        CParaM_Worker* ds = Data_Set();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        if (!ds || !ds->mptr_PrStatements) return;
        // The name typed stays inside the listings folder.
        std::filesystem::path file;
        const std::string name = Edit1->text().trimmed().toStdString();
        if (!platform::safe_join(Listing_Folder(), name, file))
            throw platform::app_error("The listing name \"" + name + "\" must name a file inside " +
                                      Listing_Folder().string() + "!");
        std::filesystem::create_directories(Listing_Folder());
        ds->mptr_PrStatements->Save_ByteCodes_As_Text(file.string() + "-BYTE.txt");
        if (!ds->mptr_PrStatements->Save_As_Text_File(file))
            throw platform::app_error("Save_As_Text_File() failed!");
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::Button7Click()
{
    try {
        CParaM_Worker* ds = Data_Set();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        if (!ds || !ds->mptr_PrStatements) return;
        KvrStatements copy;
        if (!copy.Copy_Whole_Statements(*ds->mptr_PrStatements)) return;
        guard.Release();
        std::filesystem::create_directories(Statement_Listing_Folder());
        const auto file =
            Statement_Listing_Folder() / ("PrStatements_" + std::to_string(platform::tick_count()) + ".txt");
        if (!copy.Save_As_Text_File(file)) throw platform::app_error("Save_As_Text_File() failed!");
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::Button2Click()
{
    Add_Msg_Time("====Show Current Statement Info from plkStatements ====");
    CParaM_Worker* ds = Data_Set();
    CParaM_DS_Guard guard(ds);
    if (!guard) {
        Add_Msg_Time(CParaM_DS_Guard::Busy_Text);
        return;
    }
    const KvrStatements* st = ds ? ds->mptr_PrStatements.get() : nullptr;
    if (!st) {
        Add_Msg_Time("ptrStatements is NULL!");
        return;
    }
    int ver = 0, dbase = 0, dsize = 0, ubase = 0, usize = 0;
    st->Get_Type_B_Ver(ver);
    st->Get_Data_Array(dbase, dsize);
    st->Get_User_Array(ubase, usize);
    Add_Msg_Time(" nBType_Ver=" + std::to_string(ver));
    Add_Msg_Time(" Data_Array Size=" + std::to_string(dsize) + ", base addr=" + std::to_string(dbase));
    Add_Msg_Time(" User_Array Size=" + std::to_string(usize) + ", base addr=" + std::to_string(ubase));
    const std::source_location here = std::source_location::current();
    ErrMsg::Log_Trace(std::to_string(here.line()) + ":" + std::string(ErrMsg::Function_Name(here.function_name())));
}

void TPrMode_F::Button3Click()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        Add_Msg_Time("====From Servo: Statement Info====");
        int32_t ver = 0, data_base = 0, user_base = 0;
        if (!dev.CMD_read_pr_statement_ver(ver, data_base, user_base))
            throw platform::app_error("CMD_read_pr_statement_ver() failed");
        Add_Msg_Time(" PR Statement B-Type Ver=" + std::to_string(ver) + ", USER base addr=" + std::to_string(user_base) +
                     ", DATA base addr=" + std::to_string(data_base));
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::Button4Click()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        KvrStatements st;
        st.Create_Alocation(kStatementArea, kStatementCapacity, kUserArraySize);
        if (!dev.PR_Read_Statements(0, &st)) throw platform::app_error(dev.Get_Last_Error());
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        platform::Decode_DateTime(platform::clock().wall_now(), y, mo, d, h, mi, s, ms);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%d-%d-%d-%d", y, mo, d, h, mi, s, ms);
        std::filesystem::create_directories(Listing_Folder());
        const std::string name = (Listing_Folder() / (std::string(stamp) + "-PR-Statments-Byts.txt")).string();
        try {
            st.Save_ByteCodes_As_Text(name);
        } catch (const std::exception&) {
            throw platform::app_error("Save_ByteCodes_As_Text() failed!");
        }
        if (!st.Save_As_Text_File(name + "-FULL.txt")) throw platform::app_error("Save_As_Text_File() failed!");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::Button9Click()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!dev.CMD_Enable_PR_Path_Writable(nAxisSta)) throw platform::app_error("Unable to enable Statements!");
        int32_t size = 0;
        if (!dev.CMD_Read_PR_Statement_ByteCode_Size(nAxisSta, size))
            throw platform::app_error("Unable to read Statements byte-code size!");
        Add_Msg_Time("before clearing, ByteCodeSize=" + std::to_string(size));
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
}

void TPrMode_F::Button8Click()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        // Every clearing goes to the editor's own axis: on a Kip family drive axis 0 is
        // the broadcast station, which takes a write and answers nothing.
        const bool kip = dev.DevInf.Is_Kip_Family();
        const int code_axis = kip ? nAxisSta : 0;
        int32_t size = 0;
        if (!dev.CMD_Read_PR_Statement_ByteCode_Size(nAxisSta, size))
            throw platform::app_error("1. Unable to read Statements byte-code size");
        Add_Msg_Time("  ByteCodeSize=" + std::to_string(size));
        if (size <= 0) {
            Add_Msg_Time("Action canceled!  ByteCodeSize=" + std::to_string(size));
            return;
        }
        bool ok = false;
        int method = Edit2->text().trimmed().toInt(&ok);
        if (!ok) method = 0;
        // Every method wipes the drive's statements: each asks first.
        if (method >= 1 && method <= 3 &&
            prompt().message_box(this, QMessageBox::Question, QString(),
                                 "Are you sure to delete the paths of Statement Type(0x0B/0x1B) and the statements?",
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (method == 1) {
            KvrStatements empty;
            empty.Init();
            empty.Create_Alocation(kStatementArea, kStatementCapacity, kUserArraySize);
            empty.CleanData();
            if (!dev.PR_Write_Statements(nAxisSta, &empty)) {
                Add_Msg_Time("Failed to write statements! ");
                return;
            }
        } else if (method == 2) {
            if (!dev.Is_Online())
                throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
            // The deletion is long drive work: on the editor's thread behind the wait window,
            // which reports and reloads as the bottom bar's delete button does.
            if (!Thrd_Resume(CParaM_Thread::ACT_DELETE_PR_STATEMENT_PATHS))
                throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
            Show_Wait_MSG(true);
            return;
        } else if (method == 3) {
            const uint16_t first[] = {5, 0, 0, 0, 0}, second[] = {2, 0};
            const uint8_t station = kip ? uint8_t(nAxisSta) : uint8_t(dev.ComInf.nStat);
            struct Pass {
                const uint16_t* words;
                uint16_t count;
                const char* start;
            } passes[] = {{first, 5, "start burning..... please wait......"},
                          {second, 2, "start 2nd burning..... please wait......"}};
            for (int p = 0; p < 2; ++p) {
                if (p == 1) platform::sleep_ms(3000);
                if (!dev.CMD_Enable_PR_Statement_Writable(code_axis))
                    throw platform::app_error("Enable PR-Statement Writable failed! : " + dev.Get_Last_Error());
                const bool sent = dev.CMD_download_F5(station, kStatementTableArea, 0, passes[p].count, passes[p].words);
                std::string download_error;
                if (!sent) {
                    download_error = "dev->Com->DownLoad() [0xF5] PR-Statement fail a ";
                    Add_Msg_Time(download_error);
                }
                Add_Msg_Time(passes[p].start);
                // The store still runs, as the statement writer's command sequence does.
                if (!dev.CMD_Enable_PR_Statement_Burn_Action(code_axis))
                    throw platform::app_error("Enable PR-Statement Burn Action failed! : " + dev.Get_Last_Error());
                platform::sleep_ms(10);
                int tries = 0;
                int32_t value = 0;
                bool done = false;
                while (tries < 100) {
                    ++tries;
                    if (dev.CMD_read_para(nAxisSta, 2, 8, value) && value == 999) {
                        Add_Msg_Time("   check PR-Statements Burn ok!");
                        done = true;
                        break;
                    }
                    platform::sleep_ms(100);
                }
                if (!done)
                    throw platform::app_error(
                        IniCfg::Get_Msg("PrMode_F", 92,
                                        "waiting for P2-08\xEF\xBC\x9D" "999 to be finished is not done! try times=") +
                        std::to_string(tries));
                // A block the drive did not take is no cleared program.
                if (!download_error.empty()) throw platform::app_error(download_error);
                Add_Msg_Time("Burn successfully!");
            }
        }
        if (!dev.CMD_Read_PR_Statement_ByteCode_Size(nAxisSta, size))
            throw platform::app_error("2. Unable to read Statements byte-code size! ");
        Add_Msg_Time("after clearing, ByteCodeSize=" + std::to_string(size));
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
}
