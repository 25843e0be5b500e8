// The parameter setting helper window as the parameter editor's grid opens it: made with
// the device's parameter system, shown for a parameter, applied with OK or "Write To
// Servo" on the simulated drive, cancelled, refused.
#include "Helper_Test_Fixture.h"

#include <QPushButton>
#include <QStackedWidget>

using namespace helper_test;

class ParamHelper : public Helper_Fixture {};

TEST_F(ParamHelper, APlainParameterIsTypedAndKeptWithOk)
{
    Set(3, 10, 5);
    const int r = Open(3, 10, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(h.edVal->text(), "5");
        EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
        h.edVal->setText("77");
        h.bbOK->click();
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(3, 10), 77);
    EXPECT_TRUE(Item(3, 10)->Is_Modified());
}
