// The explorer window on the offscreen platform: what its status line says and what it draws
// after each zoom and pan, the typed view, the copy machine's steps, and its saves, with the
// dialogs answered by the test.
#include "canvas/canvas_run.h"
#include "canvas/explorer_window.h"
#include "canvas/large_picture_dialog.h"
#include "picture/explorer_render.h"
#include "support/explorer_window_access.h"
#include "support/lit_pixels.h"
#include "support/next_modal.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tamrek {
namespace {

using test::ScriptedPrompter;
using Access = test::ExplorerWindowAccess;

// The view shown, in full precision (the status line rounds it).
struct ShownView {
    // The number as printed, so it has no more digits than the status line gives. It is relative
    // to the opening view; pixels per world unit come from the frame's scale.
    double zoom = 0.0;
    double x = 0.0;
    double y = 0.0;
};

// Pixels other than the background.
int litPixels(const QImage& image, QRgb background) {
    // Any difference in colour counts as lit, so the result depends on being given the exact
    // background value.
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            lit += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return lit;
}

class ExplorerWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<canvas::ExplorerWindow>(test::makeRunParameters(set, {}));
        window->show();
        waitForFrame(0);
        background = Access::image(*window).pixel(0, 0);
        area = window->findChild<QWidget*>(QStringLiteral("explorerArea"));
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(Access::image(*window).size(), area->size());
    }

    // Waits, at most ten seconds, for a full frame after the `before`-th.
    void waitForFrame(int before) {
        QTRY_VERIFY_WITH_TIMEOUT(Access::finishedFrames(*window) > before, 10000);
    }
    // Does what `act` does and waits for the frame of the new view.
    template <typename Act> void andWait(Act act) {
        const int before = Access::finishedFrames(*window);
        act();
        waitForFrame(before);
    }
    ShownView shown() const {
        return {Access::zoom(*window), Access::centreX(*window), Access::centreY(*window)};
    }
    // The world point at the middle of a pixel of the area, by the view in full: pixel i holds
    // the device values [i + 0.5, i + 1.5).
    model::ExactPoint worldAt(QPoint pixel) const {
        const picture::ExplorerFrame& f = Access::frame(*window);
        return {f.exactCentreX() + (pixel.x() + 1 - 0.5 * f.width) / f.scale,
                f.exactCentreY() + (0.5 * f.height - pixel.y() - 1) / f.scale};
    }
    template <typename T> T* control(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Stands in for the user at message boxes and file choosers: file answers are queued before a
    // save, and messages and requests are read back after it.
    ScriptedPrompter prompter;
    model::TransformationSet set = test::loadExample("barnsley_fern.tmk");
    std::unique_ptr<canvas::ExplorerWindow> window;
    // Belongs to the window, which deletes it; the pointer is good only while the window lives.
    QWidget* area = nullptr;
    QRgb background = 0;
};

TEST_F(ExplorerWindowTest, OpensAtZoomOneAboutTheRunsBounds) {
    const canvas::RunParameters run = test::makeRunParameters(set, {});
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Tamrek 拡大表示"));
    const ShownView view = shown();
    EXPECT_EQ(view.zoom, 1.0);
    EXPECT_DOUBLE_EQ(view.x, 0.5 * (run.bounds.minX + run.bounds.maxX));
    EXPECT_DOUBLE_EQ(view.y, 0.5 * (run.bounds.minY + run.bounds.maxY));
    EXPECT_GT(litPixels(Access::image(*window), background), 5000)
        << "the fern, not an empty picture";
}

