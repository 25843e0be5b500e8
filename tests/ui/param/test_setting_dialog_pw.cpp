// The setting dialog's password page against the simulated drive (a Vel drive over Modbus
// RTU on a pseudo-terminal): what each opening asks of the drive (nothing off line),
// setting and clearing the password with their refusals, and the reset to defaults, which
// needs an explicit Yes and a parameter unit to address.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Set_Holder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

using testsupport::click;

namespace {

constexpr int PORT = 946;
constexpr int STATION = 3;

// A modal seam that answers every message box with `answer` after `meanwhile` has run
// (what happens while the box's own loop runs: an action of a worker thread taking the
// set), and passes every dialog on to the seam it stands in front of.
class Box_Answer : public Modal_Prompt {
public:
    Box_Answer(Modal_Prompt& inner, QMessageBox::StandardButton answer, std::function<void()> meanwhile = {})
        : inner_(inner), answer_(answer), meanwhile_(std::move(meanwhile))
    {
        prev_ = set_prompt(this);
    }
    ~Box_Answer() override { set_prompt(prev_); }
    int exec_dialog(QDialog& d) override { return inner_.exec_dialog(d); }
    QMessageBox::StandardButton message_box(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                            QMessageBox::StandardButtons) override
    {
        boxes.push_back(text.toStdString());
        if (meanwhile_) meanwhile_();
        return answer_;
    }
    QString open_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existing_directory(QWidget*, const QString&, const QString&) override { return {}; }
    std::vector<std::string> boxes;

private:
    Modal_Prompt& inner_;
    QMessageBox::StandardButton answer_;
    std::function<void()> meanwhile_;
    Modal_Prompt* prev_ = nullptr;
};

// Every box closed with its close box: no button at all.
struct Box_Closed : Box_Answer {
    explicit Box_Closed(Modal_Prompt& inner) : Box_Answer(inner, QMessageBox::NoButton) {}
};
// Every box answered Yes, after meanwhile.
struct Yes_After : Box_Answer {
    Yes_After(Modal_Prompt& inner, std::function<void()> meanwhile) : Box_Answer(inner, QMessageBox::Yes, std::move(meanwhile)) {}
};

} // namespace

class PasswordPage : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, STATION);
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(PORT, drive.path());
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev.SetDevInf(inf);
        dev.ComInf.nCOMM_Type = 1;
        dev.ComInf.nPort = PORT;
        dev.ComInf.nBaud = 5;
        dev.ComInf.nPtrl = 6;
        dev.ComInf.nStat = 1;
        auto* u = new CParaM_MUnit(ds.get());
        u->nLayoutID = 4;
        ds->ModuleList.push_back(u);
        opt = {&dev, ds.get(), 4};
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(PORT);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    void connect_drive()
    {
        ASSERT_TRUE(dev.Connect()) << dev.Get_Last_Error();
        ASSERT_TRUE(dev.Get_Comm() && dev.Get_Comm()->Is_Open());
        drive.clear_log();
    }
    // Opens the page; `act` plays the user and must end the dialog.
    void open(const std::function<void(TParaM_Form_F&)>& act, ST_PARA_DLG_OPT* o = nullptr)
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) { act(static_cast<TParaM_Form_F&>(d)); });
        EXPECT_EQ(ParaM_Form_F->OpenParaDlg(110, o ? o : &opt), 1);
    }
    std::vector<int32_t> cmd_writes()
    {
        std::lock_guard lk(drive.lock());
        return cmds.cmd_writes;
    }
    // Whether the text holds the digits as a number of their own (no digit on either side).
    static bool Holds_Number(const std::string& text, const std::string& digits)
    {
        for (size_t at = text.find(digits); at != std::string::npos; at = text.find(digits, at + 1)) {
            const bool before = at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]));
            const size_t end = at + digits.size();
            const bool after = end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]));
            if (!before && !after) return true;
        }
        return false;
    }
    std::string log_text()
    {
        std::string all;
        for (const auto& f : std::filesystem::directory_iterator(prog / "Log")) {
            std::ifstream in(f.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, STATION};
    Device dev;
    std::unique_ptr<CParaM_Worker> ds = std::make_unique<CParaM_Worker>();
    ST_PARA_DLG_OPT opt;
};

TEST_F(PasswordPage, OffLineTheOpeningAsksNothingAndSettingFailsAtTheIdentity)
{
    open([&](TParaM_Form_F& d) {
        EXPECT_EQ(d.PW_State(), 1);
        EXPECT_TRUE(d.bbNewPW->isEnabled());
        EXPECT_FALSE(d.bbClearPW->isEnabled());
        EXPECT_TRUE(d.edPW2->isVisibleTo(&d));
        EXPECT_FALSE(d.bbReflash->isVisibleTo(&d));
        as_user::type_into(d.edPW1, "4321");
        as_user::type_into(d.edPW2, "4321");
        d.rgP593->Set_ItemIndex(1);
        click(d.bbNewPW);
        EXPECT_TRUE(d.edPW1->text().isEmpty());
        click(d.bbExit);
    });
    EXPECT_TRUE(drive.requests().empty());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind("Connecting Device Failed!\n\n", 0), 0u) << rec.messages[0];
    EXPECT_EQ(dev.nPW_Setting1, 1);   // the levels are kept for the next opening
}

