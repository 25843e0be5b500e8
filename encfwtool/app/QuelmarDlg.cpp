#include "QuelmarDlg.h"

#include "CLabel.h"
#include "Communication/SerialPortInfo.h"
#include "Dialog_Units.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "platform/WholeFile.h"
#include "settings/Encoder_Codes.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

const QColor kBackground(240, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 100, 0);
constexpr int kPlainPorts = 50;

QString default_choose(QWidget* parent)
{
    QFileDialog d(parent, "Please select bin File", QCoreApplication::applicationDirPath(), "BIN File(*.bin)");
    d.setFileMode(QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.selectFile("Finware.bin");
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front();
}

bool default_confirm(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, parent->windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void default_error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, parent->windowTitle(), text);
}

// "%Y %b %d %H:%M:%S" with the C locale's month names, whatever the user's locale.
QString time_text(std::time_t t)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d %s %02d %02d:%02d:%02d", tm.tm_year + 1900, months[tm.tm_mon % 12],
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return QString::fromLatin1(buf);
}

void put_u16(std::string& s, uint16_t v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

void put_u32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

} // namespace

CQuelmarDlg::CQuelmarDlg(QWidget* parent) : CQuelmarDlg(Environment{}, parent) {}

CQuelmarDlg::CQuelmarDlg(Environment env, QWidget* parent) : QDialog(parent), env_(std::move(env)), hidden_(this)
{
    if (!env_.chooseFile) env_.chooseFile = default_choose;
    if (!env_.confirm) env_.confirm = default_confirm;
    if (!env_.errorBox) env_.errorBox = default_error;
    if (!env_.now) env_.now = [] { return std::time(nullptr); };
    if (env_.programFolder.empty())
        env_.programFolder = QCoreApplication::applicationDirPath().toStdString();
    update_ = std::make_unique<encfw::Firmware_Update>(*this, env_.factory);

    // Template 102.
    setObjectName("102");
    setFont(template_font(QString::fromUtf8("新細明體"), 12));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const Dialog_Units du(font());

    auto* groupUi = new QGroupBox("User Interface", this);
    groupUi->setGeometry(du.rect(160, 7, 164, 90));
    auto* groupStatus = new QGroupBox("Status Message", this);
    groupStatus->setGeometry(du.rect(8, 7, 150, 90));
    auto text = [&](const char* t, int x, int y, int w, int h) {
        auto* l = new QLabel(t, this);
        l->setGeometry(du.rect(x, y, w, h));
    };
    text("USB port : ", 166, 24, 32, 8);
    text("Encoder Barcode : ", 165, 45, 54, 8);
    text("Encoder ID :", 256, 24, 38, 9);

    update_btn_ = new QPushButton("Update Firmware", this);
    update_btn_->setObjectName("1002");
    update_btn_->setGeometry(du.rect(232, 69, 57, 19));
    update_btn_->setDefault(true);
    update_btn_->setAutoDefault(true);

    status_ = new CLabel(this);
    status_->setObjectName("1007");
    status_->setGeometry(du.rect(13, 24, 139, 67));

    progress_ = new QProgressBar(this);
    progress_->setObjectName("1008");
    progress_->setGeometry(du.rect(12, 100, 313, 12));
    progress_->setRange(0, 100);
    progress_->setValue(0);

    ports_ = new QComboBox(this);
    ports_->setObjectName("1004");
    ports_->setEditable(false);
    // The template's box whatever its entries: a box sized to its contents would grow over
    // the "Encoder ID :" label once a port above 50 is listed with its device path. The
    // drop-down list is widened instead (fill_port_list), so such an entry reads whole.
    ports_->setGeometry(du.rect(198, 23, 39, 12));
    ports_->setFixedSize(ports_->size());
    ports_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    barcode_ = new QLineEdit(this);
    barcode_->setObjectName("1005");
    barcode_->setGeometry(du.rect(222, 44, 75, 12));
    barcode_->setAlignment(Qt::AlignCenter);
    barcode_->setEnabled(false);

    import_btn_ = new QPushButton("Import .bin File", this);
    import_btn_->setObjectName("1025");
    import_btn_->setGeometry(du.rect(173, 69, 56, 20));
    import_btn_->setAutoDefault(false);

    encoders_ = new QComboBox(this);
    encoders_->setObjectName("1026");
    encoders_->setEditable(true);
    // Typed text never becomes an entry: the box always keeps a selected entry.
    encoders_->setInsertPolicy(QComboBox::NoInsert);
    encoders_->setGeometry(du.rect(294, 23, 25, 12));

    const int clientH = du.y(121);
    bar_ = new QStatusBar(this);
    bar_->setSizeGripEnabled(false);
    panes_[0] = new QLabel(QString::fromUtf8("版本"), bar_);
    panes_[0]->setObjectName("pane0");
    panes_[1] = new QLabel(QString::fromUtf8("時間"), bar_);
    panes_[1]->setObjectName("pane1");
    bar_->addWidget(panes_[0]);
    bar_->addWidget(panes_[1], 1);
    setFixedSize(du.x(336), clientH + bar_->sizeHint().height());

    timer_ = new QTimer(this);
    timer_->setObjectName(QString::number(kTimerId));

    connect(update_btn_, &QPushButton::clicked, this, [this] { guarded([this] { OnBnClickedUpdateFirmware(); }); });
    connect(import_btn_, &QPushButton::clicked, this, [this] { guarded([this] { OnBnClickedImportBin(); }); });
    connect(encoders_->lineEdit(), &QLineEdit::editingFinished, this, [this] { guarded([this] { keep_encoder_selection(); }); });
    connect(timer_, &QTimer::timeout, this, [this] { guarded([this] { OnTimer(kTimerId); }); });

    OnInitDialog();
}

