// The setting pages' block diagram: hot spots with inclusive bounds in table order, the
// hand cursor over them, presses reported per hot spot, and the picture drawn from the
// table until a page's own picture is loaded.
#include "param/DiagramImage.h"
#include "tests/ui/support/As_User.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<DiagramImage> Make()
{
    auto d = std::make_unique<DiagramImage>(nullptr, "imgTest", 200, 120);
    // Two overlapping spots: a press in the overlap reports both, in table order.
    d->Set_Hot_Spots({{10, 50, 20, 40, "A"}, {40, 90, 30, 60, "B"}});
    d->show();
    return d;
}

} // namespace

TEST(DiagramImage, HotSpotBoundsAreInclusiveAndTestedInTableOrder)
{
    auto d = Make();
    struct Case {
        int x, y;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {10, 20, {0}}, {50, 25, {0}}, {50, 40, {0, 1}}, {9, 20, {}}, {51, 25, {}}, {45, 35, {0, 1}}, {90, 60, {1}}, {91, 60, {}}, {60, 61, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d->Hot_Spots_At(c.x, c.y), c.hits) << c.x << "," << c.y;
        EXPECT_EQ(d->Hot_Spot_At(c.x, c.y), c.hits.empty() ? -1 : c.hits.front()) << c.x << "," << c.y;
    }
}

TEST(DiagramImage, TheCursorIsTheHandOverAHotSpotAndPressesReportEverySpotHit)
{
    auto d = Make();
    as_user::detail::move_pointer(d.get(), QPoint(50, 40));
    EXPECT_EQ(d->Cursor_Shape(), Qt::PointingHandCursor);
    as_user::detail::move_pointer(d.get(), QPoint(51, 25));
    EXPECT_EQ(d->Cursor_Shape(), Qt::ArrowCursor);

    QSignalSpy spots(d.get(), &DiagramImage::hotSpotPressed);
    QSignalSpy presses(d.get(), &DiagramImage::pressedAt);
    QTest::mousePress(d.get(), Qt::LeftButton, {}, QPoint(45, 35));
    ASSERT_EQ(spots.size(), 2);
    EXPECT_EQ(spots[0][0].toInt(), 0);
    EXPECT_EQ(spots[1][0].toInt(), 1);
    ASSERT_EQ(presses.size(), 1);
    EXPECT_EQ(presses[0][2].toInt(), 0);
    EXPECT_EQ(d->Cursor_Shape(), Qt::PointingHandCursor);

    // A press outside every spot reports none and sets the default cursor.
    QTest::mousePress(d.get(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(spots.size(), 2);
    ASSERT_EQ(presses.size(), 2);
    EXPECT_EQ(presses[1][2].toInt(), -1);
    EXPECT_EQ(d->Cursor_Shape(), Qt::ArrowCursor);
}

TEST(DiagramImage, DrawsItsBoxesUntilAPictureIsLoaded)
{
    auto d = Make();
    const QImage drawn = d->grab().toImage();
    // Inside a hot spot's box (away from its caption) against the white ground.
    EXPECT_NE(drawn.pixel(12, 22) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(drawn.pixel(150, 100) & 0xFFFFFF, 0xFFFFFFu);

    QPixmap picture(20, 12);
    picture.fill(QColor(0x12, 0x34, 0x56));
    d->setPixmap(picture);
    const QImage loaded = d->grab().toImage();
    // The picture is stretched over the whole control.
    EXPECT_EQ(loaded.pixel(150, 100) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(loaded.pixel(12, 22) & 0xFFFFFF, 0x123456u);
}
