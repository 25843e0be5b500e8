// The message pane at the bottom of the main window: a header with four sections over a
// read-only list of lines in which the program writes short messages for the user. Lines
// are only appended and stay until the pane is cleared. The pane can be hidden (its
// header's last section), is shown again by the next line or by "Show Message", and saves
// itself to a text file of the log folder.
//
// The pane is a panel of its own; the main window places it (below the tool-window area,
// in its splitter, which hides its handle with the pane) and hands it what it needs of
// the window: the images of its image list and the opening of the docked message window.
// User-interface thread only; the core reaches the pane through the UI service (see
// Attach_To).
#pragma once
#include <QDateTime>
#include <QHeaderView>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <string>

class QAction;
class QPlainTextEdit;
class QStandardItemModel;
class Qt_UI_Service;

// The header: tells a drag of a section border (a track event) from the pane's own width
// changes.
class TMsg_Header : public QHeaderView {
    Q_OBJECT
public:
    explicit TMsg_Header(QWidget* parent);
    bool Tracking() const { return tracking_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool tracking_ = false;
};

class TMsg_Pane : public QWidget {
    Q_OBJECT
public:
    // image_of: the picture of an index of the main window's first image list (may be
    // empty: the sections then show their index only as the property "ImageIndex").
    explicit TMsg_Pane(QWidget* parent, std::function<QIcon(int)> image_of = {});
    ~TMsg_Pane() override;

    // Sections of the header, in order.
    enum Section { secLog = 0, secLogFolder = 1, secClear = 2, secHide = 3 };
    static constexpr int kSectionWidth1 = 25, kSectionWidth2 = 28, kSectionWidth3 = 22;
    static constexpr int kImageClear = 23, kImageHide = 18;

    TMsg_Header* hcMsg = nullptr;
    QPlainTextEdit* meErrMsg = nullptr;
    // Alt+C: clears the pane without showing it. The main window adds it to its own
    // actions, so that it works while the pane is hidden.
    QAction* actClearMsg = nullptr;
    // "Show Message", for the main window's popup menu.
    QAction* N19 = nullptr;

    // Opens the docked message window (the main window's Window -> Message Window). Set
    // by the main window; without it Show_Msg_Window only appends to the window.
    std::function<void()> Msg_Window_Click;
    // The moment of a save (tests fix it).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // A line already stamped by the program's Add_Msg_Time: shows the pane when hidden,
    // then appends the line. Never throws; a failure is kept as the last message text.
    void Add_Msg_Time_Line(const std::string& line);
    // "[" + time stamp + "]:" + text, as the program's Add_Msg_Time writes it.
    void Add_Msg_Time(const std::string& text);
    // The text as it is: shows the pane when hidden, then appends it.
    void Add_Msg(const std::string& text);
    // Opens the docked message window and appends the text to it; errors are swallowed.
    void Show_Msg_Window(const std::string& text);
    // Saves every line to "Msg_YYYYMMDD-hh-nn-ss.txt" in the log folder (UTF-8, one line
    // per line, written whole or not at all; the folder is the log's and is not created
    // here); the pane first gets the line naming the file. False after a failure, which
    // the message window reports.
    bool SaveMsg_Auto();
    // The folder the saves go to: the log service's.
    static QString Msg_Save_Dir();
    // The file a save at the moment `t` writes.
    static QString Msg_Save_File(const QDateTime& t);

    // Handlers.
    void N19Click();
    void actClearMsgExecute();
    void hcMsgResize();
    void hcMsgSectionResize(int section);
    void hcMsgSectionClick(int section);
    void hcMsgSectionTrack(int section);

    // The header's text of a section and the image index it shows (-1 for none).
    QString Section_Text(int section) const;
    int Section_Image(int section) const;

    // Makes the pane the destination of the core's pane lines, texts and saves; the pane
    // leaves the service again when it is destroyed.
    void Attach_To(Qt_UI_Service* service);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QStandardItemModel* sections_ = nullptr;
    Qt_UI_Service* service_ = nullptr;
    bool resizing_ = false;
};
