#include "tools/logtool/TLog_Tool_F.h"

#include "Communication/BASE_COMM.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "device/Selected_Device.h"
#include "platform/WholeFile.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <fstream>
#include <iterator>

TLog_Tool_F::TLog_Tool_F(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName("Log_Tool_F");
    setWindowTitle("Log Tool");
    setAttribute(Qt::WA_DeleteOnClose);   // closing frees it; the registry forgets it
    Open_Url = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    auto* top = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    top->addWidget(split);
    auto* panel = new QWidget(split);
    auto* pl = new QVBoxLayout(panel);
    auto* row = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(text, panel);
        b->setObjectName(name);
        row->addWidget(b);
    };
    button(Button1, "Button1", "File");
    button(Button2, "Button2", "Current Log");
    button(Button3, "Button3", "Save");
    button(Button4, "Button4", "Open Containing Folder");
    button(Button5, "Button5", "Clear Current Log File");
    CheckBox1 = new QCheckBox("Enable COM log", panel);
    CheckBox1->setObjectName("CheckBox1");
    row->addWidget(CheckBox1);
    row->addStretch(1);
    pl->addLayout(row);
    Edit1 = new QLineEdit("Edit1", panel);
    Edit1->setObjectName("Edit1");
    pl->addWidget(Edit1);
    RichEdit1 = new QPlainTextEdit("RichEdit1", split);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    split->setStretchFactor(1, 1);
    resize(900, 600);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
}

void TLog_Tool_F::Load(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in) return MyShowMessage("Unable to open " + path.toStdString(), "");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return MyShowMessage("Unable to read " + path.toStdString(), "");
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArray::fromStdString(bytes));
    bLatin1 = utf8.hasError();
    if (bLatin1) text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    RichEdit1->setPlainText(text);
    Edit1->setText(path);
}

void TLog_Tool_F::Button1Click()
{
    const QString folder = QString::fromStdString(ErrMsg::Log_File_Path().parent_path().string());
    const QString path = prompt().open_file_name(this, "", folder, "All files (*)");
    if (!path.isEmpty()) Load(path);
}

void TLog_Tool_F::Button2Click() { Load(QString::fromStdString(ErrMsg::Log_File_Path().string())); }

void TLog_Tool_F::Button3Click()
{
    if (prompt().message_box(this, QMessageBox::Question, App_Title(), "Sure to Save?", QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    const QString text = RichEdit1->toPlainText();
    const QByteArray bytes = bLatin1 ? text.toLatin1() : text.toUtf8();
    std::string why;
    // The user's own file: whatever path Edit1 holds, written whole.
    if (!platform::write_whole_file(Edit1->text().toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())), &why))
        MyShowMessage("Unable to save " + Edit1->text().toStdString() + ": " + why, "");
}

void TLog_Tool_F::Button4Click()
{
    Open_Url(QUrl::fromLocalFile(QString::fromStdString(ErrMsg::Log_File_Path().parent_path().string())));
}

void TLog_Tool_F::Button5Click()
{
    if (prompt().message_box(this, QMessageBox::Question, App_Title(), "Sure to Clear Log?",
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    ErrMsg::Clear_Trace();
}

void TLog_Tool_F::CheckBox1Click()
{
    // The device selected at the moment of the click.
    BASE_COMM* link = selectedDevice ? selectedDevice->Get_Comm() : nullptr;
    if (!link) {
        CheckBox1->setChecked(false);
        return MyShowMessage(selectedDevice ? "It's off-line!" : "No device is selected!", "");
    }
    link->bEnableLogTxRx = CheckBox1->isChecked();
}