// The wheel zooms about the pixel under the cursor: the world point at its middle stays at its
// middle, in that pixel, notch after notch, at the picture's corners too.
TEST_F(ExplorerWindowTest, TheWheelZoomsAboutThePixelUnderTheCursorAndBackAgain) {
    const picture::ExplorerFrame fitted = Access::frame(*window);
    for (const QPointF cursor :
         {QPointF(0.3 * area->width(), 0.7 * area->height()), QPointF(0, 0),
          QPointF(area->width() - 1, area->height() - 1), QPointF(17.75, 3.25)}) {
        SCOPED_TRACE(std::to_string(cursor.x()) + "," + std::to_string(cursor.y()));
        andWait([&] { window->setView(fitted.centreX, fitted.centreY, 1.0); });
        const QPoint pixel(static_cast<int>(cursor.x()), static_cast<int>(cursor.y()));
        const model::ExactPoint under = worldAt(pixel);
        for (const auto& [notches, zoom] :
             {std::pair{1, 1.25}, std::pair{2, 1.25 * 1.5625},
              std::pair{8, 1.25 * 1.5625 * 5.9604644775390625}, std::pair{-11, 1.0}}) {
            andWait([&] {
                QWheelEvent wheel(cursor, area->mapToGlobal(cursor), {}, {0, 120 * notches},
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(area, &wheel);
            });
            EXPECT_TRUE(Access::statusText(*window).startsWith(
                QStringLiteral("倍率 %1　").arg(QString::number(zoom, 'g', 6))))
                << Access::statusText(*window).toStdString();
            const picture::ExplorerFrame& f = Access::frame(*window);
            const double x = (under.x - f.exactCentreX()).value() * f.scale;
            const double y = (under.y - f.exactCentreY()).value() * f.scale;
            EXPECT_NEAR(f.deviceX(x), pixel.x() + 1, 1e-6) << "at the pixel's middle";
            EXPECT_NEAR(f.deviceY(y), pixel.y() + 1, 1e-6);
            int px = -1;
            int py = -1;
            EXPECT_TRUE(f.pixelOf(x, y, px, py));
            EXPECT_EQ(QPoint(px, py), pixel);
        }
    }
}

TEST_F(ExplorerWindowTest, ADragMovesThePictureWithTheMouse) {
    const QImage before = Access::image(*window);
    const ShownView start = shown();
    const double scale = Access::frame(*window).scale;
    const QPoint from(200, 200);
    const QPoint by(40, -30);
    andWait([&] {
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        QTest::mouseMove(area, from + by);
        QTest::mouseRelease(area, Qt::LeftButton, {}, from + by);
    });
    const ShownView moved = shown();
    EXPECT_EQ(moved.zoom, 1.0);
    EXPECT_NEAR(moved.x, start.x - by.x() / scale, 1e-9);
    EXPECT_NEAR(moved.y, start.y + by.y() / scale, 1e-9);

    // What was at p is now at p + by, give or take a pixel.
    const test::LitShare followed = test::litShareNear(
        before, Access::image(*window), [&](int x, int y) { return QPoint(x, y) + by; });
    ASSERT_GT(followed.lit, 5000);
    EXPECT_GE(followed.share(), 0.99);
}

TEST_F(ExplorerWindowTest, KeysZoomAboutTheCentrePanByATenthAndHomeGoesBack) {
    const QImage first = Access::image(*window);
    const ShownView start = shown();
    const picture::ExplorerFrame frame = Access::frame(*window);
    struct Step {
        Qt::Key key;
        double zoom;
        double dx; // of the centre, in tenths of the view's width and height
        double dy;
    };
    double x = start.x;
    double y = start.y;
    for (const Step& step : {Step{Qt::Key_Plus, 1.25, 0, 0}, Step{Qt::Key_Plus, 1.5625, 0, 0},
                             Step{Qt::Key_Minus, 1.25, 0, 0}, Step{Qt::Key_Right, 1.25, 1, 0},
                             Step{Qt::Key_Up, 1.25, 0, 1}, Step{Qt::Key_Left, 1.25, -1, 0},
                             Step{Qt::Key_Down, 1.25, 0, -1}, Step{Qt::Key_Down, 1.25, 0, -1}}) {
        andWait([&] { QTest::keyClick(area, step.key); });
        const double scale = frame.scale * step.zoom;
        x += step.dx * 0.1 * frame.width / scale;
        y += step.dy * 0.1 * frame.height / scale;
        const ShownView view = shown();
        EXPECT_DOUBLE_EQ(view.zoom, step.zoom) << step.key;
        EXPECT_NEAR(view.x, x, 1e-9) << step.key;
        EXPECT_NEAR(view.y, y, 1e-9) << step.key;
    }
    andWait([&] { QTest::keyClick(area, Qt::Key_Home); });
    const ShownView home = shown();
    EXPECT_EQ(home.zoom, 1.0);
    EXPECT_DOUBLE_EQ(home.x, start.x);
    EXPECT_DOUBLE_EQ(home.y, start.y);
    // The first picture again, give or take a pixel where pieces meet.
    EXPECT_GE(test::litShareNear(Access::image(*window), first).share(), 0.99);
    EXPECT_GE(test::litShareNear(first, Access::image(*window)).share(), 0.99);
}

TEST_F(ExplorerWindowTest, ATypedCentreAndZoomAreShownAndBadOnesRefused) {
    auto* centreX = control<QLineEdit>("explorerCentreXEdit");
    auto* centreY = control<QLineEdit>("explorerCentreYEdit");
    auto* zoom = control<QLineEdit>("explorerZoomEdit");
    andWait([&] {
        centreX->setText(QStringLiteral("0.25"));
        centreY->setText(QStringLiteral("5"));
        zoom->setText(QStringLiteral("1e6"));
        QTest::keyClick(zoom, Qt::Key_Return);
    });
    EXPECT_EQ(Access::statusText(*window), QStringLiteral("倍率 1e6　中心 (0.25, 5)"));
    EXPECT_EQ(centreX->text(), QStringLiteral("0.25"));
    EXPECT_EQ(zoom->text(), QStringLiteral("1e6"));

    const QString badNumber =
        QStringLiteral("中心と倍率には数値を入力して下さい（倍率は 0 より大きく）。");
    const QString tooDeep = QStringLiteral(
        "倍率は 1e13 までです。それより深い拡大では、計算の精度が画素を区別できません。");
    const struct {
        const char* zoom;
        const QString& message;
    } refused[] = {{"x", badNumber},   {"0", badNumber}, {"-2", badNumber},
                   {"inf", badNumber}, {"", badNumber},  {"1.0000001e13", tooDeep},
                   {"1e17", tooDeep}};
    for (const auto& bad : refused) {
        zoom->setText(QString::fromLatin1(bad.zoom));
        QTest::keyClick(zoom, Qt::Key_Return);
        EXPECT_EQ(Access::statusText(*window), QStringLiteral("倍率 1e6　中心 (0.25, 5)"))
            << bad.zoom;
        ASSERT_FALSE(prompter.messages().empty());
        EXPECT_EQ(prompter.messages().back().text, bad.message) << bad.zoom;
        EXPECT_EQ(prompter.messages().back().icon, platform::MessageIcon::Warning);
    }
    EXPECT_EQ(prompter.messages().size(), std::size(refused));

    // The deepest zoom itself is taken, and the wheel goes no deeper.
    andWait([&] {
        zoom->setText(QStringLiteral("1e13"));
        QTest::keyClick(zoom, Qt::Key_Return);
    });
    EXPECT_EQ(Access::zoom(*window), 1e13);
    andWait([&] { QTest::keyClick(area, Qt::Key_Plus); });
    EXPECT_EQ(Access::zoom(*window), 1e13);
}

// Enter in each box applies the three typed numbers, whichever box has the focus.
TEST_F(ExplorerWindowTest, EnterInEachBoxGoesToTheTypedView) {
    auto* centreX = control<QLineEdit>("explorerCentreXEdit");
    auto* centreY = control<QLineEdit>("explorerCentreYEdit");
    auto* zoom = control<QLineEdit>("explorerZoomEdit");
    double typed = 0.5;
    for (QLineEdit* box : {centreX, centreY, zoom}) {
        SCOPED_TRACE(box->objectName().toStdString());
        typed += 0.125;
        centreX->setText(QString::number(typed));
        centreY->setText(QStringLiteral("4"));
        zoom->setText(QStringLiteral("250"));
        box->setFocus();
        andWait([&] { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_EQ(Access::centreX(*window), typed);
        EXPECT_EQ(Access::centreY(*window), 4.0);
        EXPECT_EQ(Access::zoom(*window), 250.0);
    }
}

// A typed centre is read as written, to far more digits than a double holds, and a box that
// still shows the view's rounded number keeps the view's own: a zoom typed after a precise
// centre zooms about that centre, and the boxes then show its digits.
TEST_F(ExplorerWindowTest, TheTypedCentreKeepsItsDigitsThroughTheNextTypedZoom) {
    auto* centreX = control<QLineEdit>("explorerCentreXEdit");
    auto* centreY = control<QLineEdit>("explorerCentreYEdit");
    auto* zoom = control<QLineEdit>("explorerZoomEdit");
    andWait([&] {
        centreX->setText(QStringLiteral("0.1234567890123456789"));
        centreY->setText(QStringLiteral("1000000.987654321987654321"));
        zoom->setText(QStringLiteral("1"));
        QTest::keyClick(zoom, Qt::Key_Return);
    });
    EXPECT_EQ(centreX->text(), QStringLiteral("0.1234568"));
    EXPECT_EQ(centreY->text(), QStringLiteral("1000000.9876543"));
    andWait([&] {
        zoom->setText(QStringLiteral("1e12"));
        QTest::keyClick(zoom, Qt::Key_Return);
    });
    const picture::ExplorerFrame& f = Access::frame(*window);
    const model::DoubleDouble x = *model::parseDecimal("0.1234567890123456789");
    const model::DoubleDouble y = *model::parseDecimal("1000000.987654321987654321");
    EXPECT_EQ(f.exactCentreX().hi, x.hi);
    EXPECT_EQ(f.exactCentreX().lo, x.lo);
    EXPECT_EQ(f.exactCentreY().hi, y.hi);
    EXPECT_EQ(f.exactCentreY().lo, y.lo);
    EXPECT_EQ(centreX->text(), QStringLiteral("0.1234567890123456789"));
    EXPECT_EQ(centreY->text(), QStringLiteral("1000000.987654321987654321"));
    EXPECT_EQ(
        Access::statusText(*window),
        QStringLiteral("倍率 1e12　中心 (0.1234567890123456789, 1000000.987654321987654321)"));
}

// The wheel over a combo box on its way to the picture leaves the mode and the shape as they
// are, and the view too.
TEST_F(ExplorerWindowTest, TheWheelOverAComboBoxChangesNothing) {
    auto* mode = control<QComboBox>("explorerModeBox");
    auto* shape = control<QComboBox>("explorerShapeBox");
    andWait([&] { mode->setCurrentIndex(1); });
    andWait([&] { shape->setCurrentIndex(1); });
    const int frames = Access::finishedFrames(*window);
    for (QComboBox* box : {mode, shape}) {
        for (const int delta : {120, -120, 360, -360}) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + std::to_string(delta));
            const QPointF middle(0.5 * box->width(), 0.5 * box->height());
            QWheelEvent wheel(middle, box->mapToGlobal(middle), {}, {0, delta}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
            EXPECT_EQ(mode->currentIndex(), 1);
            EXPECT_EQ(shape->currentIndex(), 1);
            EXPECT_EQ(Access::zoom(*window), 1.0);
        }
    }
    QTest::qWait(50);
    EXPECT_EQ(Access::finishedFrames(*window), frames) << "no new frame asked for";
    EXPECT_TRUE(Access::statusText(*window).endsWith(QStringLiteral("　反復 0 回")));
}

// The numbers a class reads: the centre to the digits the zoom needs (a hundred-thousandth of a
// pixel), the zoom without "e+06"; and until the frame is drawn, the status line says so.
TEST_F(ExplorerWindowTest, TheViewIsShownWithTheDigitsTheZoomNeeds) {
    const struct {
        double x, y, zoom;
        const char* status;
    } cases[] = {
        {1.0 / 3.0, -2.0 / 3.0, 1.0, "倍率 1　中心 (0.3333333, -0.6666667)"},
        {1.0 / 3.0, 2.0 / 3.0, 1e6, "倍率 1e6　中心 (0.3333333333333, 0.6666666666667)"},
        {1.0 / 3.0, 5.0, 2.5e12, "倍率 2.5e12　中心 (0.33333333333333331483, 5)"},
        {1.0 / 3.0, 5.0, 12345.678, "倍率 12345.7　中心 (0.33333333333, 5)"},
    };
    for (const auto& c : cases) {
        andWait([&] {
            window->setView(c.x, c.y, c.zoom);
            EXPECT_EQ(Access::statusText(*window).toStdString(),
                      std::string(c.status) + "　描画中...")
                << "while the frame is drawn";
        });
        EXPECT_EQ(Access::statusText(*window).toStdString(), c.status) << c.zoom;
    }
}

// Every view key acts on the view whichever control has the focus: a combo box neither switches
// the mode nor the shape, the slider keeps its step; a text box keeps the keys that edit it.
TEST_F(ExplorerWindowTest, ViewKeysActOnTheViewWhicheverControlHasTheFocus) {
    auto* mode = control<QComboBox>("explorerModeBox");
    auto* shape = control<QComboBox>("explorerShapeBox");
    auto* slider = control<QSlider>("explorerStepSlider");
    andWait([&] { mode->setCurrentIndex(1); }); // as chosen with the mouse
    andWait([&] { window->setStep(4); });
    const picture::ExplorerFrame fitted = Access::frame(*window);
    struct Key {
        Qt::Key key;
        double zoom; // after the key, from zoom 1 at the fitted centre
        double dx;   // the centre's move in tenths of the view
        double dy;
        int step;
    };
    const Key keys[] = {
        {Qt::Key_Plus, 1.25, 0, 0, 4}, {Qt::Key_Minus, 0.8, 0, 0, 4},  {Qt::Key_Left, 1, -1, 0, 4},
        {Qt::Key_Right, 1, 1, 0, 4},   {Qt::Key_Up, 1, 0, 1, 4},       {Qt::Key_Down, 1, 0, -1, 4},
        {Qt::Key_PageUp, 1, 0, 0, 5},  {Qt::Key_PageDown, 1, 0, 0, 3}, {Qt::Key_Home, 1, 0, 0, 4}};
    const auto centreXEdit = control<QLineEdit>("explorerCentreXEdit");
    QWidget* controls[] = {area,
                           mode,
                           shape,
                           slider,
                           centreXEdit,
                           control<QLineEdit>("explorerZoomEdit"),
                           control<QWidget>("explorerGoButton"),
                           control<QWidget>("explorerStripButton")};
    for (QWidget* focused : controls) {
        for (const Key& k : keys) {
            SCOPED_TRACE(focused->objectName().toStdString() + " " + std::to_string(k.key));
            andWait([&] {
                window->setView(fitted.centreX, fitted.centreY, 1.0);
                window->setStep(4);
            });
            focused->setFocus();
            const bool edit = qobject_cast<QLineEdit*>(focused) != nullptr;
            const bool editingKey =
                edit && (k.key == Qt::Key_Left || k.key == Qt::Key_Right || k.key == Qt::Key_Home ||
                         k.key == Qt::Key_Plus || k.key == Qt::Key_Minus);
            if (editingKey) {
                QTest::keyClick(focused, k.key);
                EXPECT_EQ(Access::zoom(*window), 1.0);
                EXPECT_EQ(Access::centreX(*window), fitted.centreX);
                continue;
            }
            andWait([&] { QTest::keyClick(focused, k.key); });
            EXPECT_DOUBLE_EQ(Access::zoom(*window), k.zoom);
            EXPECT_NEAR(Access::centreX(*window),
                        fitted.centreX + k.dx * 0.1 * fitted.width / fitted.scale, 1e-9);
            EXPECT_NEAR(Access::centreY(*window),
                        fitted.centreY + k.dy * 0.1 * fitted.height / fitted.scale, 1e-9);
            EXPECT_EQ(slider->value(), k.step);
            EXPECT_EQ(mode->currentIndex(), 1) << "still the copy machine";
            EXPECT_EQ(shape->currentIndex(), 0);
        }
        // The wheel over the picture zooms whatever has the focus.
        andWait([&] { window->setView(fitted.centreX, fitted.centreY, 1.0); });
        const QPointF middle(0.5 * area->width(), 0.5 * area->height());
        andWait([&] {
            QWheelEvent wheel(middle, area->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &wheel);
        });
        EXPECT_DOUBLE_EQ(Access::zoom(*window), 1.25) << focused->objectName().toStdString();
    }
    // The keys a text box keeps edit its text.
    centreXEdit->setText(QStringLiteral("12"));
    centreXEdit->setFocus();
    centreXEdit->setCursorPosition(2);
    QTest::keyClick(centreXEdit, Qt::Key_Home);
    QTest::keyClick(centreXEdit, Qt::Key_Minus);
    QTest::keyClick(centreXEdit, Qt::Key_Right);
    QTest::keyClick(centreXEdit, Qt::Key_Plus);
    EXPECT_EQ(centreXEdit->text(), QStringLiteral("-1+2"));
}

// The context menu centres the view on each enabled map's fixed point, as the run applies the
// map: a point of the attractor, so its pixel is lit even at 1e12.
TEST_F(ExplorerWindowTest, TheFixedPointCommandCentresOnALitPixelAtDepth) {
    QStringList entries;
    for (QAction* action : window->actions()) {
        if (!action->isSeparator()) {
            entries << action->text();
        }
    }
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("画像を保存..."), QStringLiteral("中心を式 1 の不動点に"),
                           QStringLiteral("中心を式 2 の不動点に"),
                           QStringLiteral("中心を式 3 の不動点に"),
                           QStringLiteral("中心を式 4 の不動点に")}));
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        andWait([&] { window->setView(0.0, 0.0, 1e12); });
        auto* action = window->findChild<QAction*>(QStringLiteral("explorerFixedPoint%1").arg(k));
        ASSERT_NE(action, nullptr);
        andWait([&] { action->trigger(); });
        EXPECT_EQ(Access::zoom(*window), 1e12) << "the zoom stays";
        const model::Transformation& t = set.transformations[static_cast<std::size_t>(k - 1)];
        const model::Point centre{Access::centreX(*window), Access::centreY(*window)};
        const model::Point image = model::applyTransformation(t, centre);
        EXPECT_LT(std::hypot(image.x - centre.x, image.y - centre.y) * Access::frame(*window).scale,
                  0.01)
            << "the map keeps the centre within a hundredth of a pixel";
        int px = 0;
        int py = 0;
        ASSERT_TRUE(Access::frame(*window).pixelOf(0.0, 0.0, px, py));
        EXPECT_NE(Access::image(*window).pixel(px, py), background) << "the centre's pixel is lit";
        EXPECT_GT(litPixels(Access::image(*window), background), 0);
    }
}

