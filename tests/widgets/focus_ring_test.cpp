/*
 * Checks in grabbed pictures when a control paints its focus ring: after Tab brings the focus, and
 * not after the mouse does. Both tests put a line edit at the top of the window and reach the
 * control by Tab from there, so the control must be next in the tab order. FocusRing::shows tells
 * the state and the pictures confirm what is painted. The second test follows that state over a
 * mouse press and over focus moved by code.
 */
#include "support/look_fixture.h"
#include "widgets/add_button.h"
#include "widgets/check_circle.h"
#include "widgets/filled_button.h"
#include "widgets/focus_ring.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_button.h"
#include "widgets/list_row.h"
#include "widgets/outlined_button.h"
#include "widgets/segmented_control.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace zelmo {

namespace {

// How many pixels of the picture are (near) the colour.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three differences are added up before the comparison: a pixel off by 7 in each
            // channel gives 21 and counts, one off by 8 gives 24 and does not. Alpha plays no
            // part.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                24)
                ++count;
        }
    }
    return count;
}

} // namespace

class FocusRingTest : public LookFixture {
protected:
    FocusRingTest()
    {
        auto *layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        layout->addWidget(before);
    }

    // The control, Tab from the field before it, its picture.
    QImage grabAfterTab(QWidget *control)
    {
        // The Tab key is sent to the field and moves on from there, so the field must hold the
        // focus first.
        before->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        // A non-fatal check, since the ASSERT forms cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(control->hasFocus());
        return control->grab().toImage();
    }

    QLineEdit *before;
};

TEST_F(FocusRingTest, EveryControlShowsTheAccentRingForKeyboardFocusOnly)
{
    const struct {
        const char *name;
        // A factory, so that each control is made in its own turn and the window holds no other
        // one beside the field.
        std::function<QWidget *()> make;
        // Filled with the accent: the ring shows as a gap inside it.
        bool accentFill = false;
    } controls[] = {
        {"filled button", [] { return new FilledButton(QStringLiteral("Continue")); }, true},
        {"outlined button", [] { return new OutlinedButton(QStringLiteral("Later")); }},
        {"text button", [] { return new TextButton(QStringLiteral("Cancel")); }},
        {"icon button", [] { return new IconButton(QStringLiteral("plus"), QStringLiteral("Add")); }},
        {"switch", [] { return new SwitchButton; }},
        {"segments",
         [] {
             return new SegmentedControl({QStringLiteral("Day"), QStringLiteral("Week")});
         }},
        {"check circle", [] { return new CheckCircle; }},
        {"add button", [] { return new AddButton(QStringLiteral("Add")); }},
        {"row",
         [] {
             // The list is what goes into the window, so the list is returned; the loop finds the
             // row in it again.
             auto *list = new GroupedList;
             auto *row = new ListRow(QStringLiteral("Due"));
             row->setTappable(true);
             list->addRow(row);
             return list;
         }},
        {"check box", [] { return new QCheckBox(QStringLiteral("Remind me")); }},
    };
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        QWidget *made = c.make();
        window->layout()->addWidget(made);
        QWidget *control = made;
        // For the row, the widget that takes the focus and the picture is not the one that was
        // added and is deleted at the end.
        if (auto *list = qobject_cast<GroupedList *>(made))
            control = list->findChild<ListRow *>();
        show();
        window->activateWindow();
        settle();
        // The picture to compare with is taken in the same active window while the field has the
        // focus, so only the control's own focus can make a difference.
        before->setFocus(Qt::MouseFocusReason);
        settle();
        const QImage plain = control->grab().toImage();

        const QImage keyboard = grabAfterTab(control);
        EXPECT_TRUE(FocusRing::shows(control));
        EXPECT_NE(keyboard, plain);
        // A gap in an accent fill adds no accent pixels, so for such a control the pictures only
        // have to differ. Elsewhere the ring must add more than 10: from 40 to 51 passes, from 40
        // to 50 does not.
        if (!c.accentFill) {
            EXPECT_GT(pixelsOf(keyboard, look.accent()), pixelsOf(plain, look.accent()) + 10);
        }

        // The same control focused by the mouse looks as it did unfocused.
        before->setFocus(Qt::MouseFocusReason);
        // The field took the focus just before. Without that the control would still hold it from
        // Tab, and this call would be no change of focus.
        control->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(control->hasFocus());
        EXPECT_FALSE(FocusRing::shows(control));
        EXPECT_EQ(control->grab().toImage(), plain);
        // Takes the control out of the layout and the tab order, so that the next one again
        // follows the field directly.
        delete made;
    }
}

TEST_F(FocusRingTest, AClickEndsTheRingAndTabBringsItBack)
{
    auto *button = new FilledButton(QStringLiteral("Continue"));
    window->layout()->addWidget(button);
    show();
    window->activateWindow();
    grabAfterTab(button);
    EXPECT_TRUE(FocusRing::shows(button));
    // The press goes to the field, not to the button. The button then gets the focus for a reason
    // that names neither mouse nor key, so it is the press that decides that no ring shows.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), before->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(before, &press);
    button->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(FocusRing::shows(button));
    grabAfterTab(button);
    EXPECT_TRUE(FocusRing::shows(button));
    // Focus moved by the app (a closed dialog giving it back) keeps the mode.
    before->setFocus(Qt::OtherFocusReason);
    button->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(FocusRing::shows(button));
}

} // namespace zelmo
