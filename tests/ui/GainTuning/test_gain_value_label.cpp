// The gain window's drive-area label draws its text itself, keeping the layout between
// paints: its picture against the plain label's, pixel for pixel, over a table of texts,
// sizes (text clipped or not), alignments, inks, fonts and enabled states, and along a
// run of changes (ink flips, new texts, a new font) that its kept layout must follow.
// What it leaves to the plain label (another style, a frame, two lines) must look the
// same too.
#include "GainTuning/TGain_Mode_UI_F_Value_Label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A label on a coloured panel, as the drive area's labels sit on theirs.
struct Board {
    // Builds one side of a comparison. A test makes two boards that differ in this flag alone, so
    // a difference between their pictures comes from the label class.
    explicit Board(bool value_label)
    {
        panel.resize(160, 60);
        panel.setAutoFillBackground(true);
        QPalette p = panel.palette();
        p.setColor(QPalette::Window, QColor(236, 233, 216));
        panel.setPalette(p);
        label = value_label ? new Gain_Value_Label("---", &panel) : new QLabel("---", &panel);
        // The two link roles serve as the test's inks. setColor without a colour group sets the
        // role in all groups, so the disabled group holds the same green and blue.
        QPalette lp = label->palette();
        lp.setColor(QPalette::Link, QColor(0, 128, 0));
        lp.setColor(QPalette::LinkVisited, QColor(0, 0, 255));
        label->setPalette(lp);
        label->move(5, 7);
    }
    // Renders the whole panel afresh at each call, without showing it, so text drawn at a wrong
    // offset inside the label differs too.
    QImage picture() { return panel.grab().toImage(); }

    QWidget panel;
    // The panel owns the label as its child and deletes it; nothing else may.
    QLabel* label = nullptr;
};

struct Look {
    const char* text;
    QSize size;
    Qt::Alignment align;
    QPalette::ColorRole ink;
    bool enabled;
    int pixels;   // font pixel size, 0: the application's font
    bool bold;
};

// Sets all that a Look holds. The font starts from the application's, not from the label's present
// one, so no size or weight is left over from before.
void apply(QLabel* l, const Look& k)
{
    l->setText(QString::fromUtf8(k.text));
    l->resize(k.size);
    l->setAlignment(k.align);
    l->setForegroundRole(k.ink);
    l->setEnabled(k.enabled);
    QFont f = QApplication::font();
    if (k.pixels > 0) f.setPixelSize(k.pixels);
    f.setBold(k.bold);
    l->setFont(f);
}

// Names the row in a failure's trace, with flags and roles as numbers: the third row reads "-0.25"
// 47x22 align 129 ink 14 font 13, where 129 is AlignLeft (1) plus AlignVCenter (128).
std::string describe(const Look& k)
{
    return std::string("\"") + k.text + "\" " + std::to_string(k.size.width()) + "x" +
           std::to_string(k.size.height()) + " align " + std::to_string(int(k.align)) + " ink " +
           std::to_string(int(k.ink)) + (k.enabled ? "" : " disabled") + " font " + std::to_string(k.pixels) +
           (k.bold ? " bold" : "");
}

constexpr Qt::Alignment kLeftMid = Qt::AlignLeft | Qt::AlignVCenter;
// The inks are palette roles, not colours: a step flips the ink through setForegroundRole and
// leaves the palette as it was.
constexpr QPalette::ColorRole kGreen = QPalette::Link;
constexpr QPalette::ColorRole kBlue = QPalette::LinkVisited;

// Row 1 ("1234", blue) is also where the two later tests start, so a row put in before it changes
// what they run on.
const Look kLooks[] = {
    {"---", {47, 22}, kLeftMid, kGreen, true, 0, false},
    {"1234", {47, 22}, kLeftMid, kBlue, true, 0, false},
    {"-0.25", {47, 22}, kLeftMid, kGreen, true, 13, false},
    {"12345678901234", {47, 22}, kLeftMid, kBlue, true, 0, false},   // wider than the label: clipped
    {"---", {8, 22}, kLeftMid, kGreen, true, 0, false},               // a squeezed notch label
    {"1000", {60, 9}, kLeftMid, kBlue, true, 0, false},               // lower than the text
    {"1000", {60, 30}, Qt::AlignLeft | Qt::AlignTop, kGreen, true, 0, false},
    {"1000", {60, 30}, Qt::AlignLeft | Qt::AlignBottom, kBlue, true, 17, true},
    {"7.5", {60, 30}, Qt::AlignLeft, kGreen, true, 11, false},
    {"a & b  c", {90, 22}, kLeftMid, kBlue, true, 0, true},
    {"250", {47, 22}, kLeftMid, kGreen, false, 0, false},   // disabled: the disabled group's ink
    {"250", {47, 22}, kLeftMid, QPalette::WindowText, true, 0, false},
    // Left to the plain label's painting.
    {"", {47, 22}, kLeftMid, kGreen, true, 0, false},
    {"two\nlines", {60, 40}, kLeftMid, kBlue, true, 0, false},
    {"<b>5</b>", {60, 22}, kLeftMid, kGreen, true, 0, false},
    {"1000", {60, 22}, Qt::AlignRight | Qt::AlignVCenter, kBlue, true, 0, false},
    {"1000", {60, 22}, Qt::AlignCenter, kGreen, true, 0, false},
};

