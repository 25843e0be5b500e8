/*
 * Builds a dock with a button row above a read-only text pane and publishes it through the global
 * Message_F. Callers reach it through Show_Msg_Window, which first asks the installed form host to
 * open the window and then appends the text if a window exists. Showing the dock from the program
 * also reloads its captions.
 */
#include "app/TMessage_F.h"

#include "app/IniCfg_Caption.h"
#include "app/Qt_App_Form_Registry.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TMessage_F* Message_F = nullptr;

TMessage_F::TMessage_F(QWidget* owner) : QDockWidget("Message", owner)
{
    Message_F = this;
    vcl::tag_form(this, "TMessage_F", "Message_F");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* body = new QWidget(this);
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(body);
    vcl::tag(Panel1, "TPanel", "Panel1");
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(2, 2, 2, 2);
    btnClear = new QPushButton("clean", Panel1);
    vcl::tag(btnClear, "TButton", "btnClear");
    top->addWidget(btnClear);
    top->addStretch(1);
    MemoMSG = new QPlainTextEdit(body);
    MemoMSG->setObjectName("MemoMSG");
    MemoMSG->setReadOnly(true);
    // The dock is as narrow as the project tree: a long line (a compare's "name : value
    // <==> value", a file's path) wraps at the pane's width, so that it reads whole
    // without scrolling sideways; a path without spaces wraps anywhere.
    MemoMSG->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemoMSG->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    MemoMSG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoMSG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f = MemoMSG->font();
    f.setBold(true);
    MemoMSG->setFont(f);
    QPalette pal = MemoMSG->palette();
    pal.setColor(QPalette::Text, Qt::black);
    MemoMSG->setPalette(pal);
    lay->addWidget(Panel1);
    lay->addWidget(MemoMSG, 1);
    setWidget(body);
    connect(btnClear, &QPushButton::clicked, this, &TMessage_F::btnClearClick);
    // A floating message window stays above the others.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // Changing a window flag makes Qt hide the widget, so a dock that has just been floated
        // must be shown again. That show also passes through showEvent and reloads the captions.
        setWindowFlag(Qt::WindowStaysOnTopHint, floating);
        if (floating) show();
    });
}

TMessage_F::~TMessage_F()
{
    // The global is cleared only while it still names this object, so destroying an older window
    // leaves a newer one registered.
    if (Message_F == this) Message_F = nullptr;
}

void TMessage_F::FormActivate()
{
    IniCfg_Caption::LoadCaption(this, "Message_F");
}

void TMessage_F::showEvent(QShowEvent* e)
{
    QDockWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and need no new captions.
    if (!e->spontaneous()) FormActivate();
}

void TMessage_F::Add_Msg(const std::string& text)
{
    MemoMSG->appendPlainText(QString::fromStdString(text));
}

void TMessage_F::btnClearClick()
{
    MemoMSG->clear();
}

void Show_Msg_Window(const std::string& text)
{
    try {
        if (const auto& open = Installed_Form_Host().show_msg_window) open();
        // Message_F is read after open() has run, so a window registered during that call still
        // receives the text. With no window the text is dropped.
        if (Message_F) Message_F->Add_Msg(text);
    } catch (...) {
    }
}
