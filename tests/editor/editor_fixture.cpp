#include "editor_fixture.h"

#include "surfaces/image_surface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace tamrek::test {

QImage shownPreview(editor::FormulaEditor& editor) {
    const surfaces::Rect r = FormulaEditorAccess::preview(editor).rect();
    return FormulaEditorAccess::graphics(editor).image().copy(r.left + 1, r.top + 1, r.width() - 2,
                                                              r.height() - 2);
}

QImage freshPreview(editor::FormulaEditor& editor, int formula) {
    const surfaces::ImageSurface& graphics = FormulaEditorAccess::graphics(editor);
    const surfaces::Rect r = FormulaEditorAccess::preview(editor).rect();
    surfaces::ImageSurface surface(graphics.width(), graphics.height());
    editor::PreviewEditor preview(FormulaEditorAccess::state(editor).set);
    preview.place(r);
    preview.draw(surface, formula, true);
    return surface.image().copy(r.left + 1, r.top + 1, r.width() - 2, r.height() - 2);
}

QImage freshPreview(editor::FormulaEditor& editor) {
    return freshPreview(editor, FormulaEditorAccess::state(editor).currentFormula);
}

EditorTest::EditorTest(int colorFeatures)
    : editor(std::make_unique<editor::FormulaEditor>(colorFeatures)) {
    editor->commands().setCanvasOpener(
        [this](const canvas::RunParameters& parameters, QWidget*) { runs.push_back(parameters); });
    editor->show();
    editor->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
}

EditorTest::~EditorTest() = default;

QLineEdit* EditorTest::field(const char* name) const {
    auto* edit = editor->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

QAbstractButton* EditorTest::button(const char* name) const {
    auto* b = editor->findChild<QAbstractButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

QCheckBox* EditorTest::check(const char* name) const {
    auto* b = editor->findChild<QCheckBox*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

void EditorTest::typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void EditorTest::commit(const char* name, const QString& text) {
    QLineEdit* edit = field(name);
    typeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus()) << name;
}

void EditorTest::click(const char* name) {
    QTest::mouseClick(button(name), Qt::LeftButton);
}

// Through the window, as the platform delivers them: Qt picks the widget under the press and
// keeps the mouse with it until the release.
void EditorTest::press(QPoint at) {
    QTest::mousePress(editor->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void EditorTest::moveTo(QPoint at) {
    QTest::mouseMove(editor->windowHandle(), at);
}

void EditorTest::release(QPoint at) {
    QTest::mouseRelease(editor->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void EditorTest::clickAt(QPoint at) {
    press(at);
    release(at);
}

QString EditorTest::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(prompter.folder()).absoluteFilePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray EditorTest::fileBytes(const QString& name) const {
    QFile file(QDir(prompter.folder()).absoluteFilePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

} // namespace tamrek::test
