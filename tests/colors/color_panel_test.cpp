#include "colors/color_panel.h"
#include "platform/dialog_template.h"
#include "support/scripted_prompter.h"
#include "surfaces/pixel_color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tamrek {
namespace {

using surfaces::Rect;

constexpr int HistoryField = 1037;
constexpr int PriorityField = 1038;
constexpr int FirstSwatch = 1039; // background, single colour, stages 1..10
constexpr int FirstRadio = 1051;

class ColorPanelTest : public ::testing::Test {
  protected:
    void open() {
        panel = std::make_unique<colors::ColorPanel>(set);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }

    QLineEdit* field(int id) const {
        return qobject_cast<QLineEdit*>(platform::findControl(*panel, id));
    }
    QAbstractButton* radio(int method) const {
        return qobject_cast<QAbstractButton*>(platform::findControl(*panel, FirstRadio + method));
    }
    Rect swatch(int index) const {
        return platform::clientRectInWindow(*platform::findControl(*panel, FirstSwatch + index));
    }
    // The colour of the set that a swatch shows.
    model::Color& slot(int index) {
        return index == 0   ? set.backgroundColor
               : index == 1 ? set.singleColor
                            : set.stageColors[index - 2];
    }

    // Enters the text as typed into the field, then leaves the field with Tab.
    void enter(int id, const QString& text) {
        QLineEdit* edit = field(id);
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_FALSE(edit->hasFocus());
    }

    // A click as the window system delivers it: to whatever lies under the point.
    void clickAt(int x, int y) {
        QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(x, y));
    }

    QRgb shownAt(int x, int y) const { return panel->grab().toImage().pixel(x, y); }

    // The black dots of the focus mark on the ring around a swatch, just clear of what a click
    // hits, as the panel paints them.
    int markDots(int index) const {
        const Rect r = swatch(index);
        const QImage shown = panel->grab().toImage();
        int black = 0;
        for (int x = r.left - 3; x <= r.right + 2; ++x) {
            black += shown.pixel(x, r.top - 3) == 0xFF000000 ? 1 : 0;
            black += shown.pixel(x, r.bottom + 2) == 0xFF000000 ? 1 : 0;
        }
        return black;
    }

    test::ScriptedPrompter prompter;
    model::TransformationSet set;
    std::unique_ptr<colors::ColorPanel> panel;
};

TEST_F(ColorPanelTest, OpensWithTheSetsSettings) {
    open();
    EXPECT_TRUE(radio(0)->isChecked());
    EXPECT_FALSE(radio(1)->isChecked() || radio(2)->isChecked() || radio(3)->isChecked());
    EXPECT_EQ(field(HistoryField)->text(), "4");
    EXPECT_EQ(field(PriorityField)->text(), "1 2");

    set.coloringMethod = 3;
    set.historyLength = 7;
    set.priorities = {3, 1, 4, 0, 0};
    set.priorityCount = 3;
    open();
    EXPECT_TRUE(radio(3)->isChecked());
    EXPECT_EQ(field(HistoryField)->text(), "7");
    EXPECT_EQ(field(PriorityField)->text(), "3 1 4");

    set.priorityCount = -1;
    open();
    EXPECT_EQ(field(PriorityField)->text(), "");
}

TEST_F(ColorPanelTest, EachRadioSetsTheMethodAtOnceAndEscapeKeepsIt) {
    open();
    for (int method : {1, 2, 3, 0, 2}) {
        QTest::mouseClick(radio(method), Qt::LeftButton);
        EXPECT_EQ(set.coloringMethod, method);
    }
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->result(), QDialog::Rejected);
    EXPECT_EQ(set.coloringMethod, 2);
}

TEST_F(ColorPanelTest, HistoryLengthTakesOneToEight) {
    struct Case {
        QString typed;
        int historyLength; // from 4
    };
    const Case cases[] = {
        {"8", 8},
        {"1", 1},
        {"3x", 3},
        {" +5", 5},
        {"0", 4},
        {"9", 4},
        {"-3", 4},
        {"abc", 4},
        {"", 4},
        {"99999999999", 4},
        {QString(76, u' ') + "6", 6}, // the 77 characters that are read
        {QString(77, u' ') + "6", 4},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        set.historyLength = 4;
        enter(HistoryField, c.typed);
        EXPECT_EQ(set.historyLength, c.historyLength);
        EXPECT_EQ(field(HistoryField)->text(), QString::number(c.historyLength));
    }
}

