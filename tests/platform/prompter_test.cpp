#include "platform/file_filter.h"
#include "platform/prompter.h"
#include "platform/qt_prompter.h"
#include "platform/qt_waiting.h"
#include "support/full_folder.h"
#include "support/next_modal.h"
#include "support/scripted_prompter.h"
#include "support/windowing_printers.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrek::platform {
namespace {

using test::FullFolder;
using test::NextModal;

// Win32 filter syntax: names and patterns alternate, separated by bars, and a double bar ends the
// list. This one holds two pairs, so it becomes two Qt name filters.
const QString DataFilter =
    QStringLiteral("Tamrek データファイル (*.tmk)|*.tmk|すべてのファイル (*.*)|*.*||");

// Each name and pattern pair becomes one Qt filter, "name (patterns)", with the patterns separated
// by spaces. A name that already ends in a bracketed pattern list does not get a second one, while
// other brackets, as in "Data (old)", are kept and the patterns follow them.
TEST(FileFilter, Win32FiltersBecomeQtNameFilters) {
    struct Case {
        QString win32;
        QStringList qt;
    };
    // "*.txt; *.log ;;*.md" shows the splitting: blanks are trimmed and the empty piece between
    // the two semicolons is dropped, leaving three patterns. "*.*" turns into "*", because in Qt
    // the former would match only names with a dot. A pattern part with nothing but separators
    // also gives "*". A missing terminator is accepted, but a name with no pattern after it yields
    // no filter.
    const Case cases[] = {
        {DataFilter,
         {QStringLiteral("Tamrek データファイル (*.tmk)"), QStringLiteral("すべてのファイル (*)")}},
        {QStringLiteral("Text|*.txt;*.log||"), {QStringLiteral("Text (*.txt *.log)")}},
        {QStringLiteral("Text|*.txt; *.log ;;*.md||"), {QStringLiteral("Text (*.txt *.log *.md)")}},
        {QStringLiteral("Text (*.txt *.log)|*.txt *.log||"),
         {QStringLiteral("Text (*.txt *.log)")}},
        {QStringLiteral("Empty| ; ||"), {QStringLiteral("Empty (*)")}},
        {QStringLiteral("Images (*.png)|*.png;*.bmp|"), {QStringLiteral("Images (*.png *.bmp)")}},
        {QStringLiteral("Data (old)|*.dat||"), {QStringLiteral("Data (old) (*.dat)")}},
        {QStringLiteral("No end|*.a"), {QStringLiteral("No end (*.a)")}},
        {QStringLiteral("Name without pattern"), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win32.toStdString());
        EXPECT_EQ(qtNameFilters(c.win32), c.qt);
    }
}

// The extension may be given with or without its dot, and the result has exactly one. A name with
// another extension, such as fern.txt, is left alone, as are an empty path and a path ending in a
// slash, which have no file name to extend.
TEST(FileFilter, DefaultExtensionOnlyWhenTheNameHasNone) {
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/u/fern", ".tmk", "/home/u/fern.tmk"},
        {"/home/u/fern", "tmk", "/home/u/fern.tmk"},
        {"/home/u/fern.tmk", ".tmk", "/home/u/fern.tmk"},
        {"/home/u/fern.txt", ".tmk", "/home/u/fern.txt"},
        {"/home/u.v/fern", ".tmk", "/home/u.v/fern.tmk"}, // a dot in the folder is no extension
        {"fern", ".tmk", "fern.tmk"},
        {"/home/u/fern", "", "/home/u/fern"},
        {"/home/u/", ".tmk", "/home/u/"},
        {"", ".tmk", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(withDefaultExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.expected));
    }
}

// The fields are the orientation, 1 for portrait and 2 for landscape, then width and height in
// tenths of a millimetre, so 210 mm becomes 2100. The paper size wins over the page rectangle: the
// first case gives 2100 by 2970 although the rectangle is 200 by 287.
TEST(DeviceSettings, PaperIsGivenUprightWithTheOrientationApart) {
    EXPECT_EQ(deviceSettingsFrom(QPageLayout::Portrait, {210, 297}, {200, 287}),
              (DeviceSettings{1, 2100, 2970}));
    // Landscape changes only the first field; width and height stay those of the upright sheet and
    // are not swapped.
    EXPECT_EQ(deviceSettingsFrom(QPageLayout::Landscape, {210, 297}, {287, 200}),
              (DeviceSettings{2, 2100, 2970}));
    // No paper size: the page rectangle, turned upright.
    EXPECT_EQ(deviceSettingsFrom(QPageLayout::Landscape, {0, 0}, {287.04, 200}),
              (DeviceSettings{2, 2000, 2870}));
    EXPECT_EQ(deviceSettingsFrom(QPageLayout::Portrait, {}, {148, 210}),
              (DeviceSettings{1, 1480, 2100}));
}

// Reads the same values from a real QPrinter. Letter is 215.9 by 279.4 mm, hence 2159 and 2794
// even with landscape set. PDF output is chosen so that the test needs no printer on the system.
TEST(DeviceSettings, ReadFromAPdfPrinter) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(deviceSettingsOf(printer), (DeviceSettings{2, 2159, 2794}));
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Portrait);
    EXPECT_EQ(deviceSettingsOf(printer), (DeviceSettings{1, 1480, 2100}));
}

