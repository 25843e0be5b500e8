// The window gallery's verdict fed windows planted with its faults, each beside the same
// window without the fault: the boxes and error lines a window's opening gives, texts cut
// or shortened out of reach, ranges and pictures, and a dialog under another window. Their
// pictures go to the gallery folder's verdict_tests/.
#include "Gallery_Fixture.h"


// The verdict itself: a window that opens an error box, or whose opening writes an error
// line to the log pane, fails unless the expected boxes name that box; an ordinary line
// and a window that opens quietly pass.
TEST_F(Gallery, VerdictFailsAWindowThatOpensAnErrorBoxOrWritesAnErrorLine)
{
    judge_only_ = true;
    expected_reports_.push_back({"Test window-expected", "^Mind the moving axis!$", "its safety notice"});
    const auto message_box = [](QMessageBox::Icon icon, const char* text) {
        return [icon, text] { prompt().message_box(nullptr, icon, "Vadoz", text, QMessageBox::Ok); };
    };
    struct Case {
        const char* window;
        std::function<void()> opening;
        bool passes;
        bool message_box = false;   // a standard message box, pictured and judged in its picture
    };
    const std::vector<Case> cases = {
        {"Test window-quiet", [] {}, true},
        {"Test window-box", [] { MyShowMessage("Loading the settings file failed!"); }, false},
        {"Test window-warning", [] { MyShowMessage_Dlg("Out of the group range!"); }, false},
        {"Test window-error line", [] { Add_Msg_Time("MMGT : nAxis <0 !"); }, false},
        {"Test window-missing object", [] { Add_Msg_Time("The axis doesn't exist!"); }, false},
        {"Test window-ordinary line", [] { Add_Msg_Time("Connected to the drive."); }, true},
        {"Test window-expected", [] { MyShowMessage("Mind the moving axis!"); }, true},
        {"Test window-message box", message_box(QMessageBox::Warning, "Loading the settings file failed!"), false, true},
        {"Test window-expected-message box", message_box(QMessageBox::Information, "Mind the moving axis!"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        verdicts_.clear();
        QWidget window;
        window.setWindowTitle(c.window);
        window.resize(300, 200);
        ASSERT_TRUE(open_and_picture(c.window, [&] {
            window.show();
            c.opening();
            return true;
        }));
        ASSERT_FALSE(verdicts_.empty());
        bool passed = true;
        for (const auto& [name, ok] : verdicts_) passed = passed && ok;
        EXPECT_EQ(passed, c.passes);
        if (c.message_box) {
            const std::string box = std::string(c.window) + "-MessageBox";
            const auto it = std::find_if(verdicts_.begin(), verdicts_.end(), [&](const auto& v) { return v.first == box; });
            ASSERT_NE(it, verdicts_.end()) << "the message box was pictured";
            EXPECT_EQ(it->second, c.passes) << "the box is judged in its own picture";
            EXPECT_TRUE(std::filesystem::exists(verdict_test_dir() / (file_name_of(box) + ".png")));
        }
    }
}

// The machine's checks in the verdict: a text that needs more room than its widget gives it
// (a label, a word-wrapped label, a button, a check box, a caption of a diagram that draws
// itself, or a block drawn past the diagram's edge, or a number a plot writes into its
// picture past the part of it that its label shows) fails its window, naming the text; so
// does a window whose frame reaches past the screen. The same widgets with their room pass.
TEST_F(Gallery, VerdictFailsACutTextAndAWindowPastTheScreen)
{
    judge_only_ = true;
    const QString axis = "Choose the axis to operate";
    const QString mode = "0: Disable Auto Resonance Suppression Mode";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A combo box of that width (0: the width it asks for); its list kept that narrow when
    // `list_width` is given.
    const auto combo = [&](QComboBox* c, int width, int list_width = 0) {
        c->addItems({mode, "1: Enable"});
        c->setGeometry(10, 10, width ? width : c->sizeHint().width(), 24);
        if (list_width) c->view()->window()->setMaximumWidth(list_width);
        return c;
    };
    // A plot's 200 x 100 picture, black with a grid line, that writes a number at (x, 40) in
    // the plot's font, shown on a label `label_width` wide.
    const auto plot = [](QWidget& w, int x, int label_width) {
        Scope_Qt_Canvas canvas;
        canvas.Set_Size(200, 100);
        canvas.Set_Pen_Color(0x808080);
        canvas.Move_To(10, 50);
        canvas.Line_To(110, 50);
        canvas.Set_Font_Size(7);
        canvas.Set_Font_Color(0x808080);
        canvas.Set_Brush_Color(0);
        canvas.Text_Out(x, 40, "35302000");
        auto* l = new QLabel(&w);
        l->setObjectName("imgPlot");
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(10, 10, label_width, 100);
        canvas.Show_On(l);
    };
    // A table whose first column is 60 pixels wide, its first cell holding the text.
    const auto table = [](QWidget& w, const QString& text) {
        auto* t = new QTableWidget(3, 2, &w);
        t->setGeometry(10, 10, 280, 150);
        t->setColumnWidth(0, 60);
        t->setItem(0, 0, new QTableWidgetItem(text));
        t->setItem(1, 0, new QTableWidgetItem("12"));
        return t;
    };
    const std::vector<Test_Window> cases = {
        {"Test window-label with its room", [&](QWidget& w) { new QLabel(axis, &w); }, nullptr},
        {"Test window-squeezed label", [&](QWidget& w) { (new QLabel(axis, &w))->setGeometry(10, 10, 100, 20); },
         "'Choose the axis to operate'"},
        {"Test window-wrapped label with its room",
         [&](QWidget& w) {
             auto* l = new QLabel(axis, &w);
             l->setWordWrap(true);
             l->setGeometry(10, 10, 120, 60);
         },
         nullptr},
        {"Test window-wrapped label one line high",
         [&](QWidget& w) {
             auto* l = new QLabel(axis, &w);
             l->setWordWrap(true);
             l->setGeometry(10, 10, 120, 18);
         },
         "'Choose the axis to operate'"},
        {"Test window-squeezed rich text",
         [&](QWidget& w) { (new QLabel("<b>" + axis + "</b>", &w))->setGeometry(10, 10, 100, 20); }, "'<b>Choose"},
        {"Test window-squeezed button",
         [](QWidget& w) { (new QPushButton("Write all item in this page", &w))->setGeometry(10, 10, 90, 28); },
         "'Write all item in this page'"},
        {"Test window-squeezed check box", [](QWidget& w) { (new QCheckBox("disabled", &w))->setGeometry(10, 10, 40, 20); },
         "'disabled'"},
        {"Test window-diagram with room",
         [](QWidget& w) { (new DiagramImage(&w, "Image1", 200, 100))->Add_Block({10, 10, 140, 40}, "Speed Integral Compensation"); },
         nullptr},
        {"Test window-diagram caption too long",
         [](QWidget& w) { (new DiagramImage(&w, "Image1", 200, 100))->Add_Block({10, 10, 40, 20}, "Speed Integral Compensation"); },
         "'Speed Integral Compensation'"},
        {"Test window-diagram block past its edge",
         [](QWidget& w) { (new DiagramImage(&w, "Image1", 200, 100))->Add_Block({10, 80, 60, 40}, "1/s"); }, "drawing cut"},
        // A plot's number written into its picture: whole, past the picture's edge, and
        // whole in the picture but past the edge of a label narrower than its picture.
        {"Test window-plot with its labels whole", [&](QWidget& w) { plot(w, 120, 200); }, nullptr},
        {"Test window-plot label past its picture's edge", [&](QWidget& w) { plot(w, 170, 200); },
         "plot text cut: QLabel imgPlot writes '35302000'"},
        {"Test window-plot label past its narrower label's edge", [&](QWidget& w) { plot(w, 120, 150); },
         "plot text cut: QLabel imgPlot writes '35302000'"},
        {"Test window-past the screen", [&](QWidget& w) { w.move(screen.left() + 10, screen.bottom() - 100); },
         "outside the screen"},
        // Combo boxes: the current text whole, cut, or shortened with its whole text at hand.
        {"Test window-combo box with its room",
         [&](QWidget& w) {
             w.resize(400, 200);
             combo(new QComboBox(&w), 0);
         },
         nullptr},
        // A box too low for its text: no ellipsis mends its top and bottom.
        {"Test window-squeezed combo box",
         [&](QWidget& w) {
             w.resize(400, 200);
             QComboBox* c = combo(new QComboBox(&w), 0);
             c->resize(c->width(), 14);
         },
         "text cut: QComboBox '0: Disable Auto Resonance"},
        // The program fits a text its box cuts and gives it whole as the tip; a box that
        // shortens its text though it has room for it does so unseen.
        {"Test window-shortened combo box with its list as narrow",
         [&](QWidget& w) {
             w.resize(400, 200);
             combo(new gallery::Eliding_Combo(&w, 120), 0, 120);
         },
         "shortened text out of reach: QComboBox"},
        {"Test window-shortened combo box with its tool tip",
         [&](QWidget& w) {
             w.resize(400, 200);
             combo(new gallery::Eliding_Combo(&w, 120), 0, 120)->setToolTip(mode);
         },
         nullptr},
        {"Test window-combo box cut by the program's style",
         [&](QWidget& w) { combo(new QComboBox(&w), 120, 120); }, nullptr},
        {"Test window-shortened combo box whose list shows it whole",
         [&](QWidget& w) { combo(new gallery::Eliding_Combo(&w), 120); }, nullptr},
        // Table cells, of Qt's table and of the program's grid.
        {"Test window-whole cells", [&](QWidget& w) { table(w, "-32768"); }, nullptr},
        {"Test window-cut cell", [&](QWidget& w) { table(w, "-2147483648")->setTextElideMode(Qt::ElideNone); },
         "text cut: QTableWidget cell (0, 0) '-2147483648'"},
        // The program gives a cell that Qt's drawing shortens its tip; a delegate that
        // shortens a text its cell has room for does so unseen.
        {"Test window-shortened cell",
         [&](QWidget& w) {
             auto* t = table(w, "-2147483648");
             t->setColumnWidth(0, 120);
             t->setItemDelegate(new gallery::Shortening_Delegate(t, 40));
         },
         "shortened text out of reach: QTableWidget cell (0, 0)"},
        {"Test window-cell shortened by Qt's drawing", [&](QWidget& w) { table(w, "-2147483648"); }, nullptr},
        {"Test window-shortened cell with its tool tip",
         [&](QWidget& w) { table(w, "-2147483648")->item(0, 0)->setToolTip("-2147483648"); }, nullptr},
        // The grid fits its own texts; a form's draw-cell hook that draws a text past the
        // grid's fitting (Vcl_String_Grid::Draw_Cell_Text) cuts it.
        {"Test window-cut cell of the program's grid",
         [](QWidget& w) {
             auto* g = new Vcl_String_Grid(&w, "strgPara");
             g->setGeometry(10, 10, 280, 150);
             g->Set_ColWidths(1, 60);
             g->Set_Cells(1, 1, "-2147483648");
             g->Set_Cells(1, 2, "12");
             g->OnDrawCell = [g](int col, int row, QPainter& p, const QRect& r, int) {
                 if (col != 1 || row != 1) return;
                 p.fillRect(r, Qt::white);
                 p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, g->Cells(col, row));
             };
         },
         "text cut: Vcl_String_Grid strgPara cell (1, 1) '-2147483648'"},
        {"Test window-shortened cell of the program's grid",
         [](QWidget& w) {
             auto* g = new Vcl_String_Grid(&w, "strgPara");
             g->setGeometry(10, 10, 280, 150);
             g->Set_ColWidths(1, 60);
             g->Set_Cells(1, 1, "-2147483648");
         },
         nullptr},
    };
    judge_test_windows(cases);
}

// What reaches a shortened text and what a widget draws itself: a closed combo box whose
// text is shortened with no tool tip fails unless the window's design widens its list (an
// expected report names it), and a disabled box fails whatever its list shows; an editable
// box's field cut at its side needs its tool tip, a cut at its top fails; a tree's and a
// list's cells are read as a table's (a tree's node that Qt's drawing shortens has the
// program's tool tip); the texts a widget draws itself (a grid's lamps) show
// whole and none over another, a number under a lamp's disc passing; and a label that
// says it paints all of itself but leaves its background leaves old numbers under the new.
// The same windows without the fault pass.
TEST_F(Gallery, VerdictFailsAShortenedTextOutOfReachAndTextsDrawnOverEachOther)
{
    judge_only_ = true;
    expected_reports_.push_back({"Test window-shortened combo box whose design widens its list", "^QComboBox ",
                                 "its list drops wider than the closed box and shows the choice whole"});
    expected_reports_.push_back({"Test window-disabled shortened combo box whose design widens its list", "^QComboBox ",
                                 "its list drops wider than the closed box and shows the choice whole"});
    const QString mode = "0: Disable Auto Resonance Suppression Mode";
    // A box of that width (0: the width it asks for) in a window that holds it.
    const auto combo = [&](QComboBox* c, int width) {
        c->window()->resize(400, 200);
        c->addItems({mode, "1: Enable"});
        c->setGeometry(10, 10, width ? width : c->sizeHint().width(), 24);
        return c;
    };
    // A box with room for its text that shortens it all the same (the program cannot know
    // of that), its list as wide as the text.
    const auto shortening = [&](QWidget& w) { return combo(new gallery::Eliding_Combo(&w, 120), 0); };
    // An editable box whose field keeps a margin at its right that the program's tips do
    // not know of: the field shows its text cut though the box seems to hold it.
    const auto margined = [&](QWidget& w, bool tip) {
        auto* c = new QComboBox(&w);
        c->setEditable(true);
        combo(c, 330);
        c->lineEdit()->setTextMargins(0, 0, 150, 0);
        if (tip) c->setToolTip(mode);
        return c;
    };
    const auto tree = [](QWidget& w, const QString& text) {
        auto* t = new QTreeWidget(&w);
        t->setGeometry(10, 10, 280, 150);
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        t->setColumnWidth(0, 100);
        t->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
        t->addTopLevelItem(new QTreeWidgetItem(QStringList{"Device Info"}));
        return t;
    };
    const auto list = [](QWidget& w, const QString& text) {
        auto* l = new QListWidget(&w);
        l->setGeometry(10, 10, 90, 150);
        l->addItems({text, "Axis[1]"});
        return l;
    };
    const QString node = "[Device#01] : Kip-A:COM33219 -SN:0x1234";
    using T = gallery::Text_Painter::Text;
    const std::vector<Test_Window> cases = {
        // Closed combo boxes whose text is shortened: the list reaches it only where the
        // design widens the list, and never while the box is disabled.
        {"Test window-shortened combo box shown whole only in its list", [&](QWidget& w) { shortening(w); },
         "shortened text shown whole only in its list: QComboBox"},
        {"Test window-shortened combo box whose design widens its list", [&](QWidget& w) { shortening(w); }, nullptr},
        {"Test window-disabled shortened combo box whose design widens its list",
         [&](QWidget& w) { shortening(w)->setEnabled(false); }, "shortened text out of reach: QComboBox"},
        {"Test window-disabled shortened combo box with its tool tip",
         [&](QWidget& w) {
             QComboBox* c = shortening(w);
             c->setToolTip(mode);
             c->setEnabled(false);
         },
         nullptr},
        // Editable boxes.
        {"Test window-editable combo box with its room", [&](QWidget& w) { combo(new QComboBox(&w), 330)->setEditable(true); },
         nullptr},
        {"Test window-editable combo box cut by its width",
         [&](QWidget& w) {
             auto* c = new QComboBox(&w);
             c->setEditable(true);
             combo(c, 120);
         },
         nullptr},
        {"Test window-editable combo box cut out of reach", [&](QWidget& w) { margined(w, false); },
         "shortened text out of reach: QComboBox"},
        {"Test window-editable combo box cut with its tool tip", [&](QWidget& w) { margined(w, true); }, nullptr},
        {"Test window-editable combo box too low",
         [&](QWidget& w) {
             auto* c = new QComboBox(&w);
             c->setEditable(true);
             combo(c, 330)->resize(330, 12);
         },
         "text cut: QComboBox '0: Disable Auto Resonance"},
        // Trees and lists.
        {"Test window-tree with its room", [&](QWidget& w) { tree(w, "Device Info")->setColumnWidth(0, 250); }, nullptr},
        {"Test window-tree cell shortened by Qt's drawing", [&](QWidget& w) { tree(w, node); }, nullptr},
        {"Test window-cut tree cell", [&](QWidget& w) { tree(w, node)->setTextElideMode(Qt::ElideNone); },
         "text cut: QTreeWidget cell (0, 0)"},
        // A delegate that shortens a text its cell has room for does so unseen.
        {"Test window-shortened tree cell",
         [&](QWidget& w) {
             w.resize(400, 200);
             auto* t = tree(w, node);
             t->setGeometry(10, 10, 380, 150);
             t->setColumnWidth(0, 360);
             t->setItemDelegate(new gallery::Shortening_Delegate(t, 60));
         },
         "shortened text out of reach: QTreeWidget cell (0, 0)"},
        // Qt's list draws an entry wider than itself whole, and a person scrolls to it.
        {"Test window-list cell wider than its list", [&](QWidget& w) { list(w, node); }, nullptr},
        {"Test window-shortened list cell",
         [&](QWidget& w) {
             w.resize(400, 200);
             QListWidget* l = list(w, node);
             l->setGeometry(10, 10, 380, 150);
             l->setItemDelegate(new gallery::Shortening_Delegate(l, 60));
         },
         "shortened text out of reach: QListWidget cell (0, 0)"},
        // Texts a widget draws itself.
        {"Test window-drawn texts apart",
         [](QWidget& w) { new gallery::Text_Painter(&w, {T{{10, 20}, "01"}, T{{40, 20}, "02"}}); }, nullptr},
        {"Test window-drawn texts on one spot",
         [](QWidget& w) { new gallery::Text_Painter(&w, {T{{10, 20}, "35"}, T{{12, 21}, "41"}}); },
         "texts overlap: QWidget draws '35' over '41'"},
        {"Test window-drawn number under a lamp's disc",
         [](QWidget& w) { new gallery::Text_Painter(&w, {T{{10, 20}, "01", true}, T{{11, 21}, "01"}}); }, nullptr},
        {"Test window-drawn text past its edge",
         [](QWidget& w) { new gallery::Text_Painter(&w, {T{{150, 20}, "Rotary Motor"}}); }, "text cut: QWidget 'Rotary Motor'"},
        // A label that says it paints all of itself.
        {"Test window-opaque label that paints its background",
         [](QWidget& w) { (new gallery::Opaque_Label(&w, true))->setText("12"); }, nullptr},
        {"Test window-opaque label that leaves its background",
         [](QWidget& w) { (new gallery::Opaque_Label(&w, false))->setText("12"); }, "paints over old pixels: QLabel"},
    };
    judge_test_windows(cases);
}

// The values in the verdict: a range shown from a larger number to a smaller, in a label or
// a cell, fails unless the expected reports name it for the window; a chart drawn in one
// colour and a picture control that draws nothing fail likewise, and so does an X-Y chart
// whose set lies on one row of its plot. The same with their values in order, their lines
// drawn, their pictures shown, pass.
TEST_F(Gallery, VerdictFailsAReversedRangeAndAPictureOfOneColour)
{
    judge_only_ = true;
    expected_reports_.push_back({"Test window-expected reversed range", "'0~-1'", "a drive holding no point offers none"});
    expected_reports_.push_back({"Test window-expected blank picture", "^QLabel imgBlank ", "filled by a later step"});
    const auto label = [](QWidget& w, const char* text) { (new QLabel(text, &w))->setGeometry(10, 10, 250, 20); };
    const auto picture = [](QWidget& w, const char* name, bool drawn) {
        auto* l = new QLabel(&w);
        vcl::tag(l, "TImage", name);
        l->setGeometry(10, 10, 60, 60);
        if (!drawn) return;
        QPixmap pm(50, 50);
        pm.fill(Qt::white);
        QPainter(&pm).drawLine(0, 0, 49, 49);
        l->setPixmap(pm);
    };
    // The scope's X-Y chart frame, its first set drawn in magenta on the plot's black.
    const auto xy_chart = [](QWidget& w, bool flat) {
        w.resize(400, 400);
        auto* frame = new TScopr_XY_Chart_Frame(&w, 0);
        frame->setGeometry(10, 10, 380, 380);
        CCXYCHART& set = frame->Contour_Worker().XYChart1;
        set.clrLine = 0xFF00FF;
        set.bShow = set.bDrawn = true;
        QPixmap plot(120, 120);
        plot.fill(Qt::black);
        QPainter p(&plot);
        p.setPen(QColor(scopevel_xy::Rgb_Of(set.clrLine)));
        p.drawLine(flat ? QLine(0, 0, 119, 0) : QLine(0, 119, 119, 0));
        p.end();
        frame->imgALL2->setPixmap(plot);
    };
    const std::vector<Test_Window> cases = {
        {"Test window-range", [&](QWidget& w) { label(w, "Index (0~799)"); }, nullptr},
        {"Test window-reversed range", [&](QWidget& w) { label(w, "Index (0~-1)"); }, "reversed range: QLabel '0~-1'"},
        {"Test window-spaced range", [&](QWidget& w) { label(w, "Speed -100 ~ 100 rpm"); }, nullptr},
        {"Test window-reversed spaced range", [&](QWidget& w) { label(w, "Speed 100 ~ -100 rpm"); },
         "reversed range: QLabel '100 ~ -100'"},
        {"Test window-reversed range in a cell",
         [](QWidget& w) {
             auto* t = new QTableWidget(2, 2, &w);
             t->setGeometry(10, 10, 280, 150);
             t->setItem(0, 1, new QTableWidgetItem("(5~1)"));
         },
         "reversed range: QTableWidget '5~1'"},
        {"Test window-expected reversed range", [&](QWidget& w) { label(w, "Index (0~-1)"); }, nullptr},
        {"Test window-chart", [](QWidget& w) { new gallery::Test_Chart(&w, "imgChart", true); }, nullptr},
        {"Test window-chart of one colour", [](QWidget& w) { new gallery::Test_Chart(&w, "imgChart", false); },
         "drawn in one colour: QWidget imgChart 200x100 of QWidget all #000000"},
        {"Test window-picture", [&](QWidget& w) { picture(w, "imgShown", true); }, nullptr},
        {"Test window-blank picture", [&](QWidget& w) { picture(w, "imgBlank", false); },
         "drawn in one colour: QLabel imgBlank 60x60 of QWidget draws nothing"},
        {"Test window-expected blank picture", [&](QWidget& w) { picture(w, "imgBlank", false); }, nullptr},
        // The scope's X-Y chart, its first set drawn: a line across the plot, and the line
        // of a channel that holds one value along the plot's edge.
        {"Test window-X-Y chart", [&](QWidget& w) { xy_chart(w, false); }, nullptr},
        {"Test window-X-Y chart of a flat channel", [&](QWidget& w) { xy_chart(w, true); },
         "flat X-Y chart: QLabel imgALL2 set 1 draws its points on 120 column(s) and 1 row(s)"},
    };
    judge_test_windows(cases);
}

// A dialog is pictured in front, and fails its verdict, naming both, when a window shown or
// raised after it lies over its frame (as the program's help once came up over the connect's
// question while that question was being asked). A window beside it, or one it was raised
// over, leaves it passing.
TEST_F(Gallery, VerdictFailsADialogUnderAnotherWindow)
{
    judge_only_ = true;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint dialog_at = screen.topLeft() + QPoint(500, 100);
    enum class Cover { None, Before, After, After_Then_Raised };
    struct Case {
        const char* window;
        Cover cover;
        QPoint cover_at;   // from the dialog's place
        bool passes;
    };
    const std::vector<Case> cases = {
        {"Test window-dialog alone", Cover::None, {}, true},
        {"Test window-dialog over a window shown before it", Cover::Before, {50, 50}, true},
        {"Test window-dialog beside a window shown after it", Cover::After, {400, 0}, true},
        {"Test window-dialog under a window shown after it", Cover::After, {50, 50}, false},
        {"Test window-dialog raised again over that window", Cover::After_Then_Raised, {50, 50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget window;
        begin_case(window, c.window, QRect(screen.topLeft() + QPoint(20, 100), QSize(300, 200)));
        QDialog dialog(&window);
        dialog.setObjectName("Test_Dialog");
        dialog.setWindowTitle("Mind the moving axis");
        dialog.setGeometry(QRect(dialog_at, QSize(300, 200)));
        QWidget cover;
        cover.setObjectName("Cover");
        cover.setWindowTitle("Help");
        cover.setGeometry(QRect(dialog_at + c.cover_at, QSize(300, 200)));
        cover.setStyleSheet("background: red");
        ASSERT_TRUE(open_and_picture(c.window, [&] {
            window.show();
            if (c.cover == Cover::Before) cover.show();
            // Something else of the program opens it while the dialog stands.
            if (c.cover == Cover::After || c.cover == Cover::After_Then_Raised)
                QTimer::singleShot(0, &cover, [&] {
                    cover.show();
                    if (c.cover == Cover::After_Then_Raised) dialog.raise();
                });
            prompt().exec_dialog(dialog);
            return true;
        }));
        const std::string name = std::string(c.window) + "-Test_Dialog";
        const auto it = std::find_if(verdicts_.begin(), verdicts_.end(), [&](const auto& v) { return v.first == name; });
        ASSERT_NE(it, verdicts_.end()) << "the dialog was pictured";
        const std::string& line = verdict_lines_[size_t(it - verdicts_.begin())];
        EXPECT_EQ(it->second, c.passes) << line;
        if (!c.passes) {
            EXPECT_NE(line.find("QDialog Test_Dialog 'Mind the moving axis' lies under QWidget Cover 'Help'"),
                      std::string::npos)
                << line;
        }
        // The picture shows what is in front where the two would overlap.
        const QImage shot(QString::fromStdString((verdict_test_dir() / (file_name_of(name) + ".png")).string()));
        ASSERT_FALSE(shot.isNull());
        const QPoint inside = dialog_at + QPoint(175, 125) - QGuiApplication::primaryScreen()->geometry().topLeft();
        EXPECT_EQ(shot.pixelColor(inside) == QColor(Qt::red), !c.passes) << "the picture's window in front";
    }
}

// The verdict changes nothing it judges: a window that opens while it reads the windows
// fails the picture, naming it. Its reading of a tool tip rests the mouse with no button
// down, though the step still holds the button it pressed (a dialog pictured inside the
// click that opened it): the tree the button went down on, which opens a window when its
// device's node becomes the current one, sees no drag over that node and opens nothing. A
// tree that opens that window as soon as the pointer comes over the node fails.
TEST_F(Gallery, VerdictFailsAWindowThatOpensWhileItReadsTheWindows)
{
    judge_only_ = true;
    const QString device = "[Device#01] : Vel-E:COM951 -SN:0x1234 on line";
    struct Case {
        const char* window;
        bool opens_on_hover;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"Test window-tree pressed on another node", false, true},
        {"Test window-tree that opens a window under the pointer", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget window;
        begin_case(window, c.window,
                   QRect(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(100, 100), QSize(300, 200)));
        auto* tree = new gallery::Opening_Tree(&window, device, c.opens_on_hover);
        tree->setGeometry(10, 10, 150, 150);
        tree->setHeaderHidden(true);
        tree->setColumnWidth(0, 120);
        // The device's node is shortened by Qt's drawing, its whole text in its tool tip.
        auto* node = new QTreeWidgetItem(QStringList{device});
        node->setToolTip(0, device);
        auto* tuning = new QTreeWidgetItem(QStringList{"Auto Tuning"});
        tree->addTopLevelItems({node, tuning});
        tree->setCurrentItem(tuning);   // the node the step clicks
        const QPoint at = tree->visualItemRect(tuning).center();
        ASSERT_TRUE(open_and_picture(c.window, [&] {
            // Shown in front, as a window system shows a new window.
            window.show();
            QApplication::setActiveWindow(&window);
            // The step's click on the node is still down while its picture is taken.
            return as_user::press(tree->viewport(), at);
        }));
        ASSERT_TRUE(as_user::release(tree->viewport(), at));
        ASSERT_EQ(verdicts_.size(), 1u);
        EXPECT_EQ(verdicts_[0].second, c.passes) << verdict_lines_[0];
        EXPECT_EQ(verdict_lines_[0].find("another window opened: QWidget 'Device Information' while the verdict read the windows") !=
                      std::string::npos,
                  !c.passes)
            << verdict_lines_[0];
        tree->opened.close();
    }
}

// What a person reaches: an enabled control that another widget lies over, that its panel
// cuts off, that lies past a view which scrolls no further or past the screen's edge fails
// its window, naming the control, and so does a work area of windows that shows its own
// scroll bar for a window hanging below it. The same controls beside each other, one a
// scroll area scrolls to, a pane the person drags the splitter to open, a disabled control
// under a cover and a window inside its work area pass.
TEST_F(Gallery, VerdictFailsAControlCoveredCutOffOrOffTheScreen)
{
    judge_only_ = true;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto button = [](QWidget* parent, const char* name, QRect at) {
        auto* b = new QPushButton("Write", parent);
        b->setObjectName(name);
        b->setGeometry(at);
        return b;
    };
    // A panel laid over the part of the window given; a later sibling lies in front.
    const auto cover = [](QWidget& w, QRect at) {
        auto* c = new QFrame(&w);
        c->setObjectName("paCover");
        c->setAutoFillBackground(true);
        c->setGeometry(at);
    };
    // A work area of 260 x 150 holding a window of 200 x 100 placed `top` pixels down.
    const auto work_area = [](QWidget& w, int top) {
        auto* area = new QMdiArea(&w);
        area->setObjectName("mdiTest");
        area->setGeometry(10, 10, 260, 150);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);   // as the main window's
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* form = new QWidget;
        form->setWindowTitle("Form");
        QMdiSubWindow* frame = area->addSubWindow(form);
        frame->show();
        // Placed once the area shows, as a window that opened in it is.
        QTimer::singleShot(0, frame, [frame, top] { frame->setGeometry(10, top, 200, 100); });
    };
    // A scroll area of 200 x 80 whose content holds the button 300 pixels down.
    const auto scrolled = [&](QWidget& w, Qt::ScrollBarPolicy bars) {
        auto* area = new QScrollArea(&w);
        area->setGeometry(10, 10, 200, 80);
        area->setVerticalScrollBarPolicy(bars);
        auto* content = new QWidget;
        content->resize(180, 400);
        button(content, "btnLow", {10, 300, 80, 24});
        area->setWidget(content);
    };
    // The lower pane, `height` pixels high, of a splitter of 150 pixels that drags up and down.
    const auto lower_pane = [](QWidget& w, int height) {
        auto* split = new QSplitter(Qt::Vertical, &w);
        split->setGeometry(10, 10, 200, 150);
        split->addWidget(new QWidget);
        auto* pane = new QWidget;
        split->addWidget(pane);
        split->setSizes({150 - height, height});
        return pane;
    };
    // Six tabs on a bar of 150 pixels, past whose end the fourth and later lie whole.
    const auto tabs = [](QWidget& w, bool scroll_buttons) {
        auto* bar = new QTabBar(&w);
        bar->setObjectName("tcAxis");
        bar->setUsesScrollButtons(scroll_buttons);
        bar->setElideMode(Qt::ElideNone);
        for (int i = 1; i <= 6; ++i) bar->addTab(QString("Axis %1").arg(i));
        bar->setGeometry(10, 10, 150, 30);
    };
    const std::vector<Test_Window> cases = {
        {"Test window-buttons side by side",
         [&](QWidget& w) {
             button(&w, "btnRead", {10, 10, 80, 24});
             button(&w, "btnWrite", {100, 10, 80, 24});
         },
         nullptr},
        {"Test window-covered button",
         [&](QWidget& w) {
             button(&w, "btnWrite", {10, 10, 80, 24});
             cover(w, {30, 5, 100, 40});
         },
         "covered: QPushButton btnWrite at 39,11 lies under QFrame paCover"},
        {"Test window-disabled button under a cover",
         [&](QWidget& w) {
             button(&w, "btnWrite", {10, 10, 80, 24})->setEnabled(false);
             cover(w, {30, 5, 100, 40});
         },
         nullptr},
        {"Test window-button cut off by its panel",
         [&](QWidget& w) {
             auto* panel = new QWidget(&w);
             panel->setObjectName("paButtons");
             panel->setGeometry(10, 10, 100, 40);
             button(panel, "btnWrite", {70, 5, 80, 24});
         },
         "cut off: QPushButton btnWrite at 39,11 by QWidget paButtons"},
        {"Test window-button a scroll area scrolls to", [&](QWidget& w) { scrolled(w, Qt::ScrollBarAsNeeded); }, nullptr},
        {"Test window-button past a view that does not scroll",
         [&](QWidget& w) { scrolled(w, Qt::ScrollBarAlwaysOff); },
         "cut off: QPushButton btnLow at 39,11 past the view of QScrollArea"},
        {"Test window-button in the closed pane of a splitter",
         [&](QWidget& w) { button(lower_pane(w, 30), "btnWrite", {10, 60, 80, 24}); },
         nullptr},
        {"Test window-button past the screen",
         [&](QWidget& w) {
             w.move(screen.right() - 150, screen.top() + 100);
             button(&w, "btnRight", {200, 10, 80, 24});
         },
         "off the screen: QPushButton btnRight at 39,11"},
        // A work area of windows: one inside its view passes; one that hangs below it makes
        // the area show its own scroll bar.
        {"Test window-window inside its work area", [&](QWidget& w) { work_area(w, 20); }, nullptr},
        {"Test window-window hanging below its work area", [&](QWidget& w) { work_area(w, 60); },
         "work area shows its own vertical scroll bar: QMdiArea mdiTest"},
        {"Test window-button of no size", [&](QWidget& w) { button(&w, "btnWrite", {10, 10, 0, 0}); },
         "of no size: QPushButton btnWrite"},
        {"Test window-button that takes no click",
         [&](QWidget& w) {
             button(&w, "btnWrite", {10, 10, 80, 24})->setAttribute(Qt::WA_TransparentForMouseEvents);
         },
         "not at its point: QPushButton btnWrite at 39,11, where the window shows its own surface"},
        {"Test window-button outside its panel's mask",
         [&](QWidget& w) {
             auto* panel = new QWidget(&w);
             panel->setObjectName("paButtons");
             panel->setGeometry(10, 10, 200, 40);
             panel->setMask(QRegion(0, 0, 60, 40));
             button(panel, "btnWrite", {70, 5, 80, 24});
         },
         "cut off: QPushButton btnWrite at 39,11 by the mask of QWidget paButtons"},
        // A frame taller than its pane of a splitter, masked to the part the pane holds: a
        // drag of the handle brings the rest in.
        {"Test window-button outside the mask of a frame past its splitter pane's edge",
         [&](QWidget& w) {
             auto* frame = new QWidget(lower_pane(w, 50));
             frame->setObjectName("paRows");
             frame->setGeometry(0, 0, 200, 150);
             frame->setMask(QRegion(0, 0, 200, 40));
             button(frame, "btnWrite", {10, 100, 80, 24});
         },
         nullptr},
        {"Test window-tabs a bar scrolls to", [&](QWidget& w) { tabs(w, true); }, nullptr},
        {"Test window-tabs past a bar without scroll buttons", [&](QWidget& w) { tabs(w, false); },
         "cut off: tab 'Axis 4' of QTabBar tcAxis lies past the bar's end, which has no scroll buttons"},
    };
    judge_test_windows(cases);
}
