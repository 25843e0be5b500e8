// What a window benchmark that starts the main window needs so that nothing modal holds its
// loop: the kernel's USB drivers present whatever this machine has (a missing one gives a
// notice box at the start step), and a prompt that closes every dialog and box at once,
// naming it on stderr, as the user who closes the start's Add Device dialog does.
#pragma once
#include "app/Modal_Prompt.h"
#include "app/USB_Driver.h"

#include <QDialog>
#include <QLabel>

#include <cstdio>
#include <filesystem>

struct Bench_Quiet_Start : Qt_Modal_Prompt {
    explicit Bench_Quiet_Start(const std::filesystem::path& prog)
    {
        std::error_code ec;
        for (const char* module : {"cdc_acm", "usbserial", "cp210x"})
            std::filesystem::create_directories(prog / "kernel/sys" / module, ec);
        roots_before = Get_USB_Driver_Roots();
        Set_USB_Driver_Roots({prog / "kernel/sys", prog / "kernel/lib"});
        before = set_prompt(this);
    }
    ~Bench_Quiet_Start() override
    {
        set_prompt(before);
        Set_USB_Driver_Roots(roots_before);
    }
    Bench_Quiet_Start(const Bench_Quiet_Start&) = delete;
    Bench_Quiet_Start& operator=(const Bench_Quiet_Start&) = delete;

    int exec_dialog(QDialog& d) override
    {
        const QLabel* text = d.findChild<QLabel*>("stMsgMain");
        std::fprintf(stderr, "closed dialog %s%s%s\n", qPrintable(d.objectName()), text ? ": " : "",
                     text ? qPrintable(text->text()) : "");
        return mr::Cancel;
    }
    QMessageBox::StandardButton message_box(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                            QMessageBox::StandardButtons buttons) override
    {
        std::fprintf(stderr, "closed box: %s\n", qPrintable(text));
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
               : buttons.testFlag(QMessageBox::No)   ? QMessageBox::No
                                                     : QMessageBox::Ok;
    }

    Modal_Prompt* before = nullptr;
    USB_Driver_Roots roots_before;
};
