/*
 * Checks the canvas's two picture saves by triggering their menu entries, with the dialogs
 * answered by the test, and reading the PNG back from disk. The fixture draws a fern and takes the
 * image its copy command puts on the clipboard; the plain save, and a large save at the canvas's
 * own size, must equal it pixel for pixel. A large save at another size is compared with the
 * output of the separate render program. Failed and cancelled saves are judged by the message
 * shown and by what is left in the folder. Answers must be queued before the entry is triggered.
 */
#include "canvas/canvas_run.h"
#include "canvas/draw_canvas.h"
#include "canvas/large_picture_dialog.h"
#include "canvas/picture_save.h"
#include "platform/dialog_template.h"
#include "resources/messages.h"
#include "support/full_folder.h"
#include "support/next_modal.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>


namespace tamrek {
namespace {

using test::makeRunParameters;
using test::ScriptedPrompter;

// Brings both sides of a comparison to one pixel format, because QImage counts images of different
// formats as unequal. A file that is missing or cannot be read gives a null image, which equals no
// drawn picture.
QImage readPng(const QString& path) {
    return QImage(path, "PNG").convertToFormat(QImage::Format_RGB32);
}

// Searches the actions attached to the canvas itself, the same list its context menu is made from.
// Gives null if the name is not there.
QAction* menuEntry(const canvas::DrawCanvas& canvas, const char* objectName) {
    for (QAction* action : canvas.actions()) {
        if (action->objectName() == QLatin1String(objectName)) {
            return action;
        }
    }
    return nullptr;
}

// A full disk that holds an older picture, which a failed save must leave byte for byte.
struct FullDiskWithOldPicture {
    // The old picture has to be written before the disk is filled, or there would be no room for
    // it. Where no full disk can be had, the target stays empty, and tests must ask usable() and
    // skip.
    FullDiskWithOldPicture() {
        if (disk.usable()) {
            target = disk.writeFile("fern.png", old);
            disk.fill();
        }
    }
    // The list of entries is compared too, so a half-written or temporary file beside the old one
    // also fails.
    void expectUntouched() const {
        EXPECT_EQ(disk.contents("fern.png"), old);
        EXPECT_EQ(disk.entries(), QStringList{"fern.png"});
    }

    test::FullFolder disk;
    // Not a real PNG; only its bytes matter, as they are compared and never drawn.
    QByteArray old = "an older picture";
    QString target;
    // What a save there says: the file's name and the system's reason after the first line.
    QString failure =
        QString("ファイルに書き込むことができません。\nfern.png: ") + test::FullFolder::Reason;
};

// The members are destroyed in reverse order, so the canvas goes before the set and the prompter.
class PictureSave : public testing::Test {
  protected:
    // A drawn canvas and what its copy command puts on the clipboard.
    void SetUp() override {
        // As at the start of the program: no size chosen yet.
        canvas::LargePictureDialog::forgetChosen();
        // The last point of 20000 comes back later as the value the large dialog proposes.
        canvas = std::make_unique<canvas::DrawCanvas>(makeRunParameters(set, {.lastPoint = 20000}));
        canvas->show();
        // Drawn before the copy is made, so that the reference image holds the fern.
        canvas->redraw();
        // Control 1008 is the copy command; the prompter takes the place of the system clipboard
        // and keeps the image.
        QTest::mouseClick(platform::findControl(*canvas, 1008), Qt::LeftButton);
        copied = prompter.clipboardImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(copied.isNull());
    }