CQuelmarDlg::~CQuelmarDlg()
{
    // A run still going (the program is ending) is stopped and waited for; what it posts
    // afterwards is dropped with this object.
    if (worker_.joinable()) {
        update_->Request_Stop();
        worker_.join();
    }
}

template <class F> void CQuelmarDlg::guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        env_.errorBox(this, QString::fromStdString(e.what()));
    } catch (...) {
        env_.errorBox(this, "Unexpected error");
    }
}

void CQuelmarDlg::OnInitDialog()
{
    // No About item: the window manager owns the system menu here.
    layout_status_bar();
    timer_->start(1000);
    setWindowTitle(QString("( Vel protocol ) Encoder ASIC Firmware Update L") + kVersion);
    status_->SetBkColor(kBackground);
    hidden_.m_WithoutPLC = 1;
    hiddenOpen_ = false;
    // [PortMap] first, so the list's numbers reach the devices it names.
    encfw::register_port_map(env_.settingsFile);
    fill_port_list();
    for (int i = 0; i <= 15; ++i) encoders_->addItem(QString::asprintf(" %02d", i), i);
    encoders_->setCurrentIndex(0);
    encoderId_ = 0;
    imageLoaded_ = 0;
    show_status_now("Encoder ASIC Firmware Update Tool", 3);
    update_btn_->setEnabled(false);
}

void CQuelmarDlg::fill_port_list()
{
    for (int n = 1; n <= kPlainPorts; ++n) ports_->addItem(QString::asprintf(" COM %02d", n), n);
    // Present ports numbered above the plain ones (the drive's USB port among them), with
    // their device paths, so they can be chosen without a [PortMap] entry.
    std::vector<int> present;
    SerialPortInfo info;
    if (info.Get_Present_Ports(present)) {
        std::sort(present.begin(), present.end());
        present.erase(std::unique(present.begin(), present.end()), present.end());
        for (int n : present) {
            if (n <= kPlainPorts) continue;
            ports_->addItem(QString::asprintf(" COM %02d  ", n) + QString::fromStdString(platform::port_path(n)), n);
        }
    }
    ports_->setCurrentIndex(0);
    int widest = 0;
    const QFontMetrics fm(ports_->view()->font());
    for (int i = 0; i < ports_->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(ports_->itemText(i)));
    ports_->view()->setMinimumWidth(widest + 2 * fm.averageCharWidth() +
                                    ports_->view()->verticalScrollBar()->sizeHint().width());
}

void CQuelmarDlg::layout_status_bar()
{
    const int h = bar_->sizeHint().height();
    bar_->setGeometry(0, height() - h, width(), h);
    panes_[0]->setFixedWidth(width() * 82 / 100);
}

void CQuelmarDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (bar_) layout_status_bar();
}

int CQuelmarDlg::PortNumber() const
{
    return ports_->currentData().toInt();
}

int CQuelmarDlg::EncoderId() const
{
    return std::max(0, encoders_->currentIndex());
}

void CQuelmarDlg::keep_encoder_selection()
{
    const QString typed = encoders_->currentText().trimmed();
    int found = -1;
    bool isNumber = false;
    const int v = typed.toInt(&isNumber, 10);
    if (isNumber && v >= 0 && v < encoders_->count()) found = v;
    for (int i = 0; found < 0 && i < encoders_->count(); ++i)
        if (encoders_->itemText(i).trimmed() == typed) found = i;
    if (found >= 0) encoders_->setCurrentIndex(found);
    if (encoders_->currentIndex() < 0) encoders_->setCurrentIndex(0);
    // The box shows the entry the run takes.
    encoders_->setEditText(encoders_->itemText(encoders_->currentIndex()));
}