TEST_F(ExplorerWindowTest, TheCopyMachineStartsFromTheSquareAndStepsWithTheSlider) {
    auto* mode = control<QComboBox>("explorerModeBox");
    auto* shape = control<QComboBox>("explorerShapeBox");
    auto* slider = control<QSlider>("explorerStepSlider");
    EXPECT_FALSE(shape->isEnabled());
    EXPECT_FALSE(slider->isEnabled());
    andWait([&] { mode->setCurrentIndex(1); });
    EXPECT_TRUE(shape->isEnabled());
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_TRUE(Access::statusText(*window).endsWith(QStringLiteral("　反復 0 回")));

    // Step 0 is the unit square itself: filled inside, nothing a pixel outside.
    const picture::ExplorerFrame& f = Access::frame(*window);
    const auto device = [&](double x, double y) {
        return QPointF(0.5 * f.width + (x - f.centreX) * f.scale,
                       0.5 * f.height - (y - f.centreY) * f.scale);
    };
    const QRectF square = QRectF(device(0, 1), device(1, 0));
    const QImage step0 = Access::image(*window);
    int inside = 0;
    int outsideLit = 0;
    for (int y = 0; y < step0.height(); ++y) {
        for (int x = 0; x < step0.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            const bool lit = step0.pixel(x, y) != background;
            if (square.adjusted(1, 1, -1, -1).contains(centre)) {
                inside += lit ? 0 : 1;
            } else if (!square.adjusted(-1, -1, 1, 1).contains(centre)) {
                outsideLit += lit ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(inside, 0) << "holes in the square";
    EXPECT_EQ(outsideLit, 0) << "pixels outside the square";

    andWait([&] { slider->setValue(4); });
    EXPECT_TRUE(Access::statusText(*window).endsWith(QStringLiteral("　反復 4 回")));
    const QImage step4 = Access::image(*window);
    EXPECT_NE(step4, step0);
    andWait([&] { QTest::keyClick(area, Qt::Key_PageUp); });
    EXPECT_EQ(slider->value(), 5);
    EXPECT_TRUE(Access::statusText(*window).endsWith(QStringLiteral("　反復 5 回")));
    andWait([&] { shape->setCurrentIndex(2); }); // the letter F
    EXPECT_NE(Access::image(*window), step4);

    // Back to the attractor: the status line no longer speaks of steps.
    andWait([&] { mode->setCurrentIndex(0); });
    EXPECT_FALSE(Access::statusText(*window).contains(QStringLiteral("反復")));
    EXPECT_FALSE(slider->isEnabled());
}

// Answers the size dialog of Ctrl+S with this size, after checking what it proposes.
std::function<void(canvas::PictureSizeDialog&)> answerSize(QSize proposed, QSize size) {
    // The values are captured by copy, because the function has returned by the time the dialog
    // opens.
    return [=](canvas::PictureSizeDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("表示範囲を画像で保存"));
        // Checked before the boxes are changed, while the dialog still shows its own proposal.
        EXPECT_EQ(dialog.chosen(), proposed);
        dialog.findChild<QSpinBox*>(QStringLiteral("pictureWidthBox"))->setValue(size.width());
        dialog.findChild<QSpinBox*>(QStringLiteral("pictureHeightBox"))->setValue(size.height());
        dialog.accept();
    };
}

TEST_F(ExplorerWindowTest, CtrlSSavesTheFrameShownAtTheWindowsSize) {
    andWait([&] { QTest::keyClick(area, Qt::Key_Plus); });
    const QSize size = Access::image(*window).size();
    test::NextModal<canvas::PictureSizeDialog> dialog(answerSize(size, size));
    prompter.queueFile(QStringLiteral("view"));
    window->activateWindow();
    QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    EXPECT_EQ(prompter.fileRequests()[0].initialName, QStringLiteral("Tamrep_No_Name_1.png"));
    const QImage saved(prompter.folder() + QStringLiteral("/view.png"), "PNG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Access::image(*window));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(ExplorerWindowTest, ALargerSaveIsTheSameViewMagnified) {
    const QImage shownImage = Access::image(*window);
    const QSize size = shownImage.size();
    test::NextModal<canvas::PictureSizeDialog> dialog(answerSize(size, 2 * size));
    prompter.queueFile(QStringLiteral("large.png"));
    window->saveView();
    const QImage saved = QImage(prompter.folder() + QStringLiteral("/large.png"), "PNG")
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), 2 * size);
    // A lit pixel of the window's frame lies, about twice as far from the centre (zoom 1 keeps
    // its margin of pixels at any size), in the saved one.
    const double ratio =
        picture::fittedFrame(test::makeRunParameters(set, {}).bounds, saved.width(), saved.height())
            .scale /
        Access::frame(*window).scale;
    const auto there = [&](int x, double half, double savedHalf) {
        return static_cast<int>(std::floor(savedHalf + (x + 0.5 - half) * ratio));
    };
    const test::LitShare found = test::litShareNear(shownImage, saved, [&](int x, int y) {
        return QPoint(there(x, 0.5 * size.width(), size.width()),
                      there(y, 0.5 * size.height(), size.height()));
    });
    ASSERT_GT(found.lit, 5000);
    EXPECT_GE(found.share(), 0.99);
    EXPECT_EQ(Access::image(*window), shownImage) << "the window keeps its view";
}

TEST_F(ExplorerWindowTest, ACancelledSizeDialogOrProgressWritesNothing) {
    {
        test::NextModal<canvas::PictureSizeDialog> dialog(
            [](canvas::PictureSizeDialog& d) { d.reject(); });
        window->saveView();
        EXPECT_TRUE(prompter.fileRequests().empty()) << "no chooser after Cancel";
    }
    test::NextModal<canvas::PictureSizeDialog> dialog(
        answerSize(Access::image(*window).size(), {8192, 8192}));
    test::NextModal<QProgressDialog> cancel([](QProgressDialog& progress) {
        EXPECT_EQ(progress.labelText(), QStringLiteral("画像を描画しています..."));
        progress.cancel();
    });
    prompter.queueFile(QStringLiteral("big"));
    window->saveView();
    EXPECT_EQ(
        prompter.messageTexts(),
        QStringList{QStringLiteral("画像の保存を中止しました。\nファイルは作成されていません。")});
    EXPECT_TRUE(QDir(prompter.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The strip for a worksheet: steps 0 to 5 side by side, a gap around each panel and its number
// in a band under it, on the view's background or, when asked, on white paper with light
// colours darkened; offered only in the copy machine's mode.
TEST_F(ExplorerWindowTest, TheStripLaysTheStepsOutWithGapsAndNumbers) {
    auto* mode = control<QComboBox>("explorerModeBox");
    auto* shape = control<QComboBox>("explorerShapeBox");
    auto* button = control<QWidget>("explorerStripButton");
    EXPECT_FALSE(button->isEnabled()) << "the attractor has no steps";
    andWait([&] { mode->setCurrentIndex(1); });
    EXPECT_TRUE(button->isEnabled());
    andWait([&] { shape->setCurrentIndex(1); }); // the triangle
    std::vector<QImage> steps;
    for (int n = 0; n <= 5; ++n) {
        if (n > 0) {
            andWait([&] { window->setStep(n); });
        }
        steps.push_back(Access::image(*window));
    }
    andWait([&] { window->setStep(9); });
    const QSize one = Access::image(*window).size();
    const QRgb white = qRgb(255, 255, 255);
    std::vector<QImage> labels;
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "as shown");
        const QString name = light ? QStringLiteral("light.png") : QStringLiteral("strip.png");
        prompter.queueAnswer(light ? platform::MessageAnswer::Yes : platform::MessageAnswer::No);
        prompter.queueFile(name);
        window->saveStrip();
        ASSERT_EQ(prompter.messages().size(), light ? 2u : 1u);
        EXPECT_EQ(prompter.messages().back().text,
                  QStringLiteral("印刷用に、白い背景で保存しますか？"));
        const QImage strip = QImage(prompter.folder() + QLatin1Char('/') + name, "PNG")
                                 .convertToFormat(QImage::Format_RGB32);
        // Seven gaps across; one above, the band below.
        const int gap = (strip.width() - 6 * one.width()) / 7;
        ASSERT_EQ(strip.width(), 6 * one.width() + 7 * gap);
        ASSERT_GE(gap, 8);
        const int band = strip.height() - gap - one.height();
        ASSERT_GE(band, 10);
        const QRgb paper = light ? white : background;
        const auto blank = [&](QRect area) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (strip.pixel(x, y) != paper) {
                        return false;
                    }
                }
            }
            return true;
        };
        EXPECT_TRUE(blank({0, 0, strip.width(), gap})) << "the gap above";
        for (int n = 0; n <= 6; ++n) {
            EXPECT_TRUE(blank({n * (one.width() + gap), 0, gap, strip.height()})) << "gap " << n;
        }
        for (int n = 0; n <= 5; ++n) {
            const int left = gap + n * (one.width() + gap);
            const QImage panel = strip.copy(left, gap, one.width(), one.height());
            const QImage label = strip.copy(left, gap + one.height(), one.width(), band);
            EXPECT_FALSE(blank({left, gap + one.height(), one.width(), band}))
                << "step " << n << "'s number";
            if (!light) {
                EXPECT_EQ(panel, steps[static_cast<std::size_t>(n)]) << n;
                labels.push_back(label);
                continue;
            }
            // On paper: lit where the step is lit, white elsewhere, no colour too light to see.
            for (int y = 0; y < one.height(); ++y) {
                for (int x = 0; x < one.width(); ++x) {
                    const bool lit = steps[static_cast<std::size_t>(n)].pixel(x, y) != background;
                    const QRgb pixel = panel.pixel(x, y);
                    ASSERT_EQ(pixel != white, lit) << n << ": " << x << "," << y;
                    if (lit) {
                        ASSERT_LE(qGray(pixel), 200) << n << ": " << x << "," << y;
                    }
                }
            }
        }
    }
    for (int n = 1; n <= 5; ++n) {
        EXPECT_NE(labels[static_cast<std::size_t>(n)], labels[0]) << "each panel its own number";
    }
    EXPECT_TRUE(Access::statusText(*window).endsWith(QStringLiteral("　反復 9 回")))
        << "the window stays at its step";
}