TEST_F(ColorPanelTest, PrioritiesAreCutAtTheFirstInvalidEntry) {
    struct Case {
        QString typed;
        int count;
        std::vector<int> kept;
        QString shown;
    };
    const Case cases[] = {
        {"1 2 3 4 5 6", 5, {1, 2, 3, 4, 5}, "1 2 3 4 5"},
        {"2 9 1", 1, {2}, "2"},
        {"0 1", 0, {}, ""},
        {"10", 0, {}, ""},
        {"1,2", 1, {1}, "1"},
        {"  8\t7  ", 2, {8, 7}, "8 7"},
        {"3x", 1, {3}, "3"},
        {"1 99999999999 2", 1, {1}, "1"},
        {"x 1", 0, {}, ""},
        {"   ", -1, {}, ""},
        {"", -1, {}, ""},
        {QString(196, u' ') + "5", 1, {5}, "5"}, // the 197 characters that are read
        {QString(197, u' ') + "5", -1, {}, ""},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        enter(PriorityField, c.typed);
        EXPECT_EQ(set.priorityCount, c.count);
        const std::vector<int> kept(set.priorities.begin(),
                                    set.priorities.begin() + std::max(set.priorityCount, 0));
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(field(PriorityField)->text(), c.shown);
    }
}

TEST_F(ColorPanelTest, ClosingWhileAFieldHasTheFocusCommitsItFirst) {
    open();
    field(HistoryField)->setFocus();
    field(HistoryField)->selectAll();
    QTest::keyClicks(field(HistoryField), "7");
    QTest::keyClick(field(HistoryField), Qt::Key_Return); // presses OK
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->result(), QDialog::Accepted);
    EXPECT_EQ(set.historyLength, 7);

    open();
    field(PriorityField)->setFocus();
    field(PriorityField)->selectAll();
    QTest::keyClicks(field(PriorityField), "3 1");
    QTest::keyClick(field(PriorityField), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(set.priorityCount, 2);
    EXPECT_EQ(set.priorities[0], 3);
    EXPECT_EQ(set.priorities[1], 1);
}

// Every slot its own colour, so that a swatch showing another slot's colour is seen.
model::Color slotTestColor(int index) {
    return 0x00102030u + static_cast<model::Color>(index) * 0x00050911u;
}

TEST_F(ColorPanelTest, SwatchesShowTheirSlotsInsideABlackOutline) {
    for (int i = 0; i < colors::ColorPanel::SwatchCount; ++i) {
        slot(i) = slotTestColor(i);
    }
    open();
    const QImage shown = panel->grab().toImage();
    for (int i = 0; i < colors::ColorPanel::SwatchCount; ++i) {
        SCOPED_TRACE(i);
        const Rect r = swatch(i);
        ASSERT_GT(r.width(), 4);
        ASSERT_GT(r.height(), 4);
        EXPECT_EQ(shown.pixel(r.left, r.top), 0xFF000000);
        EXPECT_EQ(shown.pixel(r.right - 1, r.bottom - 1), 0xFF000000);
        EXPECT_EQ(shown.pixel(r.left + 1, r.top + 1), surfaces::toPixel(slotTestColor(i)));
        EXPECT_EQ(shown.pixel(r.right - 2, r.bottom - 2), surfaces::toPixel(slotTestColor(i)));
        EXPECT_NE(shown.pixel(r.right, r.bottom - 1), 0xFF000000) << "nothing outside";
    }
}

TEST_F(ColorPanelTest, AClickOnASwatchOrJustPastItChoosesItsColour) {
    open();
    int chosen = 0;
    for (int i = 0; i < colors::ColorPanel::SwatchCount; ++i) {
        const Rect r = swatch(i);
        const QPoint hits[] = {{r.left, r.top},
                               {r.right - 1, r.bottom - 1},
                               {r.right, r.bottom}, // the column and row just outside count
                               {r.right, r.top},
                               {r.left, r.bottom}};
        for (const QPoint& p : hits) {
            SCOPED_TRACE(testing::Message() << "swatch " << i << " at " << p.x() << ", " << p.y());
            const model::Color before = slot(i);
            const model::Color colour = slotTestColor(chosen++);
            prompter.queueColor(colour);
            clickAt(p.x(), p.y());
            ASSERT_EQ(prompter.colorRequests().size(), 1u);
            EXPECT_EQ(prompter.colorRequests()[0], before) << "the chooser starts at the slot";
            EXPECT_EQ(slot(i), colour);
            EXPECT_EQ(shownAt(r.left + 2, r.top + 2), surfaces::toPixel(colour));
            prompter.clearRecords();
        }
    }
}