TEST_F(PasswordPage, EachOpeningReadsTheStateOnceAndAReactivationReadsNothing)
{
    connect_drive();
    size_t first = 0;
    open([&](TParaM_Form_F& d) {
        first = drive.requests().size();
        EXPECT_GT(first, 0u);
        EXPECT_EQ(d.PW_State(), 1);
        // The module version is above 0: the tenth level "8" is offered.
        EXPECT_TRUE(d.rgP594->Item(9)->isVisibleTo(&d));
        d.FormActivate();   // focus back from a box; no person's act: the program does not activate a dialog again then
        EXPECT_EQ(drive.requests().size(), first);
        click(d.bbExit);
    });
    drive.clear_log();
    {
        std::lock_guard lk(drive.lock());
        cmds.pw_version = 0;
        cmds.pw_protected = true;
    }
    open([&](TParaM_Form_F& d) {
        EXPECT_EQ(drive.requests().size(), first);
        EXPECT_EQ(d.PW_State(), 2);
        EXPECT_EQ(d.stPwInf->text(), "Password has been enabled!");
        EXPECT_FALSE(d.rgP594->Item(9)->isVisibleTo(&d));
        EXPECT_FALSE(d.bbNewPW->isEnabled());
        EXPECT_TRUE(d.bbClearPW->isEnabled());
        EXPECT_FALSE(d.edPW2->isVisibleTo(&d));
        click(d.bbExit);
    });
}