// Eight maps of scale 1/2 a quarter apart: they overlap twice over and fill the unit square.
model::TransformationSet eightHalves() {
    model::TransformationSet set;
    for (int k = 0, i = 0; i < 9; ++i) {
        if (i != 4) {
            model::enableTransformation(set.transformations[static_cast<std::size_t>(k++)],
                                        {0.5, 0, 0, 0.5, 0.25 * (i % 3), 0.25 * (i / 3)},
                                        static_cast<model::Color>(0x102030 * (i + 1)));
        }
    }
    return set;
}

// While a step is drawn the status line says so, and Ctrl+S then saves the step asked for (the
// one the status line names), not the last one shown; a step over the exact drawing's limit is
// named approximate.
TEST(ExplorerWindowCopyMachine, SaysItIsDrawingSavesTheStepAskedForAndNamesAnApproximateStep) {
    ScriptedPrompter prompter;
    model::TransformationSet set = eightHalves();
    canvas::ExplorerWindow window(test::makeRunParameters(set, {}));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(Access::finishedFrames(window) > 0, 10000);
    const auto waitAfter = [&](auto act) {
        const int before = Access::finishedFrames(window);
        act();
        QTRY_VERIFY_WITH_TIMEOUT(Access::finishedFrames(window) > before, 20000);
    };
    waitAfter([&] { window.setStepsMode(true); });
    EXPECT_FALSE(Access::statusText(window).contains(QStringLiteral("描画中...")));
    const QImage step0 = Access::image(window);

    window.setStep(12);
    EXPECT_TRUE(Access::statusText(window).endsWith(QStringLiteral("　反復 12 回　描画中...")))
        << Access::statusText(window).toStdString();
    const QSize size = Access::image(window).size();
    test::NextModal<canvas::PictureSizeDialog> dialog([&](canvas::PictureSizeDialog& d) {
        EXPECT_EQ(d.chosen(), size);
        d.accept();
    });
    prompter.queueFile(QStringLiteral("step12"));
    window.saveView();
    const QImage saved = QImage(prompter.folder() + QStringLiteral("/step12.png"), "PNG")
                             .convertToFormat(QImage::Format_RGB32);
    model::TransformationSet built = set;
    model::buildSelectionTable(built);
    const QImage expected =
        picture::drawCopyStep(built, picture::StartShape::UnitSquare, 12, Access::frame(window))
            .image;
    EXPECT_TRUE(saved == expected) << "step 12, drawn for the save";
    EXPECT_FALSE(saved == step0);
    QTRY_VERIFY_WITH_TIMEOUT(!Access::statusText(window).contains(QStringLiteral("描画中...")),
                             20000);
    EXPECT_TRUE(Access::image(window) == saved) << "the window shows the same step";
    EXPECT_TRUE(Access::statusText(window).endsWith(QStringLiteral("　反復 12 回")))
        << Access::statusText(window).toStdString();

    // From the triangle, which these maps do not take into itself, step 12 spends the budget.
    waitAfter([&] { window.setShape(picture::StartShape::Triangle); });
    EXPECT_TRUE(Access::statusText(window).endsWith(
        QStringLiteral("　反復 12 回　近似で表示しています（正確な描画の上限を超えました）。")))
        << Access::statusText(window).toStdString();
    waitAfter([&] { window.setStep(2); });
    EXPECT_TRUE(Access::statusText(window).endsWith(QStringLiteral("　反復 2 回")))
        << Access::statusText(window).toStdString();
    EXPECT_TRUE(prompter.messages().empty());
}