TEST(GainValueLabel, DrawsEveryLookAsThePlainLabel)
{
    for (const Look& k : kLooks) {
        SCOPED_TRACE(describe(k));
        Board plain(false), ours(true);
        apply(plain.label, k);
        apply(ours.label, k);
        const QImage want = plain.picture();
        // Two null images compare equal, so without this check the comparisons below could pass
        // with nothing painted.
        ASSERT_FALSE(want.isNull());
        EXPECT_TRUE(ours.picture() == want);
        EXPECT_TRUE(ours.picture() == want) << "painted a second time from the kept layout";
    }
}

TEST(GainValueLabel, FollowsInkTextAndFontChangesAsThePlainLabel)
{
    // One pair goes through all the steps, so their effects add up: the 19-pixel font set midway
    // still holds for "5" and its underline at the end.
    Board plain(false), ours(true);
    apply(plain.label, kLooks[1]);
    apply(ours.label, kLooks[1]);
    const std::vector<std::pair<const char*, std::function<void(QLabel*)>>> steps = {
        {"ink flipped", [](QLabel* l) { l->setForegroundRole(kGreen); }},
        {"ink flipped back", [](QLabel* l) { l->setForegroundRole(kBlue); }},
        {"new text", [](QLabel* l) { l->setText("98.6"); }},
        {"ink flipped with the new text", [](QLabel* l) { l->setForegroundRole(kGreen); }},
        {"longer text", [](QLabel* l) { l->setText("1234567890123"); }},
        {"bigger font", [](QLabel* l) {
             QFont f = l->font();
             f.setPixelSize(19);
             l->setFont(f);
         }},
        {"shorter text", [](QLabel* l) { l->setText("5"); }},
        {"disabled", [](QLabel* l) { l->setEnabled(false); }},
        {"enabled", [](QLabel* l) { l->setEnabled(true); }},
        {"underlined font", [](QLabel* l) {
             // Starts from the label's own font, so the underline is the one change and the pixel
             // size stays 19.
             QFont f = l->font();
             f.setUnderline(true);
             l->setFont(f);
         }},
        {"two lines", [](QLabel* l) { l->setText("5\n6"); }},
        {"one line again", [](QLabel* l) { l->setText("5"); }},
    };
    // A picture is taken after each step, so the next change meets a label that has already
    // painted its previous state. A comparison at the end alone would miss a layout kept too long.
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step(plain.label);
        step(ours.label);
        EXPECT_TRUE(ours.picture() == plain.picture());
    }
}

TEST(GainValueLabel, AnotherStyleOrAFrameLooksAsThePlainLabel)
{
    // setStyle does not take ownership, so this pointer must outlive the labels that use the
    // style. The boards are made inside the loop below and are gone before it is released.
    std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    ASSERT_TRUE(windows);
    const std::vector<std::pair<const char*, std::function<void(QLabel*)>>> variants = {
        {"Windows style, disabled", [&](QLabel* l) {
             l->setStyle(windows.get());
             l->setEnabled(false);
         }},
        {"framed", [](QLabel* l) { l->setFrameStyle(QFrame::Panel | QFrame::Sunken); }},
        {"margin", [](QLabel* l) { l->setMargin(3); }},
        {"indent", [](QLabel* l) { l->setIndent(6); }},
        {"word wrap", [](QLabel* l) {
             l->setWordWrap(true);
             l->setText("12 34 56 78 90");
         }},
    };
    for (const auto& [what, variant] : variants) {
        SCOPED_TRACE(what);
        // A new pair for each variant: unlike the steps of the test before, a frame or margin does
        // not carry over into the next one.
        Board plain(false), ours(true);
        apply(plain.label, kLooks[1]);
        apply(ours.label, kLooks[1]);
        variant(plain.label);
        variant(ours.label);
        EXPECT_TRUE(ours.picture() == plain.picture());
    }
}

} // namespace