// Shows one message box and runs the action on it while it is open. The action has to end the box,
// or showMessage would not return. The NextModal is made before the call and lives until the
// answer has been taken.
MessageAnswer answerMessageBox(const QString& text, MessageIcon icon,
                               std::function<void(QMessageBox&)> action) {
    QtPrompter prompter;
    NextModal<QMessageBox> next(std::move(action));
    return prompter.showMessage(nullptr, text, icon);
}

TEST(QtPrompter, MessageBoxesHaveTheCaptionTheIconAndTheButtons) {
    struct Case {
        MessageIcon icon;
        QMessageBox::Icon qtIcon;
    };
    const Case cases[] = {{MessageIcon::Warning, QMessageBox::Warning},
                          {MessageIcon::Error, QMessageBox::Critical},
                          {MessageIcon::Information, QMessageBox::Information}};
    for (const Case& c : cases) {
        // The lambda runs during this call, so capturing the case by reference is sound. Return
        // presses the single button, and the answer must then be Ok for each of the three icons.
        const MessageAnswer answer = answerMessageBox(
            QStringLiteral("データフォーマットエラー。\n正しく読み出すことができませんでした。"),
            c.icon, [&](QMessageBox& box) {
                EXPECT_EQ(box.windowTitle(), QStringLiteral("Tamrek"));
                EXPECT_EQ(
                    box.text(),
                    QStringLiteral(
                        "データフォーマットエラー。\n正しく読み出すことができませんでした。"));
                EXPECT_EQ(box.icon(), c.qtIcon);
                EXPECT_EQ(box.buttons().size(), 1);
                QTest::keyClick(&box, Qt::Key_Return);
            });
        EXPECT_EQ(answer, MessageAnswer::Ok);
    }
}

// A question must get a real answer. By itself Qt takes the No button of a Yes/No box as its
// escape button, so Escape would silently count as No; here neither Escape nor closing the window
// may end the box.
TEST(QtPrompter, QuestionAnswersYesOrNoAndIgnoresEscape) {
    const QString text = QStringLiteral("変換式の情報に変更があります。\n保存しますか？");
    EXPECT_EQ(answerMessageBox(text, MessageIcon::Question,
                               [](QMessageBox& box) {
                                   EXPECT_EQ(box.icon(), QMessageBox::Question);
                                   EXPECT_EQ(box.buttons().size(), 2);
                                   QTest::keyClick(&box, Qt::Key_Escape);
                                   box.close();
                                   // Checked after both attempts and before the click on No. If
                                   // either had closed the box, the answer might still be No, and
                                   // the final comparison alone would not notice.
                                   EXPECT_TRUE(box.isVisible());
                                   box.button(QMessageBox::No)->click();
                               }),
              MessageAnswer::No);
    // Enter gives the default answer, Yes.
    EXPECT_EQ(answerMessageBox(text, MessageIcon::Question,
                               [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }),
              MessageAnswer::Yes);
}