// The Sierpinski triangle, and the same moved by 2^20 in x (its coefficients and the move exact
// in the file's single precision), viewed the same way from a typed centre on a point of the
// attractor (the fixed point of w1 w2 w3, (5/14, 1/7)), then panned and zoomed about a pixel
// with the wheel: at 1e9 and 1e12 far from the origin the picture is the one about it, pixel for
// pixel. The fixed-point command centres on a lit pixel there too.
TEST(ExplorerWindowFarFromTheOrigin, ATypedCentrePannedAndZoomedIsExact) {
    ScriptedPrompter prompter;
    std::vector<QImage> views;
    for (const double shift : {0.0, 1048576.0}) {
        SCOPED_TRACE(shift);
        model::TransformationSet set;
        const double e[] = {0.0, 0.5, 0.25};
        const double f[] = {0.0, 0.0, 0.5};
        for (std::size_t k = 0; k < 3; ++k) {
            model::enableTransformation(set.transformations[k],
                                        {0.5, 0, 0, 0.5, e[k] + 0.5 * shift, f[k]},
                                        0x102030u * static_cast<model::Color>(k + 1));
        }
        canvas::ExplorerWindow window(test::makeRunParameters(set, {.startX = shift}));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Access::finishedFrames(window) > 0, 10000);
        const auto andWait = [&](auto act) {
            const int before = Access::finishedFrames(window);
            act();
            QTRY_VERIFY_WITH_TIMEOUT(Access::finishedFrames(window) > before, 10000);
        };
        auto* centreX = window.findChild<QLineEdit*>(QStringLiteral("explorerCentreXEdit"));
        auto* centreY = window.findChild<QLineEdit*>(QStringLiteral("explorerCentreYEdit"));
        auto* zoom = window.findChild<QLineEdit*>(QStringLiteral("explorerZoomEdit"));
        auto* area = window.findChild<QWidget*>(QStringLiteral("explorerArea"));
        andWait([&] {
            centreX->setText(shift == 0.0 ? QStringLiteral("0.35714285714285714285714285714")
                                          : QStringLiteral("1048576.35714285714285714285714"));
            centreY->setText(QStringLiteral("0.14285714285714285714285714286"));
            zoom->setText(QStringLiteral("1e9"));
            QTest::keyClick(zoom, Qt::Key_Return);
        });
        // Panned so that the typed point lies at the middle of a pixel (of an area an odd
        // number of pixels wide, the pixels' middles lie half a pixel from its centre), which
        // the wheel then zooms about.
        const picture::ExplorerFrame& frame = Access::frame(window);
        const QPointF pan(13 + 0.5 * (frame.width % 2), -7 + 0.5 * (frame.height % 2));
        andWait([&] { window.panBy(pan); });
        views.push_back(Access::image(window));
        int cx = 0;
        int cy = 0;
        ASSERT_TRUE(frame.pixelOf(-pan.x(), pan.y(), cx, cy));
        const QPointF cursor(cx + 0.5, cy + 0.5);
        andWait([&] {
            QWheelEvent wheel(cursor, area->mapToGlobal(cursor), {}, {0, 120 * 31}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &wheel);
        });
        EXPECT_GT(Access::zoom(window), 1e12);
        views.push_back(Access::image(window));
        EXPECT_GT(litPixels(views.back(), qRgb(0, 0, 0)), 1000);

        auto* fixedPoint = window.findChild<QAction*>(QStringLiteral("explorerFixedPoint2"));
        andWait([&] { fixedPoint->trigger(); });
        int px = 0;
        int py = 0;
        ASSERT_TRUE(Access::frame(window).pixelOf(0.0, 0.0, px, py));
        EXPECT_NE(Access::image(window).pixel(px, py), qRgb(0, 0, 0)) << "the centre's pixel";
    }
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0], views[2]) << "at 1e9";
    EXPECT_EQ(views[1], views[3]) << "at 1e12";
}