TEST_F(PasswordPage, SetAndClearWithTheirRefusals)
{
    connect_drive();
    open([&](TParaM_Form_F& d) {
        // Refusals before any drive access.
        struct Refusal {
            const char *pw1, *pw2;
            int level1, level2_index;
            const char* text;
        };
        const Refusal refusals[] = {
            {"1234", "1235", 1, 0, "Please verify re-type passwords again!"},
            {"1234", "1234", 0, 0, "No protected option is selected! It won't enable any protection!"},
            {"12a4", "12a4", 1, 0, "'12a4' is not a valid integer value"},
        };
        for (const Refusal& r : refusals) {
            drive.clear_log();
            rec.messages.clear();
            as_user::type_into(d.edPW1, r.pw1);
            as_user::type_into(d.edPW2, r.pw2);
            d.rgP593->Set_ItemIndex(r.level1);
            d.rgP594->Set_ItemIndex(r.level2_index);
            click(d.bbNewPW);
            ASSERT_EQ(rec.messages.size(), 1u) << r.text;
            EXPECT_EQ(rec.messages[0], r.text);
            EXPECT_TRUE(d.edPW1->text().isEmpty() && d.edPW2->text().isEmpty());
            std::lock_guard lk(drive.lock());
            EXPECT_FALSE(cmds.pw_protected);
        }
        // Set: levels 1 and 3 (choice 4), password 1234.
        rec.messages.clear();
        as_user::type_into(d.edPW1, "1234");
        as_user::type_into(d.edPW2, "1234");
        d.rgP593->Set_ItemIndex(1);
        d.rgP594->Set_ItemIndex(4);
        click(d.bbNewPW);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        {
            std::lock_guard lk(drive.lock());
            EXPECT_TRUE(cmds.pw_protected);
            EXPECT_EQ(cmds.password, 1234);
        }
        EXPECT_EQ(std::pair(dev.nPW_Setting1, dev.nPW_Setting2), std::pair(1, 3));
        EXPECT_EQ(d.PW_State(), 2);
        EXPECT_EQ(d.stPwInf->text(), "Password has been enabled!");

        // Clear: no number, a wrong password, the right one.
        const std::pair<const char*, const char*> clears[] = {{"1x", "Input password error!"},
                                                              {"9999", "Clear password failed!"}};
        for (const auto& [text, message] : clears) {
            rec.messages.clear();
            as_user::type_into(d.edPW1, text);
            click(d.bbClearPW);
            ASSERT_EQ(rec.messages.size(), 1u) << text;
            EXPECT_EQ(rec.messages[0], message);
            EXPECT_EQ(d.PW_State(), 2);
        }
        rec.messages.clear();
        as_user::type_into(d.edPW1, "1234");
        click(d.bbClearPW);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        EXPECT_EQ(d.PW_State(), 1);
        {
            std::lock_guard lk(drive.lock());
            EXPECT_FALSE(cmds.pw_protected);
        }
        // Clearing when the drive has no password any more.
        d.bbClearPW->setEnabled(true);
        as_user::type_into(d.edPW1, "1234");
        click(d.bbClearPW);
        EXPECT_EQ(rec.messages, std::vector<std::string>{"Password protection has been disabled!"});
        click(d.bbExit);
    });
    // The passwords never reach the log. The log's keys carry the time and a tick count, so
    // a password is looked for as a number of its own, not as digits inside a longer one.
    const std::string log = log_text();
    EXPECT_FALSE(Holds_Number(log, "1234"));
    EXPECT_FALSE(Holds_Number(log, "9999"));
}

TEST_F(PasswordPage, ResetNeedsAnExplicitYesAndAUnit)
{
    connect_drive();
    auto tens = [&] {
        const auto w = cmd_writes();
        return std::count(w.begin(), w.end(), 10);
    };
    const std::string done = "When the parameter reset is complete, please re-power on the Servo!";
    // No, and the box closed without an answer: nothing is written.
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            click(static_cast<TParaM_Form_F&>(d).bbReset);
            click(static_cast<TParaM_Form_F&>(d).bbExit);
        });
        script.expect_message(QMessageBox::No);
        ParaM_Form_F->OpenParaDlg(110, &opt);
        ASSERT_EQ(script.seen.size(), 2u);
        EXPECT_EQ(script.seen[0].title, "Forgot password?");
        EXPECT_EQ(script.seen[0].text, "whether to restore the default value?");
    }
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            Box_Closed closed(script);
            click(static_cast<TParaM_Form_F&>(d).bbReset);
            EXPECT_EQ(closed.boxes.size(), 1u);
            click(static_cast<TParaM_Form_F&>(d).bbExit);
        });
        ParaM_Form_F->OpenParaDlg(110, &opt);
    }
    EXPECT_EQ(tens(), 0);
    EXPECT_TRUE(rec.messages.empty());
    // Yes writes 10 into P2.008 at the unit's station.
    drive.clear_log();
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            click(static_cast<TParaM_Form_F&>(d).bbReset);
            click(static_cast<TParaM_Form_F&>(d).bbExit);
        });
        script.expect_message(QMessageBox::Yes);
        ParaM_Form_F->OpenParaDlg(110, &opt);
    }
    EXPECT_EQ(tens(), 1);
    bool seen = false;
    for (const sim::Logged_Request& r : drive.requests()) {
        // P2.008 is register 2 * 256 + 8 * 2; the value's low word comes first.
        const auto& p = r.pdu;
        const bool at_p2_008 = p.size() >= 6 && p[2] == 0x02 && p[3] == 0x10;
        const bool ten = (r.function == 0x06 && p.size() >= 6 && p[4] == 0 && p[5] == 10) ||
                         (r.function == 0x10 && p.size() >= 9 && p[7] == 0 && p[8] == 10);
        if (at_p2_008 && ten) {
            EXPECT_EQ(r.station, STATION);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(rec.messages, std::vector<std::string>{done});
    // Without a unit (no data set) Yes is refused; a device whose DEVICE_SPEC disables
    // the password tool asks and then does nothing.
    rec.messages.clear();
    ST_PARA_DLG_OPT no_unit{&dev, nullptr, 0};
    for (bool tool : {true, false}) {
        dev.FW_ParaProtectdPW = tool;
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            click(static_cast<TParaM_Form_F&>(d).bbReset);
            click(static_cast<TParaM_Form_F&>(d).bbExit);
        });
        script.expect_message(QMessageBox::Yes);
        ParaM_Form_F->OpenParaDlg(110, &no_unit);
    }
    EXPECT_EQ(tens(), 1);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"No parameter unit to reset!"});
}