// Takes one prompter through a save, an open and a cancel, since the remembered folder is carried
// from one call to the next. The second chooser is given no folder and must still start where the
// first one ended.
TEST(QtPrompter, FileChoosersAppendTheExtensionAndRememberTheFolder) {
    QTemporaryDir dir;
    // Taken before any chooser runs and compared near the end: remembering a folder must not be
    // done by changing the process's current folder, which relative paths elsewhere depend on.
    const QString processFolder = QDir::currentPath();
    QtPrompter prompter;
    const FileChooserRequest save{FileChooserKind::Save, DataFilter, QStringLiteral(".tmk"),
                                  QStringLiteral("old.tmk")};
    std::optional<ChosenFile> chosen;
    {
        // The braces end the life of this NextModal before the next one is armed for another
        // dialog of the same type.
        NextModal<QFileDialog> next([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog.nameFilters(), qtNameFilters(DataFilter));
            EXPECT_EQ(dialog.selectedNameFilter(), qtNameFilters(DataFilter).first());
            dialog.selectFile(dir.filePath(QStringLiteral("fern")));
            // QFileDialog makes accept protected, but it is public in QDialog. The call through
            // the base is still virtual, so the file dialog's own checks run: the added extension,
            // the overwrite question and the test that the file exists.
            static_cast<QDialog&>(dialog).accept(); // as the Save or Open button
        });
        chosen = prompter.chooseFile(nullptr, save);
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, dir.filePath(QStringLiteral("fern.tmk")));
    EXPECT_EQ(chosen->name, QStringLiteral("fern.tmk"));

    // The open chooser starts in that folder and takes only a file that exists.
    QFile existing(dir.filePath(QStringLiteral("leaf.tmk")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const FileChooserRequest open{FileChooserKind::Open, DataFilter, QStringLiteral(".tmk"),
                                  QStringLiteral("fern.tmk")};
    {
        NextModal<QFileDialog> next([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            {
                // Accepting a missing file raises a message box from inside accept, which does not
                // return until that box is closed. This inner NextModal therefore has to be armed
                // before the accept below, and its scope ends before the second attempt.
                NextModal<QMessageBox> notFound([](QMessageBox& box) { box.accept(); });
                dialog.selectFile(QStringLiteral("missing.tmk"));
                static_cast<QDialog&>(dialog).accept(); // as the Save or Open button
            }
            EXPECT_TRUE(dialog.isVisible());
            // Typed without an extension: the dialog must look for leaf.tmk, the file made above,
            // because a plain "leaf" does not exist and would be refused like the missing one.
            dialog.selectFile(QStringLiteral("leaf"));
            static_cast<QDialog&>(dialog).accept(); // as the Save or Open button
        });
        chosen = prompter.chooseFile(nullptr, open);
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, dir.filePath(QStringLiteral("leaf.tmk")));
    EXPECT_EQ(QDir::currentPath(), processFolder);

    NextModal<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(prompter.chooseFile(nullptr, open));
}

// Opens a chooser and gives the folder it starts in; then chooses the file at path, or
// cancels without one.
QString chooserFolder(QtPrompter& prompter, FileChooserKind kind, SavedContent content,
                      const QString& path = {}) {
    FileChooserRequest request{kind, DataFilter, QStringLiteral(".tmk"), QString()};
    request.content = content;
    // Filled in by the action while the dialog is open and before anything is selected, so it
    // holds the folder the chooser started in and not the one the chosen path leads to.
    QString folder;
    NextModal<QFileDialog> next([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        if (path.isEmpty()) {
            dialog.reject();
            return;
        }
        dialog.selectFile(path);
        static_cast<QDialog&>(dialog).accept(); // as the Save or Open button
    });
    const auto chosen = prompter.chooseFile(nullptr, request);
    // Also guards the callers: if the dialog refused the path, or gave a file after a cancel, the
    // test fails here and not through a puzzling folder later on.
    EXPECT_EQ(chosen.has_value(), !path.isEmpty());
    return folder;
}

// A home folder of the test's, with the process's folder, put back afterwards.
class TestHome {
  public:
    // The initialisers save the old environment and folder before the body overwrites them. An
    // object of this class must therefore be made before the test changes the process's folder, or
    // the changed folder would be the one put back.
    TestHome()
        : home_(qgetenv("HOME")), configHome_(qgetenv("XDG_CONFIG_HOME")),
          current_(QDir::currentPath()) {
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qunsetenv("XDG_CONFIG_HOME"); // the pictures folder is the one in this home
    }
    // The body runs before the members are destroyed, so the environment and the current folder no
    // longer point into the temporary home when dir_ removes it. XDG_CONFIG_HOME is set again only
    // if it had a value; otherwise it stays unset, as the constructor left it.
    ~TestHome() {
        qputenv("HOME", home_);
        if (!configHome_.isEmpty()) {
            qputenv("XDG_CONFIG_HOME", configHome_);
        }
        QDir::setCurrent(current_);
    }
    // With no name this gives the home folder itself, without a trailing slash, in the form the
    // choosers report.
    QString path(const QString& name = {}) const {
        return QDir(dir_.path()).absoluteFilePath(name);
    }

  private:
    QTemporaryDir dir_;
    QByteArray home_;
    QByteArray configHome_;
    QString current_;
};

// One prompter goes through the whole sequence, so the order of the checks matters: first a load
// only, then a current folder that cannot be written, and last a chosen save, after which the
// fallbacks no longer apply.
TEST(QtPrompter, SaveChoosersStartWhereTheLastSaveWentElseInAFolderThatCanBeWritten) {
    FullFolder installed; // as an installed copy's examples
    if (!installed.usable()) {
        GTEST_SKIP() << installed.whyNot();
    }
    const QString example = installed.writeFile(QStringLiteral("fern.tmk"), "Tamrek:1.0\r\n0\r\n");
    // The example has to be written first, as nothing can be added to the folder after this.
    installed.makeReadOnly();
    const QString installedFolder = QFileInfo(example).absolutePath();
    // Made before setCurrent below, so that it records the folder the test was started in.
    TestHome home;
    QDir().mkdir(home.path(QStringLiteral("Pictures")));
    QTemporaryDir work;
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const QString workFolder = QDir(work.path()).absolutePath();
    QtPrompter prompter;
    const auto Open = FileChooserKind::Open;
    const auto Save = FileChooserKind::Save;
    const auto Data = SavedContent::Data;
    const auto Picture = SavedContent::Picture;

    // After a load from the installed folder, the saves propose the process's folder.
    EXPECT_EQ(chooserFolder(prompter, Open, Data, example), workFolder);
    EXPECT_EQ(chooserFolder(prompter, Save, Picture), workFolder);
    EXPECT_EQ(chooserFolder(prompter, Save, Data), workFolder);
    // The open chooser may start in a folder that cannot be written, since loading only reads. The
    // two cancelled saves in between have not moved it.
    EXPECT_EQ(chooserFolder(prompter, Open, Data), installedFolder) << "the load's folder";

    // Started in a folder that cannot be written: pictures go to the pictures folder, data
    // home, and pictures home too without a pictures folder.
    ASSERT_TRUE(QDir::setCurrent(installedFolder));
    // The content of the save decides between the fallbacks here: a picture goes to Pictures and
    // data to the home folder itself, although both requests use the same filter and extension.
    EXPECT_EQ(chooserFolder(prompter, Save, Picture), home.path(QStringLiteral("Pictures")));
    EXPECT_EQ(chooserFolder(prompter, Save, Data), home.path());
    // This rmdir works only on an empty folder, which it still is, because the choosers above were
    // cancelled and a chooser writes no file anyway.
    QDir().rmdir(home.path(QStringLiteral("Pictures")));
    EXPECT_EQ(chooserFolder(prompter, Save, Picture), home.path());

    // Once a file is saved, every save starts in its folder, also after another load.
    QTemporaryDir saved;
    const QString savedFolder = QDir(saved.path()).absolutePath();
    chooserFolder(prompter, Save, Picture, QDir(saved.path()).filePath(QStringLiteral("fern.png")));
    // The open chooser starts where the last file was chosen, whether by a load or a save, so it
    // now opens in the picture's folder. Choosing the example then moves the open chooser back to
    // the installed folder, but the two saves below must stay in the saved one.
    EXPECT_EQ(chooserFolder(prompter, Open, Data, example), savedFolder);
    EXPECT_EQ(chooserFolder(prompter, Save, Data), savedFolder);
    EXPECT_EQ(chooserFolder(prompter, Save, Picture), savedFolder);
}

// A restart is played by a second UserSettings and a second QtPrompter on the same settings path.
// The load and save folders are kept apart, so both must come back, each to its own kind of
// chooser.
TEST(QtPrompter, TheChoosersStartWhereTheyWereLastAlsoAfterARestart) {
    QTemporaryDir config;
    QTemporaryDir loaded;
    QTemporaryDir saved;
    const QString settingsPath = QDir(config.path()).filePath(QStringLiteral("tamrek/settings"));
    const QString loadedFolder = QDir(loaded.path()).absolutePath();
    const QString savedFolder = QDir(saved.path()).absolutePath();
    const QString fern = QDir(loadedFolder).filePath(QStringLiteral("fern.tmk"));
    QFile file(fern);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto Open = FileChooserKind::Open;
    const auto Save = FileChooserKind::Save;
    const auto Data = SavedContent::Data;
    {
        // Declared before the prompter, which is given its address, so that the settings are
        // destroyed after it. The block ends both, and the next one can learn the folders only
        // from what was stored.
        UserSettings settings(settingsPath);
        QtPrompter prompter(&settings);
        chooserFolder(prompter, Save, Data, QDir(savedFolder).filePath(QStringLiteral("kept")));
        chooserFolder(prompter, Open, Data, fern);
    }
    {
        UserSettings settings(settingsPath);
        QtPrompter prompter(&settings);
        EXPECT_EQ(chooserFolder(prompter, Open, Data), loadedFolder);
        EXPECT_EQ(chooserFolder(prompter, Save, Data), savedFolder);
    }
    // Folders gone since: the process's folder, as on a first run.
    ASSERT_TRUE(loaded.remove());
    // Both folders are removed while the settings still name them. A stored folder has to be
    // checked for existence when it is used, not merely read.
    ASSERT_TRUE(saved.remove());
    UserSettings settings(settingsPath);
    QtPrompter prompter(&settings);
    EXPECT_EQ(chooserFolder(prompter, Open, Data), QDir::currentPath());
    EXPECT_EQ(chooserFolder(prompter, Save, Data), QDir::currentPath());
}

TEST(QtPrompter, SavingOverAFileAsksFirst) {
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("fern.tmk")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtPrompter prompter;
    // Needed because the chosen path would be the same if the dialog overwrote without asking. The
    // flag is set only from inside the question box.
    bool asked = false;
    NextModal<QFileDialog> next([&](QFileDialog& dialog) {
        // The question comes up while accept below is running, so its NextModal is nested in the
        // chooser's action and armed before that call.
        NextModal<QMessageBox> question([&](QMessageBox& box) {
            asked = true;
            ASSERT_NE(box.button(QMessageBox::Yes), nullptr);
            box.button(QMessageBox::Yes)->click();
        });
        dialog.selectFile(dir.filePath(QStringLiteral("fern.tmk")));
        static_cast<QDialog&>(dialog).accept(); // as the Save or Open button
    });
    const auto chosen = prompter.chooseFile(
        nullptr, {FileChooserKind::Save, DataFilter, QStringLiteral(".tmk"), QString()});
    EXPECT_TRUE(asked);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, QStringLiteral("fern.tmk"));
}