// A set whose maps shrink too slowly for the tree (a rotation by 60 degrees written with six
// decimals shrinks by 1 - 3.5e-7) or not at all is drawn by the chaos game, and the status line
// says why; the window draws its frames and lives on.
TEST(ExplorerWindowSlowMaps, AreDrawnByTheChaosGameAndNamed) {
    const struct {
        double a, b, c, d;
        const char* note;
    } cases[] = {
        {0.5, -0.866025, 0.866025, 0.5, "縮小の遅い変換式があるため、点の描画で表示しています。"},
        {0.9999, 0, 0, 0.9999, "縮小の遅い変換式があるため、点の描画で表示しています。"},
        {1.2, 0, 0, 0.5, "縮小しない変換式があるため、点の描画で表示しています。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        model::TransformationSet set;
        model::enableTransformation(set.transformations[0], {c.a, c.b, c.c, c.d, 0, 0}, 0xFF0000);
        model::enableTransformation(set.transformations[1], {0.5, 0, 0, 0.5, 0.5, 0}, 0x00FF00);
        canvas::ExplorerWindow window(test::makeRunParameters(set, {}));
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(Access::finishedFrames(window) > 0, 10000);
        EXPECT_TRUE(Access::statusText(window).endsWith(QString::fromUtf8(c.note)))
            << Access::statusText(window).toStdString();
        const int before = Access::finishedFrames(window);
        window.setView(Access::centreX(window), Access::centreY(window), 1e6);
        QTRY_VERIFY_WITH_TIMEOUT(Access::finishedFrames(window) > before, 10000);
    }
}

// The status line names the piece under the pointer: the Sierpinski triangle about the fixed
// point of w1 w2 w3, whose address is 1 2 3 1 2 3 ..., as deep as its pieces are larger than a
// pixel (a symbol more when the zoom doubles); where two pieces touch, both; nothing off the
// attractor, away from the picture or on the copy machine's steps.
TEST(ExplorerWindowAddress, TheStatusLineNamesThePieceUnderThePointer) {
    model::TransformationSet set;
    const double e[] = {0.0, 0.5, 0.25};
    const double f[] = {0.0, 0.0, 0.5};
    for (std::size_t k = 0; k < 3; ++k) {
        model::enableTransformation(set.transformations[k], {0.5, 0, 0, 0.5, e[k], f[k]},
                                    0x102030u * static_cast<model::Color>(k + 1));
    }
    canvas::ExplorerWindow window(test::makeRunParameters(set, {}));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(Access::finishedFrames(window) > 0, 10000);
    auto* area = window.findChild<QWidget*>(QStringLiteral("explorerArea"));
    ASSERT_NE(area, nullptr);
    const auto moveTo = [&](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    };
    // The pixel whose middle is the world point, as the frame places it.
    const auto pixelOf = [&](double x, double y) {
        const picture::ExplorerFrame& frame = Access::frame(window);
        return QPointF(std::floor(frame.deviceX(frame.fromCentreX(x)) - 0.5) + 0.5,
                       std::floor(frame.deviceY(frame.fromCentreY(y)) - 0.5) + 0.5);
    };
    const QString address = QStringLiteral("　番地 ");
    std::vector<int> lengths;
    for (const double zoom : {1.0, 2.0, 4.0}) {
        window.setView(5.0 / 14, 1.0 / 7, zoom);
        moveTo(pixelOf(5.0 / 14, 1.0 / 7));
        const QString status = Access::statusText(window);
        const qsizetype at = status.indexOf(address);
        ASSERT_GE(at, 0) << status.toStdString();
        const QStringList word = status.mid(at + address.size()).split(u' ');
        for (qsizetype k = 0; k < word.size(); ++k) {
            EXPECT_EQ(word[k], QString::number(1 + k % 3)) << status.toStdString();
        }
        lengths.push_back(static_cast<int>(word.size()));
    }
    EXPECT_GE(lengths[0], 5);
    EXPECT_EQ(lengths[1], lengths[0] + 1);
    EXPECT_EQ(lengths[2], lengths[1] + 1);
    // Where the two lower halves touch.
    window.setView(0.5, 0.25, 1.0);
    moveTo(pixelOf(0.5, 0.0));
    const QString touching = Access::statusText(window);
    EXPECT_TRUE(touching.contains(QStringLiteral("　番地 1 2 2 2"))) << touching.toStdString();
    EXPECT_TRUE(touching.contains(QStringLiteral(" / 2 1 1 1"))) << touching.toStdString();
    EXPECT_TRUE(touching.endsWith(QStringLiteral("（重なり）"))) << touching.toStdString();
    // The middle hole; then away from the picture, and on the steps.
    for (const QPointF off : {pixelOf(0.5, 0.3), QPointF(-5, 3)}) {
        moveTo(off);
        EXPECT_FALSE(Access::statusText(window).contains(QStringLiteral("番地")))
            << Access::statusText(window).toStdString();
    }
    moveTo(pixelOf(5.0 / 14, 1.0 / 7));
    ASSERT_TRUE(Access::statusText(window).contains(QStringLiteral("番地")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(area, &leave);
    EXPECT_FALSE(Access::statusText(window).contains(QStringLiteral("番地")));
    moveTo(pixelOf(5.0 / 14, 1.0 / 7));
    window.setStepsMode(true);
    EXPECT_FALSE(Access::statusText(window).contains(QStringLiteral("番地")));
}

} // namespace
} // namespace tamrek
