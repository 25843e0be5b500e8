/*
 * Builds a frameless, fixed-size splash window, paints its picture in code and centres it on the
 * primary screen. The picture is drawn once in the constructor and held by a label that fills the
 * window.
 */
#include "app/TWelcomeForm_F.h"

#include "app/IniCfg_Caption.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 600;
constexpr int kHeight = 418;
} // namespace

TWelcomeForm_F::TWelcomeForm_F(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    vcl::tag_form(this, "TWelcomeForm_F", "WelcomeForm_F");
    setFixedSize(kWidth, kHeight);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);   // stretched to the control
    // size() is already 600 x 418 here because setFixedSize ran first; an earlier call would paint
    // the picture at another size.
    Image1->setPixmap(Splash_Picture(size()));
    lay->addWidget(Image1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TWelcomeForm_F::Timer1Timer);
    Timer1->start();
    // Subtracting the window's own centre turns a centre point into a top-left corner: with an
    // available area of 1920 x 1080 at the origin, (959, 539) less (299, 208) gives (660, 331).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

QPixmap TWelcomeForm_F::Splash_Picture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(18, 52, 96));
    g.setColorAt(1, QColor(6, 18, 36));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    // Each text is centred in a trimmed rectangle, which shifts it by half the trim. At height 418
    // this line centres near y 179 and the smaller one below near 249.
    p.drawText(pm.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, "Vadoz-Soft V7");
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter, "Norvik");
    return pm;
}

void TWelcomeForm_F::closeEvent(QCloseEvent* e)
{
    // Closing frees the form.
    setAttribute(Qt::WA_DeleteOnClose);
    e->accept();
}