    ScriptedPrompter prompter;
    model::TransformationSet set = test::loadExample("barnsley_fern.tmk");
    // Held by pointer so that a test can close this canvas and go on with another.
    std::unique_ptr<canvas::DrawCanvas> canvas;
    // The reference for the saves, in the same format that readPng returns.
    QImage copied;
};

TEST_F(PictureSave, TheMenuEntryAndCtrlSSaveTheCopiedBlockUnderTheDocumentsName) {
    // With this policy Qt builds the context menu from the widget's actions in their order, which
    // is why index 0 below means the first entry.
    EXPECT_EQ(canvas->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* save = menuEntry(*canvas, "savePictureAction");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "画像を保存...");
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(canvas->actions().indexOf(save), 0) << "the menu's first entry";

    // Queued without an extension, yet read back as menu.png: the default extension in the request
    // has to take effect.
    prompter.queueFile("menu");
    save->trigger();
    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    const platform::FileChooserRequest& request = prompter.fileRequests().front();
    EXPECT_EQ(request.kind, platform::FileChooserKind::Save);
    EXPECT_EQ(request.initialName, "Tamrep_No_Name_1.png");
    EXPECT_EQ(request.defaultExtension, ".png");
    EXPECT_EQ(request.filter, "PNG 画像 (*.png)|*.png||");
    EXPECT_EQ(request.content, platform::SavedContent::Picture);
    const QImage saved = readPng(QDir(prompter.folder()).filePath("menu.png"));
    EXPECT_EQ(saved.size(), copied.size());
    EXPECT_TRUE(saved == copied);
    // The fern's four colours and the background: a palette of 4 bits a pixel.
    QFile file(QDir(prompter.folder()).filePath("menu.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The signature takes 8 bytes and the header's length and type 8 more; width and height follow
    // with 4 each, which puts the bit depth at byte 24 and the colour type at 25. Hence 26 bytes.
    const QByteArray header = file.read(26);
    ASSERT_EQ(header.size(), 26);
    // Five colours need 3 bits, and 4 is the next depth a PNG palette allows.
    EXPECT_EQ(header.at(24), 4) << "bit depth";
    EXPECT_EQ(header.at(25), 3) << "palette colour type";

    canvas->activateWindow();
    // A shortcut works only in the active window, and activation may take a moment to arrive.
    ASSERT_TRUE(QTest::qWaitForWindowActive(canvas.get()));
    prompter.queueFile("key");
    QTest::keyClick(canvas.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(readPng(QDir(prompter.folder()).filePath("key.png")) == copied);
    EXPECT_TRUE(prompter.messages().empty());

    // A cancelled chooser must add no file and show no message; the folder still holds just the
    // two from before.
    prompter.queueFileCancel();
    save->trigger();
    EXPECT_EQ(QDir(prompter.folder()).entryList(QDir::Files), (QStringList{"key.png", "menu.png"}));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(PictureSave, AFailedWriteSaysSoAndLeavesTheOldFile) {
    FullDiskWithOldPicture full;
    // Not every machine can provide a full disk, so the test is skipped with the reason, not
    // failed.
    if (!full.disk.usable()) {
        GTEST_SKIP() << full.disk.whyNot();
    }
    // A full path this time, which leads the save out of the prompter's folder and onto the full
    // disk.
    prompter.queueFile(full.target);
    menuEntry(*canvas, "savePictureAction")->trigger();
    EXPECT_EQ(prompter.messageTexts(), QStringList{full.failure});
    EXPECT_EQ(prompter.messages().at(0).icon, platform::MessageIcon::Error);
    full.expectUntouched();
}

// Finds a box by its object name. The dialog owns it, so the pointer must not be kept after the
// dialog closes.
QSpinBox* box(QDialog& dialog, const char* name) {
    return dialog.findChild<QSpinBox*>(QLatin1String(name));
}

// Answers the size dialog with these values.
std::function<void(canvas::LargePictureDialog&)> answerSize(int width, int height, int lastPoint) {
    // Captured by copy, as the dialog opens only after this function has returned.
    return [=](canvas::LargePictureDialog& dialog) {
        box(dialog, "pictureWidthBox")->setValue(width);
        box(dialog, "pictureHeightBox")->setValue(height);
        box(dialog, "pictureLastPointBox")->setValue(lastPoint);
        dialog.accept();
    };
}

TEST_F(PictureSave, TheLargeSaveAtTheCanvasSizeAndRangeIsTheCopy) {
    QAction* large = menuEntry(*canvas, "saveLargePictureAction");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->text(), "大きな画像を保存...");
    // The drawing rectangle, not the whole window, is what the proposed size is derived from.
    const surfaces::Rect rect = canvas->picture().drawingRect();
    {
        // The dialog proposes twice the rectangle and the run's last point; cancelled, nothing
        // else is asked.
        test::NextModal<canvas::LargePictureDialog> look([&](canvas::LargePictureDialog& d) {
            EXPECT_EQ(d.windowTitle(), "大きな画像を保存");
            EXPECT_EQ(box(d, "pictureWidthBox")->value(), 2 * rect.width());
            EXPECT_EQ(box(d, "pictureHeightBox")->value(), 2 * rect.height());
            EXPECT_EQ(box(d, "pictureWidthBox")->maximum(), 8192);
            EXPECT_EQ(box(d, "pictureHeightBox")->maximum(), 8192);
            EXPECT_EQ(box(d, "pictureLastPointBox")->value(), 20000);
            // The last point must lie above the run's first, which sets the lower limit.
            EXPECT_EQ(box(d, "pictureLastPointBox")->minimum(), 2);
            EXPECT_EQ(box(d, "pictureLastPointBox")->maximum(), 100000000);
            d.reject();
        });
        large->trigger();
    }
    EXPECT_TRUE(prompter.fileRequests().empty());

    // With the size and range of the screen picture, drawing anew for the file must give the very
    // same pixels as the copy.
    test::NextModal<canvas::LargePictureDialog> same(
        answerSize(rect.width(), rect.height(), 20000));
    prompter.queueFile("same");
    large->trigger();
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(prompter.fileRequests().back().initialName, "Tamrep_No_Name_1.png");
    EXPECT_TRUE(readPng(QDir(prompter.folder()).filePath("same.png")) == copied);
}

// What the size dialog shows when it opens.
struct ShownSize {
    int width;
    int height;
    int lastPoint;
    // Kept beside the number because the commas exist only in the text.
    QString lastPointText;
    friend bool operator==(const ShownSize&, const ShownSize&) = default;
    // Found by GoogleTest through the argument's type, so a failed comparison prints the sizes in
    // words instead of raw bytes.
    friend void PrintTo(const ShownSize& s, std::ostream* out) {
        *out << s.width << " x " << s.height << ", last point " << s.lastPoint << " \""
             << s.lastPointText.toStdString() << "\"";
    }
};

ShownSize shownSize(QDialog& dialog) {
    QSpinBox* last = box(dialog, "pictureLastPointBox");
    return {box(dialog, "pictureWidthBox")->value(), box(dialog, "pictureHeightBox")->value(),
            last->value(), last->text()};
}

TEST_F(PictureSave, TheLargeSizeDialogShowsTheLastAcceptedValuesForTheRestOfTheRun) {
    const surfaces::Rect rect = canvas->picture().drawingRect();
    // Opens the large dialog on the given canvas and returns what it showed. The values are read
    // before the answer runs, since the answer may change the boxes. The result is filled in
    // through a reference while trigger() is running, so the dialog must be over when that
    // returns.
    const auto openAndLook = [&](canvas::DrawCanvas& on, std::function<void(QDialog&)> answer) {
        ShownSize shown{};
        test::NextModal<canvas::LargePictureDialog> look([&](canvas::LargePictureDialog& d) {
            shown = shownSize(d);
            answer(d);
        });
        menuEntry(on, "saveLargePictureAction")->trigger();
        return shown;
    };
    const auto reject = [](QDialog& d) { d.reject(); };
    // Accepted, and then no file chosen: the values are kept all the same.
    const auto accept = [](int width, int height, int lastPoint) {
        return [=](QDialog& d) {
            box(d, "pictureWidthBox")->setValue(width);
            box(d, "pictureHeightBox")->setValue(height);
            box(d, "pictureLastPointBox")->setValue(lastPoint);
            d.accept();
        };
    };

    // Queued only ahead of an accepted dialog: a rejected one never reaches the file chooser, and
    // a leftover answer would go to a later save.
    prompter.queueFileCancel();
    // Nothing has been accepted yet, so this opening shows the defaults: twice the rectangle and
    // the run's own last point. The values accepted here are expected at the next opening.
    EXPECT_EQ(openAndLook(*canvas, accept(1200, 900, 300000)),
              (ShownSize{2 * rect.width(), 2 * rect.height(), 20000, "20,000"}));
    prompter.queueFileCancel();
    EXPECT_EQ(openAndLook(*canvas, accept(640, 480, 12345678)),
              (ShownSize{1200, 900, 300000, "300,000"}));
    EXPECT_EQ(openAndLook(*canvas,
                          [](QDialog& d) {
                              // Changed and then rejected: the 100 must not turn up in the next
                              // opening, which still shows 640.
                              box(d, "pictureWidthBox")->setValue(100);
                              d.reject();
                          }),
              (ShownSize{640, 480, 12345678, "12,345,678"}));
    EXPECT_EQ(openAndLook(*canvas, reject), (ShownSize{640, 480, 12345678, "12,345,678"}))
        << "a cancelled dialog keeps the accepted values";

    // Another canvas of the run, of another size and range: still the accepted values, the
    // last point kept above the run's first.
    canvas.reset();
    // The first point lies above the accepted 12345678, so that value cannot be shown as it is.
    auto later = std::make_unique<canvas::DrawCanvas>(
        makeRunParameters(set, {.firstPoint = 20000000, .lastPoint = 20005000}));
    later->show();
    // 12345678 is raised to 20000001, one above the first point, while the width and height stay
    // as accepted.
    EXPECT_EQ(openAndLook(*later, reject), (ShownSize{640, 480, 20000001, "20,000,001"}));
    prompter.queueFileCancel();
    EXPECT_EQ(openAndLook(*later, accept(300, 200, 50000000)),
              (ShownSize{640, 480, 20000001, "20,000,001"}));
    // 50000000 is already above the first point, so it comes back unchanged.
    EXPECT_EQ(openAndLook(*later, reject), (ShownSize{300, 200, 50000000, "50,000,000"}));
    EXPECT_TRUE(prompter.messages().empty());
}

// Whatever the locale: ASCII digits and commas, as the program writes numbers elsewhere. The
// point count reads with or without the commas, and shows them once the box is left.
TEST(LargePictureDialog, ThePointCountShowsItsGroupsAndReadsWithOrWithoutThem) {
    // The accepted values outlive a dialog, so a test run earlier in the same process could
    // otherwise leave its own behind.
    canvas::LargePictureDialog::forgetChosen();
    // Made without arguments, it holds the default locale of this moment, which is put back at the
    // end.
    const QLocale before;
    for (const QLocale::Language language : {QLocale::German, QLocale::Arabic, QLocale::Japanese}) {
        SCOPED_TRACE(QLocale::languageToString(language).toStdString());
        // Set before the dialog is built, so that its boxes are made under this language.
        QLocale::setDefault(QLocale(language));
        // The second argument is the run's first point; at 1 it lets the small count 7 below
        // through.
        canvas::LargePictureDialog dialog({4000, 3000, 100000000}, 1);
        dialog.show();
        // The focus changes below need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QSpinBox* last = box(dialog, "pictureLastPointBox");
        EXPECT_EQ(last->text().toStdString(), "100,000,000");
        EXPECT_EQ(box(dialog, "pictureWidthBox")->text().toStdString(), "4000");
        EXPECT_EQ(box(dialog, "pictureHeightBox")->text().toStdString(), "3000");
        struct Case {
            QString typed;
            int value;
            QString shown;
        };
        // Plain and grouped digits, the largest value allowed, and a number too short for a comma.
        const Case cases[] = {
            {"250000", 250000, "250,000"},
            {"1,234,567", 1234567, "1,234,567"},
            {"99999999", 99999999, "99,999,999"},
            {"100,000,000", 100000000, "100,000,000"},
            {"7", 7, "7"},
        };
        // The keys go to the line edit inside the spin box, where a user's typing ends up.
        auto* edit = last->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            last->setFocus(Qt::TabFocusReason);
            // Selects the old text so that the typing replaces it instead of being added to it.
            edit->selectAll();
            QTest::keyClicks(edit, c.typed);
            // Read while the box still has the focus: the value follows the typing at once, and
            // only the commas wait.
            EXPECT_EQ(last->value(), c.value);
            // Moving the focus away is what makes the box write its text again, so 250000 turns
            // into 250,000 here.
            box(dialog, "pictureWidthBox")->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(last->text(), c.shown) << last->text().toStdString();
            EXPECT_EQ(dialog.chosen().lastPoint, c.value);
        }
    }
    QLocale::setDefault(before);
}

TEST_F(PictureSave, TheLargeSaveIsWhatTamrekRenderDrawsAtThatSize) {
    test::NextModal<canvas::LargePictureDialog> size(answerSize(1200, 900, 300000));
    prompter.queueFile("large");
    menuEntry(*canvas, "saveLargePictureAction")->trigger();
    EXPECT_TRUE(prompter.messages().empty());
    const QImage saved = readPng(QDir(prompter.folder()).filePath("large.png"));
    ASSERT_EQ(saved.size(), QSize(1200, 900));

    const QString rendered = QDir(prompter.folder()).filePath("rendered.png");
    QProcess render;
    // Given the same example, last point and size as the dialog; everything else is left to the
    // defaults on both sides.
    render.start(TAMREK_RENDER_EXE, {test::examplePath("barnsley_fern.tmk"), "--last", "300000",
                                     "--size", "1200x900", "-o", rendered});
    // Waits up to a minute, as the other program has 300000 points to work through.
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    EXPECT_TRUE(saved == readPng(rendered));
}

TEST_F(PictureSave, ACancelledLargeSaveWritesNoFileAndSaysSo) {
    // A deep copy, so that later drawing into the canvas's image could not change it as well.
    const QImage before = canvas->picture().backing().image().copy();
    // The upper limits of all three boxes, so there is plenty left to draw when the cancel
    // arrives.
    test::NextModal<canvas::LargePictureDialog> size(answerSize(8192, 8192, 100000000));
    test::NextModal<QProgressDialog> cancel([](QProgressDialog& progress) {
        EXPECT_EQ(progress.labelText(), "画像を描画しています...");
        progress.cancel();
    });
    prompter.queueFile("big");
    menuEntry(*canvas, "saveLargePictureAction")->trigger();
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{"画像の保存を中止しました。\nファイルは作成されていません。"});
    // The user asked for it: a notice, not an error.
    EXPECT_EQ(prompter.messages().back().icon, platform::MessageIcon::Information);
    // Includes hidden files, so a temporary one left by the cancelled save would show.
    EXPECT_TRUE(QDir(prompter.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The large picture is drawn apart from the canvas, whose own picture must stay as it was.
    EXPECT_TRUE(canvas->picture().backing().image() == before);
}

TEST_F(PictureSave, AFailedLargeSaveSaysSoAndLeavesTheOldFile) {
    FullDiskWithOldPicture full;
    if (!full.disk.usable()) {
        GTEST_SKIP() << full.disk.whyNot();
    }
    // Small enough to be drawn quickly; it is the write to the full disk that fails.
    test::NextModal<canvas::LargePictureDialog> size(answerSize(300, 200, 5000));
    prompter.queueFile(full.target);
    menuEntry(*canvas, "saveLargePictureAction")->trigger();
    EXPECT_EQ(prompter.messageTexts(), QStringList{full.failure});
    // Even a picture that was drawn completely must not replace the old file unless it can be
    // written in full.
    full.expectUntouched();
}

TEST(PictureName, IsTheDocumentsNameWithPng) {
    // Only the ending .tmk is exchanged: earlier dots stay, so the.old.fern.tmk keeps
    // the.old.fern, and a name without an ending just gets .png added.
    const std::pair<const char*, const char*> cases[] = {
        {"fern.tmk", "fern.png"},
        {"fern", "fern.png"},
        {"Tamrep_No_Name_2", "Tamrep_No_Name_2.png"},
        {"the.old.fern.tmk", "the.old.fern.png"},
    };
    for (const auto& [document, picture] : cases) {
        EXPECT_EQ(canvas::proposedPictureName(document), picture) << document;
    }
}

} // namespace
} // namespace tamrek