// Setting a sidebar in Qt replaces the whole list. The home folder is checked to show that the
// usual places are kept, and the last position to show that the requested folder is added after
// them.
TEST(QtPrompter, TheChoosersSidebarOffersTheRequestedFoldersBesideItsOwn) {
    QTemporaryDir examples;
    QtPrompter prompter;
    FileChooserRequest open{FileChooserKind::Open, DataFilter, QStringLiteral(".tmk"), QString()};
    open.sidebarFolders = {examples.path()};
    QList<QUrl> places;
    NextModal<QFileDialog> next([&](QFileDialog& dialog) {
        places = dialog.sidebarUrls();
        dialog.reject();
    });
    prompter.chooseFile(nullptr, open);
    ASSERT_GE(places.size(), 2);
    EXPECT_EQ(places.last(), QUrl::fromLocalFile(examples.path()));
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QDir::homePath())));
}

// A model colour has red in its lowest byte, then green, then blue. So 0x0000FFFF is red 255 and
// green 255, which is yellow, and the pure blue chosen here comes back as 0x00FF0000.
TEST(QtPrompter, ColourChooserStartsOnTheColourAndKeepsCustomColours) {
    QtPrompter prompter;
    std::optional<model::Color> chosen;
    {
        NextModal<QColorDialog> next([](QColorDialog& dialog) {
            EXPECT_EQ(dialog.currentColor(), QColor(255, 255, 0)); // 0x0000FFFF
            // Custom colours belong to the QColorDialog class and not to one dialog, so slot 3 set
            // here must be found again in the next dialog. Slot 0 is never set and has to show
            // Qt's white.
            QColorDialog::setCustomColor(3, QColor(1, 2, 3));
            dialog.setCurrentColor(QColor(0, 0, 255));
            dialog.accept();
        });
        chosen = prompter.chooseColor(nullptr, 0x0000FFFF);
    }
    EXPECT_EQ(chosen, std::optional<model::Color>(0x00FF0000));
    {
        NextModal<QColorDialog> next([](QColorDialog& dialog) {
            EXPECT_EQ(QColorDialog::customColor(3), QColor(1, 2, 3));
            EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 255, 255));
            dialog.reject();
        });
        EXPECT_EQ(prompter.chooseColor(nullptr, 0), std::nullopt);
    }
}