void CQuelmarDlg::OnTimer(int id)
{
    if (id != kTimerId) return;
    panes_[0]->setText(kVersion);
    panes_[1]->setText(time_text(env_.now()));
    panes_[0]->repaint();
    panes_[1]->repaint();
}

void CQuelmarDlg::OnBnClickedImportBin()
{
    if (running_) return;
    const QString file = env_.chooseFile(this);
    if (file.isEmpty()) return;
    encfw::Image_Import imp = encfw::import_image(std::filesystem::path(file.toStdString()));
    if (!imp.ok) {
        // A refused file leaves no image behind: the status no longer names one.
        image_.clear();
        imageLoaded_ = 0;
        update_btn_->setEnabled(false);
        show_status_now(QString::fromStdString(imp.status), 1);
        update_btn_->setEnabled(false);
        return;
    }
    image_ = std::move(imp.words);
    show_status_now(QString::fromStdString(imp.status), 3);
    imageLoaded_ = 1;
    update_btn_->setEnabled(true);
}

void CQuelmarDlg::OnBnClickedUpdateFirmware()
{
    keep_encoder_selection();
    if (running_ || !imageLoaded_) return;
    if (worker_.joinable()) worker_.join();

    progress_->setValue(0);
    show_status_now(" ", 3);
    update_btn_->setEnabled(false);
    import_btn_->setEnabled(false);
    result_ = 0;
    stopFlag_ = 0;
    // Before the thread: a close box pressed from now on stops this run, even before the
    // thread has begun it.
    update_->Prepare_Run();
    writing_ = false;
    closeAfterRun_ = false;
    stopInWrite_ = false;

    encfw::Update_Request rq;
    rq.port = PortNumber();
    encoderId_ = uint8_t(EncoderId());
    rq.encoderId = encoderId_;
    rq.image = image_;
    rq.codesFile = env_.settingsFile;
    rq.dumpFile = env_.dumpFile;
    ports_->setEnabled(false);
    encoders_->setEnabled(false);

    running_ = true;
    worker_ = std::thread([this, rq = std::move(rq)] {
        std::string failure;
        bool stopped = false;
        try {
            stopped = update_->Run(rq).stopped;
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "Unexpected error";
        }
        post([this, failure, stopped] {
            if (!failure.empty()) {
                show_status_now(QString::fromStdString(failure), 1);
                update_btn_->setEnabled(true);
            }
            run_ended(stopped);
        });
    });
}

void CQuelmarDlg::run_ended(bool stopped)
{
    if (worker_.joinable()) worker_.join();
    running_ = false;
    writing_ = false;
    import_btn_->setEnabled(true);
    if (closeAfterRun_) QDialog::done(QDialog::Rejected);
    else if (stopped && stopInWrite_) update_btn_->setEnabled(imageLoaded_ != 0);
}

void CQuelmarDlg::OnStopRequest()
{
    stopFlag_ = 1;
    update_->Request_Stop();
}

void CQuelmarDlg::OnHotKey()
{
    if (hiddenOpen_) return;
    hiddenOpen_ = true;
    hidden_.exec();
    hiddenOpen_ = false;
}

void CQuelmarDlg::closeEvent(QCloseEvent* e)
{
    if (!running_) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    if (closeAfterRun_ || stopInWrite_) return;   // already stopping
    if (writing_) {
        if (!env_.confirm(this, "The encoder is being written. Stopping now leaves it without valid firmware.\n"
                                "Stop the update?"))
            return;
        // The encoder is left without valid firmware: the dialog stays to say the update
        // stopped, and to run it again.
        stopInWrite_ = true;
    } else {
        closeAfterRun_ = true;
    }
    OnStopRequest();
}

void CQuelmarDlg::reject()
{
    // Escape does nothing during a run; the close box stops it.
    if (running_) return;
    QDialog::reject();
}

// ---- display services ----

void CQuelmarDlg::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(
        this, [this, f = std::move(f)] { guarded(f); }, Qt::QueuedConnection);
}

void CQuelmarDlg::show_status_now(const QString& text, int kind)
{
    status_->SetBkColor(kBackground);
    switch (kind) {
    case 1:
        status_->SetText(text).SetTextColor(kRed).SetFontSize(14);
        update_btn_->setEnabled(true);
        break;
    case 2:
        status_->SetText(text).SetTextColor(kBlue).SetFontSize(14);
        break;
    case 3:
        status_->SetText(text).SetTextColor(kGreen).SetFontSize(16);
        break;
    default:
        break;
    }
}

