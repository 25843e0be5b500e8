// The updater's main dialog: port and encoder id, image import, the update run with its
// status texts and progress, and a status bar with the version and the local time.
//
// A run goes on a thread the dialog owns. The run reaches the controls only through the
// display services, which the dialog carries out on its own thread (queued calls), and it
// works on a copy of the image. Closing the dialog during a run stops the run (after a
// confirmation once the encoder is being written); the dialog closes when the thread has
// ended. A run stopped in its write pass leaves the encoder without valid firmware, so
// then the dialog stays, showing "Stop updating" with Update enabled again, for the
// update to be run anew.
#pragma once
#include "EnableFuncition.h"
#include "update/Firmware_Image.h"
#include "update/Firmware_Update.h"

#include <QDialog>
#include <QImage>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CLabel;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QLabel;
class QTimer;

class CQuelmarDlg : public QDialog, public encfw::Update_Display {
    Q_OBJECT
public:
    // What the dialog reaches outside itself; tests replace parts of it.
    struct Environment {
        // encfwtool.ini: guard codes (read at each run) and [PortMap] (registered when
        // the dialog is made, before the port list is filled).
        std::filesystem::path settingsFile = encfw::settings_file();
        // The verified read-back.
        std::filesystem::path dumpFile = "RAM_Verify2.bin";
        // The folder of "UserSet.ini" and "Result.txt".
        std::filesystem::path programFolder;
        encfw::Protocol_Factory factory = encfw::default_protocol_factory();
        // The image file to import; an empty text when the user cancels.
        std::function<QString(QWidget*)> chooseFile;
        // Asks before a run is stopped; true to stop.
        std::function<bool(QWidget*, const QString&)> confirm;
        // Shows an error the program did not expect.
        std::function<void(QWidget*, const QString&)> errorBox;
        // The local time shown in the status bar.
        std::function<std::time_t()> now;
    };

    static constexpr const char* kVersion = " v20.3";
    static constexpr int kTimerId = 100;

    explicit CQuelmarDlg(QWidget* parent = nullptr);
    explicit CQuelmarDlg(Environment env, QWidget* parent = nullptr);
    ~CQuelmarDlg() override;

    // ---- display services (any thread) ----
    void ShowStatus(const std::string& text, int kind) override;
    void ShowError(int code, const std::string& text) override;
    void SetUpdateEnabled(bool enabled) override;
    void CloseAfterSuccess() override;
    void SetProgress(int percent) override;

    // ---- state ----
    bool Running() const { return running_; }
    int Result() const { return result_; }
    bool ImageLoaded() const { return imageLoaded_ != 0; }
    const std::vector<uint16_t>& Image() const { return image_; }
    // The port number and encoder id of the current selections.
    int PortNumber() const;
    int EncoderId() const;
    // The dialog's parts, by control id.
    CLabel* StatusLabel() const { return status_; }
    QStatusBar* StatusBar() const { return bar_; }
    QLabel* Pane(int i) const { return panes_[i]; }
    EnableFuncition& Hidden() { return hidden_; }

    // ---- operations no control of the dialog invokes ----
    // Reads "UserSet.ini" of the program folder (deleting "Result.txt" there first): the
    // drive's port selects its entry of the port list. 0 when the file cannot be opened
    // (result 407), else 1.
    int LoadUserSettings();
    // Writes the image as an uncompressed .bmp (14-byte file header, 40-byte info header
    // and 4 zero bytes, rows from the last to the first). False when the file cannot be
    // created or the image has no pixels.
    static bool SaveBitmapFile(const QImage& bitmap, const std::filesystem::path& path);
    // Piecewise-linear interpolation over n breakpoints; a query with no breakpoint below
    // it within 65,536 gives 65,536.
    static void LinearInterpolate(const double* xs, int n, const double* ys, const double* queries, int m, double* out);
    // Half away from zero.
    static int Round(double v);

public slots:
    void OnBnClickedUpdateFirmware();
    void OnBnClickedImportBin();
    void OnStopRequest();
    void OnTimer(int id);
    void OnHotKey();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnInitDialog();
    void fill_port_list();
    void show_status_now(const QString& text, int kind);
    void keep_encoder_selection();
    void run_ended(bool stopped);
    void post(std::function<void()> f);
    // Runs f; an exception becomes the error box.
    template <class F> void guarded(F&& f);
    void layout_status_bar();

    Environment env_;
    std::unique_ptr<encfw::Firmware_Update> update_;
    std::thread worker_;
    bool running_ = false;
    bool writing_ = false;        // the run has begun writing the encoder
    bool closeAfterRun_ = false;  // the user closed the dialog during the run
    bool stopInWrite_ = false;    // the user stopped the run in its write pass: the dialog stays
    int result_ = 0;
    int stopFlag_ = 0;
    int drivePort_ = 0, plcPort_ = 0;
    std::string plcIoNum_, plcProtocol_, plcBaudRate_;
    std::vector<uint16_t> image_;
    uint8_t imageLoaded_ = 0;
    uint8_t encoderId_ = 0;
    bool hiddenOpen_ = false;
    EnableFuncition hidden_;

    QPushButton* update_btn_ = nullptr;   // 1002
    QComboBox* ports_ = nullptr;          // 1004
    QLineEdit* barcode_ = nullptr;        // 1005
    CLabel* status_ = nullptr;            // 1007
    QProgressBar* progress_ = nullptr;    // 1008
    QPushButton* import_btn_ = nullptr;   // 1025
    QComboBox* encoders_ = nullptr;       // 1026
    QStatusBar* bar_ = nullptr;
    QLabel* panes_[2] = {nullptr, nullptr};
    QTimer* timer_ = nullptr;
};