// Checks the options as well as the widgets on screen, since turning an option off might still
// leave its control showing.
TEST(QtPrompter, PrintDialogOffersAllPagesAndPrintingToFile) {
    QtPrompter prompter;
    NextModal<QPrintDialog> next([](QPrintDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷"));
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintCurrentPage));
        EXPECT_EQ(dialog.printRange(), QAbstractPrintDialog::AllPages);
        // Neither page numbers nor a selection can be chosen on screen.
        for (const char* name : {"printRange", "pagesRadioButton", "printSelection",
                                 "printCurrentPage", "from", "to"}) {
            SCOPED_TRACE(name);
            // These are the object names of widgets inside Qt's own print dialog. A control that
            // is absent serves as well as a hidden one, so a null result passes.
            auto* part = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_TRUE(part == nullptr || !part->isVisible());
        }
        dialog.reject();
    });
    EXPECT_FALSE(prompter.choosePrinter(nullptr, QStringLiteral("fern.tmk")));
}

// Uses two dialogs of one prompter: the first changes paper, orientation and file, and the second
// must start from those choices while proposing a name for the new document.
TEST(QtPrompter, PrintDialogChoosesPaperAndOrientationAndProposesTheDocumentsFile) {
    QTemporaryDir dir;
    QtPrompter prompter;
    std::optional<PrintChoice> first;
    {
        NextModal<QPrintDialog> next([&](QPrintDialog& dialog) {
            auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(file, nullptr);
            // Before anything has been printed the proposal is in the process's folder, with the
            // document's own extension replaced: fern.tmk gives fern.pdf.
            EXPECT_EQ(file->text(), QDir::current().absoluteFilePath(QStringLiteral("fern.pdf")));
            auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paperSize"));
            auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
            ASSERT_NE(paper, nullptr);
            ASSERT_NE(landscape, nullptr);
            EXPECT_TRUE(paper->isVisible()) << "the paper tab is in front";
            EXPECT_EQ(paper->currentText(), QStringLiteral("A4"));
            paper->setCurrentIndex(paper->findText(QStringLiteral("A5")));
            landscape->click();
            file->setText(dir.filePath(QStringLiteral("mine.pdf")));
            dialog.accept();
        });
        first = prompter.choosePrinter(nullptr, QStringLiteral("fern.tmk"));
    }
    ASSERT_TRUE(first);
    // A5 is 148 by 210 mm. The landscape click shows as the 2 in front, and the sizes stay
    // upright.
    EXPECT_EQ(first->settings, (DeviceSettings{2, 1480, 2100}));
    EXPECT_EQ(first->surface->printer()->outputFileName(),
              dir.filePath(QStringLiteral("mine.pdf")));
    // The first choice and its printer are gone before the second dialog opens, so the paper, the
    // orientation and the folder cannot be taken from them.
    first.reset();

    // The next dialog keeps the paper and proposes the next document in the same folder.
    NextModal<QPrintDialog> next([&](QPrintDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->text(),
                  dir.filePath(QStringLiteral("Tamrep_No_Name_1.pdf")));
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("paperSize"))->currentText(),
                  QStringLiteral("A5"));
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked());
        dialog.accept();
    });
    const auto second = prompter.choosePrinter(nullptr, QStringLiteral("Tamrep_No_Name_1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->settings, (DeviceSettings{2, 1480, 2100}));
}

// Opens a named pipe for reading if nothing has been printed within ten seconds, so that a
// writer waiting for a reader fails the test instead of holding it for ever.
class PipeUnblocker {
  public:
    explicit PipeUnblocker(const QString& pipe)
        : pipe_(QFile::encodeName(pipe)), thread_([this] {
              // The wait ends early when finish sets the promise. Only a timeout opens the pipe,
              // and with O_NONBLOCK that open returns at once even without a writer, while a
              // writer blocked in its own open is released.
              if (done_.get_future().wait_for(std::chrono::seconds(10)) ==
                  std::future_status::timeout) {
                  needed_ = true;
                  reader_ = ::open(pipe_.constData(), O_RDONLY | O_NONBLOCK);
              }
          }) {}
    ~PipeUnblocker() {
        finish();
        // Read only after finish has joined the thread, which is why reader_ can be a plain int.
        // It stays open until now so that a released writer does not find the pipe without a
        // reader.
        if (reader_ >= 0) {
            ::close(reader_);
        }
    }
    // Whether something waited for a reader.
    bool finish() {
        // Makes finish callable twice, by the test and then by the destructor: after the join the
        // thread is no longer joinable, and setting the promise a second time would throw.
        if (thread_.joinable()) {
            done_.set_value();
            thread_.join();
        }
        return needed_;
    }

  private:
    QByteArray pipe_;
    std::promise<void> done_;
    std::atomic<bool> needed_ = false;
    int reader_ = -1;
    // Must stay the last member. Members are initialised in the order of their declaration, and
    // the thread uses the pipe name, the promise, the flag and the descriptor as soon as it
    // starts.
    std::thread thread_;
};

// Qt's own check of the file would open it, and a named pipe would hold the window until
// something read it: a file that is not a regular one is refused before, and the dialog stays.
TEST(QtPrompter, PrintDialogRefusesAnOutputThatIsNoRegularFileAndStaysOpen) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The link is an entry of its own: the refusal must follow it to see that its target is a
    // pipe, yet name link.pdf, the file that was typed.
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(pipe, link));
    const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString cannotWrite = QStringLiteral("ファイルに書き込むことができません。\n");
    struct Case {
        QString target;
        QString message;
    };
    // The message gives the bare file name and not the path, so /dev/null appears as "null".
    const Case cases[] = {
        {pipe, cannotWrite + "pipe.pdf: not a regular file"},
        {link, cannotWrite + "link.pdf: not a regular file"},
        {folder, cannotWrite + "folder.pdf: not a regular file"},
        {QStringLiteral("/dev/null"), cannotWrite + "null: not a regular file"},
    };
    QtPrompter prompter;
    // Started once for the whole loop, so its ten seconds cover the four cases together.
    PipeUnblocker unblocker(pipe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        NextModal<QPrintDialog> next([&](QPrintDialog& dialog) {
            auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(file, nullptr);
            file->setText(c.target);
            QPushButton* print = nullptr;
            // The button is found by its role and not by its label, which can depend on the
            // language. Clicking it takes the same route as a user, including the check that must
            // refuse the file.
            for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons()) {
                if (dialog.findChild<QDialogButtonBox*>()->buttonRole(button) ==
                    QDialogButtonBox::AcceptRole) {
                    print = qobject_cast<QPushButton*>(button);
                }
            }
            ASSERT_NE(print, nullptr);
            {
                NextModal<QMessageBox> refusal([&](QMessageBox& box) {
                    EXPECT_EQ(box.text(), c.message);
                    EXPECT_EQ(box.icon(), QMessageBox::Critical);
                    box.accept();
                });
                // The refusal box opens and closes within this click. Afterwards the dialog must
                // still be there with the typed name unchanged, so that the user can correct it.
                print->click();
            }
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(file->text(), c.target);
            dialog.reject();
        });
        EXPECT_FALSE(prompter.choosePrinter(nullptr, QStringLiteral("fern.tmk")));
    }
    // Stops the helper thread before the folder is examined, and fails if it had to open the pipe.
    EXPECT_FALSE(unblocker.finish()) << "the dialog waited for a reader of the pipe";
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    // QDir::System is needed for the pipe to be listed at all. The three entries, in name order,
    // show that no refused case removed or added a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("folder.pdf"), QStringLiteral("link.pdf"),
                           QStringLiteral("pipe.pdf")}));
}