TEST_F(ColorPanelTest, AClickBesideTheSwatchesOrACancelledChooserChangesNothing) {
    open();
    const Rect background = swatch(0);
    const Rect stage1 = swatch(2);
    const Rect stage2 = swatch(3);
    const QPoint misses[] = {{background.left - 1, background.top},
                             {background.left, background.top - 1},
                             {background.right + 1, background.top},
                             {background.left, background.bottom + 1},
                             {(stage1.right + stage2.left) / 2, stage1.top + 2},
                             {2, 2}};
    for (const QPoint& p : misses) {
        SCOPED_TRACE(testing::Message() << p.x() << ", " << p.y());
        clickAt(p.x(), p.y());
        EXPECT_TRUE(prompter.colorRequests().empty());
    }

    const model::Color before = set.singleColor;
    prompter.queueColorCancel();
    const Rect single = swatch(1);
    clickAt(single.left + 3, single.top + 3);
    EXPECT_EQ(prompter.colorRequests().size(), 1u);
    EXPECT_EQ(set.singleColor, before);
}

TEST_F(ColorPanelTest, TabReachesTheSwatchesInTheTemplatesOrderWithAVisibleMark) {
    open();
    QWidget* lastRadio = radio(3);
    lastRadio->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < colors::ColorPanel::SwatchCount; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), platform::findControl(*panel, FirstSwatch + i));
        EXPECT_GT(markDots(i), 4);
        if (i > 0) {
            EXPECT_EQ(markDots(i - 1), 0) << "the mark moves on";
        }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field(HistoryField));
    EXPECT_EQ(markDots(colors::ColorPanel::SwatchCount - 1), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), platform::findControl(*panel, FirstSwatch + 11));
}

TEST_F(ColorPanelTest, SpaceOrEnterOnASwatchChoosesItsColourAsAClickDoes) {
    open();
    struct Case {
        int swatch;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {0, Qt::Key_Space, Qt::NoModifier},
        {1, Qt::Key_Return, Qt::NoModifier},
        {11, Qt::Key_Enter, Qt::KeypadModifier},
    };
    int chosen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swatch);
        prompter.clearRecords();
        QWidget* frame = platform::findControl(*panel, FirstSwatch + c.swatch);
        frame->setFocus(Qt::TabFocusReason);
        const model::Color colour = slotTestColor(chosen++);
        prompter.queueColor(colour);
        QTest::keyClick(frame, c.key, c.modifiers);
        ASSERT_EQ(prompter.colorRequests().size(), 1u);
        EXPECT_EQ(slot(c.swatch), colour);
        const Rect r = swatch(c.swatch);
        EXPECT_EQ(shownAt(r.left + 2, r.top + 2), surfaces::toPixel(colour));
        EXPECT_TRUE(panel->isVisible()) << "Enter does not press OK";
    }
}

// The chooser takes the activation and the focus while it is open; once it closes, chosen or
// cancelled, the panel is the active window again, its swatch has the keyboard and the mark.
TEST_F(ColorPanelTest, TheFocusMarkShowsAgainOnceTheChooserCloses) {
    open();
    prompter.setDialogsTakeActivation(true);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "chosen");
        QWidget* frame = platform::findControl(*panel, FirstSwatch + 3);
        frame->setFocus(Qt::TabFocusReason);
        ASSERT_GT(markDots(3), 4);
        if (cancel) {
            prompter.queueColorCancel();
        } else {
            prompter.queueColor(0x00123456);
        }
        QTest::keyClick(frame, Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        EXPECT_EQ(QApplication::focusWidget(), frame);
        EXPECT_GT(markDots(3), 4);
        EXPECT_EQ(set.stageColors[1], 0x00123456u);
    }
    // The keyboard works on: Space opens the chooser once more.
    prompter.queueColor(0x00654321);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(set.stageColors[1], 0x00654321u);
    EXPECT_EQ(prompter.colorRequests().size(), 3u);
}

TEST(OpenColorPanel, ShowsThePanelModallyOverItsOwner) {
    test::ScriptedPrompter prompter;
    model::TransformationSet set;
    QWidget owner;
    QWidget* shownOver = nullptr;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shownOver = shown->parentWidget();
        QTest::mouseClick(qobject_cast<QAbstractButton*>(platform::findControl(*shown, 1052)),
                          Qt::LeftButton);
        shown->accept();
    });
    colors::openColorPanel(set, &owner);
    EXPECT_EQ(shownOver, &owner);
    EXPECT_EQ(set.coloringMethod, 1);
}

} // namespace
} // namespace tamrek
