#include "collage/collage_analysis.h"
#include "collage/collage_refine.h"
#include "collage/collage_target.h"
#include "editor/collage_window.h"
#include "editor/field_text.h"
#include "editor_fixture.h"
#include "resources/messages.h"
#include "support/collage_window_access.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace tamrek::test {
namespace {

constexpr model::Color Red = 0x000000FF;
constexpr model::Color White = 0x00FFFFFF;

// A picture of `side` pixels, white with a black square over its middle half.
QByteArray squarePicture(int side, QColor background = Qt::white, bool square = true) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(background);
    if (square) {
        QPainter painter(&image);
        painter.fillRect(side / 4, side / 4, side / 2, side / 2, Qt::black);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class CollageWindowTest : public EditorTest {
  protected:
    CollageWindowTest() {
        // Half size, over the lower left quarter of the square [0.25, 0.75]².
        map(0) = model::Transformation{0.5, 0.0, 0.0, 0.5, 0.125, 0.125};
        map(0).enabled = 1;
        map(0).color = 0x0000C000;
        editor->showFormula(0, true);
    }

    // Ctrl+L in the main window.
    editor::CollageWindow* openLab() {
        QTest::keyClick(editor.get(), Qt::Key_L, Qt::ControlModifier);
        auto* lab = editor->findChild<editor::CollageWindow*>();
        EXPECT_NE(lab, nullptr);
        if (lab != nullptr) {
            EXPECT_TRUE(lab->isVisible());
        }
        return lab;
    }

    QPushButton* labButton(editor::CollageWindow& lab, const char* name) {
        auto* b = lab.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    QString figures(editor::CollageWindow& lab) {
        return lab.findChild<QLabel*>(QStringLiteral("collageFigures"))->text();
    }
    // Chooses the file by the lab's button, as the user would.
    void chooseTarget(editor::CollageWindow& lab, const QString& name) {
        prompter.queueFile(name);
        labButton(lab, "collageTargetButton")->click();
    }
    // What the lab shows at a point of the maps' plane.
    model::Color shownAt(editor::CollageWindow& lab, double x, double y) {
        const auto p = CollageWindowAccess::preview(lab).toDevice(x, y);
        EXPECT_TRUE(p.has_value());
        return p ? CollageWindowAccess::surface(lab).pixel(p->x, p->y) : model::Color{};
    }
    // Mouse on the lab's picture, at its pixels.
    void labMouse(editor::CollageWindow& lab, QEvent::Type type, QPoint at) {
        QWidget* area = CollageWindowAccess::area(lab);
        const QPoint inWindow = area->mapTo(&lab, at);
        if (type == QEvent::MouseButtonPress) {
            QTest::mousePress(lab.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
        } else if (type == QEvent::MouseMove) {
            QTest::mouseMove(lab.windowHandle(), inWindow);
        } else {
            QTest::mouseRelease(lab.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
        }
    }
    void labClick(editor::CollageWindow& lab, double x, double y) {
        const auto p = CollageWindowAccess::preview(lab).toDevice(x, y);
        ASSERT_TRUE(p.has_value());
        labMouse(lab, QEvent::MouseButtonPress, {p->x, p->y});
        labMouse(lab, QEvent::MouseButtonRelease, {p->x, p->y});
    }
};

TEST_F(CollageWindowTest, ShowsThePictureTargetItsImagesAndTheirFigures) {
    editor::CollageWindow* lab = openLab();
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->windowTitle(), QString::fromUtf8("Tamrek コラージュ"));
    EXPECT_EQ(figures(*lab), messages::tr(messages::CollageNoTarget));

    const QString path = writeFile(QStringLiteral("square.png"), squarePicture(64));
    chooseTarget(*lab, QStringLiteral("square.png"));
    ASSERT_TRUE(CollageWindowAccess::target(*lab).has_value());
    EXPECT_TRUE(prompter.messages().empty());
    ASSERT_EQ(prompter.fileRequests().size(), 1U);
    EXPECT_EQ(prompter.fileRequests()[0].filter, messages::tr(messages::CollageTargetFilter));

    // The figures are the core's for this target and set, as the lab words them.
    const collage::Collage expected(*collage::readTarget(path).target);
    const collage::Figures f = expected.figures(set());
    const QString shown = figures(*lab);
    EXPECT_TRUE(shown.startsWith(
        messages::tr(messages::CollageHausdorffFormat)
            .arg(QString::number(f.hausdorffCells, 'f', 1), QString::number(f.hausdorff, 'f', 4))))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(messages::tr(messages::CollageCoveredFormat)
                                   .arg(QString::number(f.covered * 100.0, 'f', 1))));
    EXPECT_TRUE(shown.contains(
        messages::tr(messages::CollageBoundFormat).arg(QString::number(f.bound, 'f', 4))));
    EXPECT_GT(f.covered, 0.1);
    EXPECT_LT(f.covered, 0.5);

    // Uncovered target in red; the map's image over the target is neither red nor white; off
    // the target, white.
    EXPECT_EQ(shownAt(*lab, 0.65, 0.65), Red);
    const model::Color covered = shownAt(*lab, 0.37, 0.37);
    EXPECT_NE(covered, Red);
    EXPECT_NE(covered, White);
    EXPECT_EQ(shownAt(*lab, 0.1, 0.9), White);

    // A run compared with the target, shown while the maps stay as they were run.
    EXPECT_TRUE(shown.contains(messages::tr(messages::CollageNoRunFigures)));
    labButton(*lab, "collageRunButton")->click();
    const collage::AttractorFigures run = expected.compareRun(set());
    EXPECT_TRUE(figures(*lab).contains(messages::tr(messages::CollageRunFiguresFormat)
                                           .arg(QString::number(run.distance, 'f', 4),
                                                QString::number(run.distanceCells, 'f', 1),
                                                QString::number(run.overlap, 'f', 3))))
        << figures(*lab).toStdString();

    // A map that does not shrink: no bound, and the figures say why.
    map(1) = model::Transformation{1.2, 0.0, 0.0, 1.2, 0.0, 0.0};
    map(1).enabled = 1;
    lab->setChanged();
    EXPECT_TRUE(figures(*lab).contains(messages::tr(messages::CollageNoBound)));
    EXPECT_TRUE(figures(*lab).contains(messages::tr(messages::CollageNoRunFigures)));

    // Ctrl+L again brings the same lab forward.
    QTest::keyClick(editor.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(editor->findChildren<editor::CollageWindow*>().size(), 1);
}

TEST_F(CollageWindowTest, ADraggedHandleIsOneUndoStepAndShowsInTheMainWindowsFields) {
    editor::CollageWindow* lab = openLab();
    ASSERT_NE(lab, nullptr);
    writeFile(QStringLiteral("square.png"), squarePicture(64));
    chooseTarget(*lab, QStringLiteral("square.png"));
    const QString before = figures(*lab);
    const int steps = undoSteps();
    const model::EditedFields start = map(0).edited();

    const auto handles = CollageWindowAccess::preview(*lab).handles();
    ASSERT_TRUE(handles.has_value());
    const QPoint p0((*handles)[0].x, (*handles)[0].y);
    labMouse(*lab, QEvent::MouseButtonPress, p0);
    labMouse(*lab, QEvent::MouseMove, p0 + QPoint(30, -30));
    // The map and the main window's fields follow the mouse during the drag.
    EXPECT_GT(map(0).e, start.e);
    EXPECT_GT(map(0).f, start.f);
    EXPECT_EQ(field("coefficientE")->text(), editor::realFieldText(map(0).e));
    EXPECT_NE(figures(*lab), before);
    labMouse(*lab, QEvent::MouseMove, p0 + QPoint(40, -40));
    labMouse(*lab, QEvent::MouseButtonRelease, p0 + QPoint(40, -40));

    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(unsavedChanges());
    EXPECT_EQ(field("coefficientE")->text(), editor::realFieldText(map(0).e));
    EXPECT_EQ(field("coefficientF")->text(), editor::realFieldText(map(0).f));
    EXPECT_EQ(map(0).a, start.a); // a move of P0 moves the map only
    const QString dragged = figures(*lab);
    EXPECT_NE(dragged, before);

    // Ctrl+Z in the lab takes the whole drag back, in the main window too.
    QTest::keyClick(lab, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map(0).edited(), start);
    EXPECT_EQ(field("coefficientE")->text(), editor::realFieldText(start.e));
    EXPECT_EQ(figures(*lab), before);
    EXPECT_EQ(undoSteps(), steps);

    // The lab closed, the main window goes with a step in its history, which clears itself as
    // it goes: nothing may tell the lab of it then (the address sanitizer saw the main window
    // read its pointer to the lab after that pointer had gone).
    QTest::keyClick(lab, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undoSteps(), steps + 1);
    lab->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor.reset();
}

TEST_F(CollageWindowTest, ABadTargetShowsItsMessageAndChangesNothing) {
    editor::CollageWindow* lab = openLab();
    ASSERT_NE(lab, nullptr);
    writeFile(QStringLiteral("square.png"), squarePicture(64));
    chooseTarget(*lab, QStringLiteral("square.png"));
    const QString before = figures(*lab);
    const collage::Placement placement = CollageWindowAccess::target(*lab)->placement;
    const int steps = undoSteps();

    struct Case {
        const char* name;
        QByteArray bytes;
        bool write;
    };
    const std::vector<Case> cases = {
        {"words.png", QByteArrayLiteral("not a picture at all\n"), true},
        {"light.png", squarePicture(32, Qt::white, false), true},
        {"dark.png", squarePicture(32, Qt::black, false), true},
        {"gone.png", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString path = c.write ? writeFile(name, c.bytes) : prompter.folder() + "/" + name;
        prompter.clearRecords();
        if (c.write) {
            chooseTarget(*lab, name);
        } else {
            lab->loadTarget(path); // a file that went between the choice and the reading
        }
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_EQ(prompter.messages()[0].text, collage::readTarget(path).message);
        EXPECT_EQ(prompter.messages()[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(CollageWindowAccess::target(*lab)->name, QStringLiteral("square.png"));
        EXPECT_EQ(CollageWindowAccess::target(*lab)->placement, placement);
        EXPECT_EQ(figures(*lab), before);
        EXPECT_EQ(undoSteps(), steps);
    }
}

TEST_F(CollageWindowTest, ThreePointsSetTheSelectedMapInOneStepAndOnALineAreRefused) {
    editor::CollageWindow* lab = openLab();
    ASSERT_NE(lab, nullptr);
    writeFile(QStringLiteral("square.png"), squarePicture(64));
    chooseTarget(*lab, QStringLiteral("square.png"));
    // The main window shows the map chosen in the lab.
    auto* mapBox = lab->findChild<QComboBox*>(QStringLiteral("collageMapBox"));
    emit mapBox->activated(2);
    EXPECT_EQ(currentFormula(), 2);
    const int steps = undoSteps();

    // Three points on one line (one row of pixels): the reason, and nothing changes.
    labButton(*lab, "collageThreePointsButton")->click();
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}, {0.3, 0.3}, {0.4, 0.3}, {0.3, 0.4}}) {
        labClick(*lab, x, y);
    }
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_TRUE(prompter.messages()[0].text.contains(messages::tr(messages::ThreePointsOnOneLine)));
    EXPECT_EQ(map(2).enabled, 0);
    EXPECT_EQ(undoSteps(), steps);

    // The map from the square's corners to half of them, at the pixels the clicks hit.
    labButton(*lab, "collageThreePointsButton")->click();
    const editor::PreviewEditor& preview = CollageWindowAccess::preview(*lab);
    std::vector<model::Point> clicked;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.5, 0.5}, {0.75, 0.5}, {0.5, 0.75}}) {
        const auto p = preview.toDevice(x, y);
        ASSERT_TRUE(p.has_value());
        const auto [wx, wy] = preview.toWorld(p->x + 0.5, p->y + 0.5);
        clicked.push_back({wx, wy});
        labClick(*lab, x, y);
    }
    const auto solved = collage::mapFromThreePoints({clicked[0], clicked[1], clicked[2]},
                                                    {clicked[3], clicked[4], clicked[5]});
    ASSERT_TRUE(solved.map.has_value());
    EXPECT_EQ(map(2).enabled, 1);
    EXPECT_DOUBLE_EQ(map(2).a, solved.map->a);
    EXPECT_DOUBLE_EQ(map(2).d, solved.map->d);
    EXPECT_DOUBLE_EQ(map(2).e, solved.map->e);
    EXPECT_NEAR(map(2).a, 0.5, 0.02);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(field("coefficientA")->text(), editor::realFieldText(map(2).a));
}

TEST_F(CollageWindowTest, RefineIsOneStepThatNeverRaisesTheCost) {
    editor::CollageWindow* lab = openLab();
    ASSERT_NE(lab, nullptr);
    writeFile(QStringLiteral("square.png"), squarePicture(64));
    chooseTarget(*lab, QStringLiteral("square.png"));
    const collage::Collage& collage = *CollageWindowAccess::collage(*lab);
    const double before = collage.cost(set());
    const int steps = undoSteps();

    labButton(*lab, "collageRefineButton")->click();
    EXPECT_LE(collage.cost(set()), before);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(field("coefficientA")->text(), editor::realFieldText(map(0).a));
    EXPECT_EQ(map(1).enabled, 0); // only the enabled maps move
}

} // namespace
} // namespace tamrek::test