void CQuelmarDlg::ShowStatus(const std::string& text, int kind)
{
    post([this, text, kind] {
        const QString t = QString::fromStdString(text);
        if (kind == 3 && t.startsWith("Page ") && t.endsWith("write to RAM")) writing_ = true;
        if (kind == 3 && t == "Review Data...") writing_ = false;
        show_status_now(t, kind);
    });
}

void CQuelmarDlg::ShowError(int code, const std::string& text)
{
    post([this, code, text] {
        result_ = code;
        show_status_now(QString::fromStdString(text), 1);
    });
}

void CQuelmarDlg::SetUpdateEnabled(bool enabled)
{
    post([this, enabled] { update_btn_->setEnabled(enabled); });
}

void CQuelmarDlg::CloseAfterSuccess()
{
    // The dialog closes once the run's thread has ended.
    post([this] {
        closeAfterRun_ = true;
        if (!running_) QDialog::done(QDialog::Rejected);
    });
}

void CQuelmarDlg::SetProgress(int percent)
{
    post([this, percent] { progress_->setValue(std::clamp(percent, 0, 100)); });
}

// ---- operations no control invokes ----

int CQuelmarDlg::LoadUserSettings()
{
    std::error_code ec;
    std::filesystem::remove(env_.programFolder / "Result.txt", ec);
    const std::filesystem::path file = env_.programFolder / "UserSet.ini";
    {
        std::ifstream probe(file, std::ios::binary);
        if (!probe || std::filesystem::is_directory(file, ec)) {
            result_ = 407;
            return 0;
        }
    }
    platform::IniFile ini(file);
    drivePort_ = ini.ReadInteger("Drive COM Port", "COMPort", 0);
    plcPort_ = ini.ReadInteger("PLC COM Port", "COMPort", 0);
    plcPort_ = 0;
    hidden_.m_WithoutPLC = 1;
    auto text = [&](const char* section, const char* key) {
        std::string s = ini.ReadString(section, key, "NULL");
        if (s.size() > 259) s.resize(259);
        return s;
    };
    plcIoNum_ = text("PLC IO Num", "IO");
    plcProtocol_ = text("PLC Protocal", "Protocal");
    plcBaudRate_ = text("PLC BaudRate", "BaudRate");
    ports_->setCurrentIndex(drivePort_ - 1);
    return 1;
}

bool CQuelmarDlg::SaveBitmapFile(const QImage& bitmap, const std::filesystem::path& path)
{
    if (bitmap.isNull()) return false;
    const uint32_t rowBytes = uint32_t(bitmap.bytesPerLine());
    const uint32_t pixelBytes = rowBytes * uint32_t(bitmap.height());
    std::string out;
    out.reserve(58 + pixelBytes);
    out += "BM";
    put_u32(out, 58 + pixelBytes);
    put_u32(out, 0);   // two reserved words
    put_u32(out, 58);
    put_u32(out, 40);
    put_u32(out, uint32_t(bitmap.width()));
    put_u32(out, uint32_t(bitmap.height()));
    put_u16(out, 1);
    put_u16(out, uint16_t(bitmap.depth()));
    put_u32(out, 0);   // no compression
    put_u32(out, pixelBytes);
    put_u32(out, 8000);
    put_u32(out, 8000);
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, 0);   // the four bytes after the info header
    for (int row = bitmap.height() - 1; row >= 0; --row)
        out.append(reinterpret_cast<const char*>(bitmap.constScanLine(row)), rowBytes);
    return platform::write_whole_file(path.string(), out);
}

void CQuelmarDlg::LinearInterpolate(const double* xs, int n, const double* ys, const double* queries, int m,
                                    double* out)
{
    if (!xs || !ys || !queries || !out || n <= 0 || m <= 0) return;
    std::vector<double> k(size_t(n), 0.0), b(size_t(n), 0.0);
    for (int i = 0; i + 1 < n; ++i) {
        const double dx = xs[i + 1] - xs[i];
        k[size_t(i)] = dx != 0 ? (ys[i + 1] - ys[i]) / dx : 0.0;
        b[size_t(i)] = ys[i] - k[size_t(i)] * xs[i];
    }
    if (n >= 2) {
        k[size_t(n - 1)] = k[size_t(n - 2)];
        b[size_t(n - 1)] = b[size_t(n - 2)];
    } else {
        b[0] = ys[0];
    }
    for (int j = 0; j < m; ++j) {
        int best = -1;
        double bestD = 65536.0;
        for (int i = 0; i < n; ++i) {
            const double d = queries[j] - xs[i];
            if (d >= 0 && d < bestD) {
                bestD = d;
                best = i;
            }
        }
        out[j] = best < 0 ? 65536.0 : k[size_t(best)] * queries[j] + b[size_t(best)];
    }
}

int CQuelmarDlg::Round(double v)
{
    return int(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}
