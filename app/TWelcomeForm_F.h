// The splash window shown while the program starts: a borderless 600 x 418 picture,
// centred on the screen.
#pragma once
#include <QWidget>

class QLabel;
class QTimer;

class TWelcomeForm_F : public QWidget {
    Q_OBJECT
public:
    explicit TWelcomeForm_F(QWidget* owner = nullptr);

    void Timer1Timer() {}

    // The splash picture.
    static QPixmap Splash_Picture(const QSize& size);

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
};
