#include "canvas/canvas_run.h"
#include "canvas/draw_canvas.h"
#include "canvas/picture_save.h"
#include "platform/dialog_template.h"
#include "resources/messages.h"
#include "support/full_folder.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace tamrek {
namespace {

using test::makeRunParameters;
using test::ScriptedPrompter;

QImage readPng(const QString& path) {
    return QImage(path, "PNG").convertToFormat(QImage::Format_RGB32);
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QAction* menuEntry(const DrawCanvas& canvas, const char* objectName) {
    for (QAction* action : canvas.actions()) {
        if (action->objectName() == QLatin1String(objectName)) {
            return action;
        }
    }
    return nullptr;
}

class PictureSave : public testing::Test {
  protected:
    // A drawn canvas and what its copy command puts on the clipboard.
    void SetUp() override {
        canvas = std::make_unique<DrawCanvas>(makeRunParameters(set, {.lastPoint = 20000}));
        canvas->show();
        canvas->redraw();
        QTest::mouseClick(platform::findControl(*canvas, 1008), Qt::LeftButton);
        copied = prompter.clipboardImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(copied.isNull());
    }

    ScriptedPrompter prompter;
    model::TransformationSet set = test::loadExample("barnsley_fern.tmk");
    std::unique_ptr<DrawCanvas> canvas;
    QImage copied;
};

TEST_F(PictureSave, TheMenuEntryAndCtrlSSaveTheCopiedBlockUnderTheDocumentsName) {
    EXPECT_EQ(canvas->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* save = menuEntry(*canvas, "savePictureAction");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "画像を保存...");
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(canvas->actions().indexOf(save), 0) << "the menu's first entry";

    prompter.queueFile("menu");
    save->trigger();
    ASSERT_EQ(prompter.fileRequests().size(), 1u);
    const platform::FileChooserRequest& request = prompter.fileRequests().front();
    EXPECT_EQ(request.kind, platform::FileChooserKind::Save);
    EXPECT_EQ(request.initialName, "Tamrep_No_Name_1.png");
    EXPECT_EQ(request.defaultExtension, ".png");
    EXPECT_EQ(request.filter, "PNG 画像 (*.png)|*.png||");
    const QImage saved = readPng(QDir(prompter.folder()).filePath("menu.png"));
    EXPECT_EQ(saved.size(), copied.size());
    EXPECT_TRUE(saved == copied);

    canvas->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(canvas.get()));
    prompter.queueFile("key");
    QTest::keyClick(canvas.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(readPng(QDir(prompter.folder()).filePath("key.png")) == copied);
    EXPECT_TRUE(prompter.messages().empty());

    prompter.queueFileCancel();
    save->trigger();
    EXPECT_EQ(QDir(prompter.folder()).entryList(QDir::Files), (QStringList{"key.png", "menu.png"}));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(PictureSave, AFailedWriteSaysSoAndLeavesTheOldFile) {
    test::FullFolder disk;
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    const QByteArray old = "an older picture";
    const QString target = disk.writeFile("fern.png", old);
    disk.fill();
    prompter.queueFile(target);
    menuEntry(*canvas, "savePictureAction")->trigger();
    EXPECT_EQ(prompter.messageTexts(), QStringList{"ファイルに書き込むことができません。"});
    EXPECT_EQ(prompter.messages().at(0).icon, platform::MessageIcon::Error);
    EXPECT_EQ(contentsOf(target), old);
    EXPECT_EQ(disk.entries(), QStringList{"fern.png"});
}

TEST(PictureName, IsTheDocumentsNameWithPng) {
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
