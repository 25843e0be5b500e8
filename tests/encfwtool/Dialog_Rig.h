// The updater's dialog in a temporary folder: its settings file, dump and program folder
// there, the file chooser and the confirmation scripted, and the port enumeration fixed.
#pragma once
#include "CLabel.h"
#include "Communication/SerialPortInfo.h"
#include "QuelmarDlg.h"
#include "Update_Test_Support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace enctest {

// Lets queued calls run until the condition holds; the limit is only a safety net.
template <class F> bool settle_until(F cond, int limit_s = 120)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The ports the enumeration reports, for the time of a test.
struct Enumerated_Ports {
    explicit Enumerated_Ports(std::vector<std::string> paths)
    {
        SerialPortInfo::Set_Enumerator([paths](std::vector<SerialPortInfo::Port_Desc>& out) {
            for (const auto& p : paths) out.push_back({p, p, false, 0, 0});
            return true;
        });
    }
    ~Enumerated_Ports() { SerialPortInfo::Set_Enumerator({}); }
};

struct Dialog_Rig {
    explicit Dialog_Rig(const Temp_Folder& folder) : tmp(folder)
    {
        CQuelmarDlg::Environment env;
        env.settingsFile = tmp.ini();
        env.dumpFile = tmp.dump();
        env.programFolder = tmp.dir;
        env.chooseFile = [this](QWidget*) -> QString {
            ++chooses;
            return QString::fromStdString(chosen);
        };
        env.confirm = [this](QWidget*, const QString&) {
            ++confirms;
            return confirmAnswer;
        };
        env.errorBox = [this](QWidget*, const QString& t) { errors.push_back(t.toStdString()); };
        env.now = [this] { return now; };
        dlg = std::make_unique<CQuelmarDlg>(std::move(env));
    }
    template <class T> T* ctl(const char* id) const { return dlg->findChild<T*>(id); }
    QPushButton* update() const { return ctl<QPushButton>("1002"); }
    QPushButton* import() const { return ctl<QPushButton>("1025"); }
    QComboBox* ports() const { return ctl<QComboBox>("1004"); }
    QComboBox* encoders() const { return ctl<QComboBox>("1026"); }
    CLabel* status() const { return ctl<CLabel>("1007"); }
    std::string status_text() const { return status()->text().toStdString(); }

    // Imports the file through the chooser.
    void import_file(const std::filesystem::path& p)
    {
        chosen = p.string();
        import()->click();
        settle();
    }
    std::filesystem::path write_file(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const auto p = tmp.dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    void select_port(int number)
    {
        const int i = ports()->findData(number);
        ASSERT_GE(i, 0) << number;
        ports()->setCurrentIndex(i);
    }

    const Temp_Folder& tmp;
    std::string chosen;
    int chooses = 0;
    int confirms = 0;
    bool confirmAnswer = true;
    std::vector<std::string> errors;
    std::time_t now = 0;
    std::unique_ptr<CQuelmarDlg> dlg;
};

} // namespace enctest