// The reset's question runs a loop of its own, in which the worker thread's read-all may
// take the data set and replace its unit: a Yes given then is refused with the busy text
// and writes nothing. Once the read is over, the reset goes to the unit the read left.
TEST_F(PasswordPage, AResetAnsweredWhileAnActionHoldsTheSetIsRefusedAndWritesNothing)
{
    connect_drive();
    auto tens = [&] {
        const auto w = cmd_writes();
        return std::count(w.begin(), w.end(), 10);
    };
    std::unique_ptr<testsupport::Set_Holder> read_all;
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            Yes_After yes(script, [&] {
                read_all = std::make_unique<testsupport::Set_Holder>(*ds);
                // The read replaces the unit the dialog was opened on.
                delete ds->ModuleList.front();
                auto* u = new CParaM_MUnit(ds.get());
                u->nLayoutID = 4;
                ds->ModuleList.front() = u;
            });
            click(static_cast<TParaM_Form_F&>(d).bbReset);
            EXPECT_EQ(yes.boxes.size(), 1u);
            click(static_cast<TParaM_Form_F&>(d).bbExit);
        });
        ParaM_Form_F->OpenParaDlg(110, &opt);
    }
    EXPECT_EQ(tens(), 0);
    EXPECT_EQ(rec.messages, std::vector<std::string>{CParaM_DS_Guard::Busy_Text});
    read_all.reset();
    rec.messages.clear();
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            Yes_After yes(script, {});
            click(static_cast<TParaM_Form_F&>(d).bbReset);
            click(static_cast<TParaM_Form_F&>(d).bbExit);
        });
        ParaM_Form_F->OpenParaDlg(110, &opt);
    }
    EXPECT_EQ(tens(), 1);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"When the parameter reset is complete, please re-power on the Servo!"});
}

// The version-change page shares the page's drive: on line it offers both targets and
// lists the stored versions of the identity read from the drive.
TEST_F(PasswordPage, VersionChangeOnLineListsTheConnectedIdentitysVersions)
{
    connect_drive();
    const std::string model = dev.Get_Read_DevInf().Get_Model_Text();
    testsupport::write_bytes(prog / "CfgAll.cfi", "[" + model + "-Ver1002-Sub1]\r\nG0=1\r\n\r\n[" + model +
                                                     "-Ver1000-Sub3]\r\nG0=1\r\n\r\n");
    testsupport::Scripted_Prompt script;
    script.expect_dialog("ParaM_Form_F", [&](QDialog& dd) {
        auto& d = static_cast<TParaM_Form_F&>(dd);
        EXPECT_TRUE(d.rdgpCvtVersion->isEnabled());
        EXPECT_FALSE(d.lbOffLineCap->isVisibleTo(&d));
        EXPECT_EQ(d.cbxVersion->count(), 2);
        EXPECT_EQ(d.cbxVersion->currentText(), "1000-Sub3");
        click(d.bbConvert);
    });
    EXPECT_EQ(ParaM_Form_F->OpenParaDlg(103, &opt), 1);
    int32_t v = 0, s = 0;
    ParaM_Form_F->Get_Chg_Version(v, s);
    EXPECT_EQ(std::pair(v, s), std::pair(1000, 3));
}