TEST(QtPrompter, CopyingAnImagePutsItOnTheClipboard) {
    QtPrompter prompter;
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    // A null image cannot be put on the clipboard and is reported as such. The good copy follows
    // it, so the failure must not hinder the next one.
    EXPECT_EQ(prompter.copyImage(QImage()), ClipboardResult::CannotPut);
    EXPECT_EQ(prompter.copyImage(image), ClipboardResult::Copied);
    // The clipboard may hand the image back in another pixel format, and images of different
    // formats do not compare equal, so it is converted before the comparison.
    const QImage pasted =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pasted, image);
}

// WaitCursor works through the installed Waiting, so the installation has to come first. Leaving
// the inner scope must not bring back the normal cursor while the outer one is still waiting; only
// the end of the outer one clears the override.
TEST(QtWaiting, WaitCursorIsScopedAndNests) {
    QtWaiting waiting;
    WaitingInstallation installation(waiting);
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace tamrek::platform

namespace tamrek::test {
namespace {

using platform::ClipboardResult;
using platform::FileChooserKind;
using platform::FileChooserRequest;
using platform::MessageAnswer;
using platform::MessageIcon;
using platform::Prompter;
using platform::Waiting;

// A ScriptedPrompter takes the place of both the current Prompter and the current Waiting for as
// long as it lives. Nested ones must give back the one before them, down to the Qt pair installed
// at the start.
TEST(ScriptedPrompter, IsCurrentForItsScopeAndSoAreItsWaits) {
    platform::QtPrompter qtPrompter;
    const platform::PrompterInstallation prompterInstalled(qtPrompter);
    platform::QtWaiting qtWaiting;
    const platform::WaitingInstallation waitingInstalled(qtWaiting);
    {
        ScriptedPrompter outer;
        EXPECT_EQ(&Prompter::current(), &outer);
        EXPECT_EQ(&Waiting::current(), &outer);
        {
            ScriptedPrompter inner;
            EXPECT_EQ(&Prompter::current(), &inner);
            EXPECT_EQ(&Waiting::current(), &inner);
        }
        EXPECT_EQ(&Prompter::current(), &outer);
        EXPECT_EQ(&Waiting::current(), &outer);
    }
    EXPECT_EQ(&Prompter::current(), &qtPrompter);
    EXPECT_EQ(&Waiting::current(), &qtWaiting);
}

// Only questions use up queued answers. The warning between the two gets Ok without touching the
// queue, so the second question still receives No. All three messages are recorded in the order
// shown.
TEST(ScriptedPrompter, RecordsMessagesAndAnswersQuestionsInOrder) {
    ScriptedPrompter prompter;
    prompter.queueAnswer(MessageAnswer::Yes);
    prompter.queueAnswer(MessageAnswer::No);
    Prompter& p = Prompter::current();
    EXPECT_EQ(p.showMessage(nullptr, QStringLiteral("保存しますか？"), MessageIcon::Question),
              MessageAnswer::Yes);
    EXPECT_EQ(p.showMessage(nullptr, QStringLiteral("終了："), MessageIcon::Warning),
              MessageAnswer::Ok);
    EXPECT_EQ(p.showMessage(nullptr, QStringLiteral("保存しますか？"), MessageIcon::Question),
              MessageAnswer::No);
    ASSERT_EQ(prompter.messages().size(), 3u);
    EXPECT_EQ(prompter.messages()[1].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{QStringLiteral("保存しますか？"), QStringLiteral("終了："),
                           QStringLiteral("保存しますか？")}));
}

// The five queued entries are used in order, one for each call, and a cancel counts as one. A
// relative name is resolved when its turn comes: "again" was queued while the folder was still the
// first one, yet it lands in "sub" because the leaf before it moved the folder there.
TEST(ScriptedPrompter, FileChooserGivesFullPathAndBareNameAndRemembersTheFolder) {
    ScriptedPrompter prompter;
    const QString first = prompter.folder();
    prompter.queueFile(QStringLiteral("fern"));
    prompter.queueFileCancel();
    // The folder has to exist for the chooser to move into it; the last entry shows what happens
    // when it does not.
    QDir(first).mkdir(QStringLiteral("sub"));
    prompter.queueFile(QStringLiteral("sub/leaf.dat"));
    prompter.queueFile(QStringLiteral("again"));
    prompter.queueFile(QStringLiteral("no such folder/x.tmk"));
    const FileChooserRequest request{FileChooserKind::Save, QStringLiteral("A|*.tmk||"),
                                     QStringLiteral(".tmk"), QStringLiteral("old.tmk")};
    const auto fern = prompter.chooseFile(nullptr, request);
    ASSERT_TRUE(fern);
    EXPECT_EQ(fern->path, first + QStringLiteral("/fern.tmk"));
    EXPECT_EQ(fern->name, QStringLiteral("fern.tmk"));
    EXPECT_FALSE(prompter.chooseFile(nullptr, request));
    const auto leaf = prompter.chooseFile(nullptr, request);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->name, QStringLiteral("leaf.dat"));
    EXPECT_EQ(prompter.folder(), first + QStringLiteral("/sub"));
    EXPECT_EQ(prompter.chooseFile(nullptr, request)->path,
              first + QStringLiteral("/sub/again.tmk"));
    // A name in a folder that does not exist is given as typed; the folder stays.
    EXPECT_EQ(prompter.chooseFile(nullptr, request)->path,
              first + QStringLiteral("/sub/no such folder/x.tmk"));
    EXPECT_EQ(prompter.folder(), first + QStringLiteral("/sub"));
    // The cancelled call is recorded too, which makes five requests for four files.
    ASSERT_EQ(prompter.fileRequests().size(), 5u);
    EXPECT_EQ(prompter.fileRequests()[0].initialName, QStringLiteral("old.tmk"));
    EXPECT_EQ(prompter.fileRequests()[0].kind, FileChooserKind::Save);
}

// Each request is recorded with the colour it started from, including the one that is cancelled,
// and the answers come from the queue in order.
TEST(ScriptedPrompter, ColourChooserRecordsTheInitialColour) {
    ScriptedPrompter prompter;
    prompter.queueColor(0x0000FFFF);
    prompter.queueColorCancel();
    EXPECT_EQ(prompter.chooseColor(nullptr, 0x00FF0000), std::optional<model::Color>(0x0000FFFF));
    EXPECT_EQ(prompter.chooseColor(nullptr, 0x00000000), std::nullopt);
    EXPECT_EQ(prompter.colorRequests(), (std::vector<model::Color>{0x00FF0000, 0x00000000}));
}

TEST(ScriptedPrompter, PrintDialogGivesAPdfPrinterWithItsSettings) {
    ScriptedPrompter prompter;
    prompter.queuePrintCancel();
    prompter.queuePrint(PrintAnswer(QPageLayout::Landscape, QPageSize::A4));
    EXPECT_FALSE(prompter.choosePrinter(nullptr, QStringLiteral("fern.tmk")));
    auto choice = prompter.choosePrinter(nullptr, QStringLiteral("fern.tmk"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->settings, (platform::DeviceSettings{2, 2100, 2970}));
    ASSERT_NE(choice->surface->printer(), nullptr);
    EXPECT_EQ(choice->surface->printer()->outputFormat(), QPrinter::PdfFormat);
    // The cancelled dialog makes no print file but is still counted as a dialog, hence one file
    // and two dialogs.
    ASSERT_EQ(prompter.printFiles().size(), 1);
    EXPECT_EQ(choice->surface->printer()->outputFileName(), prompter.printFiles()[0]);
    EXPECT_EQ(prompter.printDialogs(), 2);

    ASSERT_GT(choice->surface->startDoc(QStringLiteral("Tamrep_No_Name_1")), 0);
    ASSERT_GT(choice->surface->startPage(), 0);
    choice->surface->rectangle(1000, -1000, 5000, -5000);
    choice->surface->endPage();
    // The document must be ended before the file is read, since the PDF is finished only then.
    choice->surface->endDoc();
    QFile pdf(prompter.printFiles()[0]);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

// Each answer fails at its own step: the first already at startDoc, the second only at startPage,
// after a job has begun. The second job can therefore still be aborted, and its file must be gone
// afterwards.
TEST(ScriptedPrompter, PrintFailuresCanBeInjected) {
    ScriptedPrompter prompter;
    PrintAnswer noJob;
    noJob.failStartDoc = true;
    PrintAnswer noPage;
    noPage.failStartPage = true;
    prompter.queuePrint(noJob);
    prompter.queuePrint(noPage);
    auto first = prompter.choosePrinter(nullptr, QStringLiteral("fern.tmk"));
    EXPECT_LT(first->surface->startDoc(QStringLiteral("x")), 0);
    auto second = prompter.choosePrinter(nullptr, QStringLiteral("fern.tmk"));
    EXPECT_GT(second->surface->startDoc(QStringLiteral("x")), 0);
    EXPECT_LT(second->surface->startPage(), 0);
    EXPECT_GT(second->surface->abortDoc(), 0);
    // Index 1 is the second job's file: the first job, which never started, has an entry in the
    // list as well.
    EXPECT_FALSE(QFile::exists(prompter.printFiles()[1]));
}

// The three failures differ in what they leave behind. A copy that cannot open or cannot empty the
// clipboard leaves the old image, while one that fails at putting has already emptied it.
TEST(ScriptedPrompter, ClipboardKeepsItsContentsUntilACopyEmptiesIt) {
    ScriptedPrompter prompter;
    QImage first(3, 2, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(4, 4, QImage::Format_RGB32);
    second.fill(Qt::blue);

    ASSERT_EQ(prompter.copyImage(first), ClipboardResult::Copied);
    EXPECT_EQ(prompter.clipboardImage(), first);
    for (ClipboardResult failure : {ClipboardResult::CannotOpen, ClipboardResult::CannotEmpty}) {
        prompter.failClipboard(failure);
        EXPECT_EQ(prompter.copyImage(second), failure);
        EXPECT_EQ(prompter.clipboardImage(), first);
    }
    prompter.failClipboard(ClipboardResult::CannotPut);
    EXPECT_EQ(prompter.copyImage(second), ClipboardResult::CannotPut);
    EXPECT_TRUE(prompter.clipboardImage().isNull()); // emptied
    // Succeeds without any reset, so an injected failure holds for one copy only.
    EXPECT_EQ(prompter.copyImage(second), ClipboardResult::Copied);
    EXPECT_EQ(prompter.clipboardImage(), second);
    // Failed copies count too: one success, two failures in the loop, the failed put and the last
    // success make five.
    EXPECT_EQ(prompter.clipboardCopies(), 5);
}

// Sleeps are noted in the order asked for, and a sleep of 0 is noted as well. The depth returns to
// 0 when the cursor's scope ends, while the count keeps the total of cursors shown.
TEST(ScriptedPrompter, RecordsSleepsAndWaitCursors) {
    ScriptedPrompter prompter;
    {
        platform::WaitCursor busy;
        EXPECT_EQ(prompter.waitCursorDepth(), 1);
        Waiting::current().sleep(25);
        Waiting::current().sleep(0);
    }
    EXPECT_EQ(prompter.waitCursorDepth(), 0);
    EXPECT_EQ(prompter.waitCursorCount(), 1);
    EXPECT_EQ(prompter.sleeps(), (std::vector<int>{25, 0}));
}

} // namespace
} // namespace tamrek::test
